#!/bin/sh
# Runs a program under valgrind memcheck and passes when it ends with the
# expected status, its standard output contains the expected text, and memcheck
# counts no error and no leak (definite, indirect or possible; what is still
# reachable at exit is not a leak). The process-wide tables the library keeps
# until exit are covered by the suppression in zx.supp.
#   memcheck.sh <status> <text in stdout> <program> [arguments...]
set -u
want_status=$1
want_out=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp "${TMPDIR:-/tmp}/zx_memcheck.XXXXXX")
out=$(mktemp "${TMPDIR:-/tmp}/zx_memcheck_out.XXXXXX")
trap 'rm -f "$log" "$out"' EXIT
valgrind --tool=memcheck --error-exitcode=125 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  --suppressions="$here/zx.supp" --log-file="$log" "$@" >"$out" 2>&1
status=$?
fail=""
[ "$status" -eq "$want_status" ] || fail="exit status $status, expected $want_status"
grep -q "ERROR SUMMARY: 0 errors" "$log" || fail="$fail; memcheck reported errors or leaks"
grep -qF -- "$want_out" "$out" || fail="$fail; output lacks \"$want_out\""
if [ -n "$fail" ]; then
  echo "FAILED: $fail"
  echo "== output"; cat "$out"
  echo "== memcheck"; cat "$log"
  exit 1
fi
grep -E "ERROR SUMMARY|suppressed:" "$log"

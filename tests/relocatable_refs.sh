#!/bin/sh
# Usage: relocatable_refs.sh ARCHIVE HEADER_DIR OBJECT...
# Fails when an object calls a symbol of the archive that no public header
# (*.h under HEADER_DIR) declares: a relocatable object may depend on the rest
# of the library only through its public functions.
set -eu
archive=$1
headers=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm --defined-only --format=posix "$archive" 2>/dev/null | awk '$2 ~ /^[A-TV-Z]$/ {print $1}' | sort -u >"$tmp/lib"
test -s "$tmp/lib" || { echo "no symbols read from $archive"; exit 1; }
status=0
for o in "$@"; do
  nm --undefined-only --format=posix "$o" | awk '{print $1}' | sort -u >"$tmp/undef"
  comm -12 "$tmp/lib" "$tmp/undef" >"$tmp/from_lib"
  test -s "$tmp/from_lib" || { echo "$o calls nothing in $archive"; status=1; }
  while read -r sym; do
    grep -rqw --include='*.h' -- "$sym" "$headers" || { echo "$o calls $sym, which no public header declares"; status=1; }
  done <"$tmp/from_lib"
done
exit $status

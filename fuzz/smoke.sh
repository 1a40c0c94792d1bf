#!/bin/sh
# Runs every fuzz program of a build for a bounded time, several at once, from
# its seeds in fuzz/corpus/<name>/ (copied, so the committed seeds stay as they
# are). Fails when any program reports a finding; its input is saved under
# <build>/fuzz-findings/.
#   fuzz/smoke.sh <build dir> [seconds per program] [programs at once]
set -eu
build=$1
seconds=${2:-60}
parallel=${3:-4}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zx_fuzz_smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-findings"
findings=$(cd "$build/fuzz-findings" && pwd)

run_one() {
  prog=$1
  name=$(basename "$prog" _fuzz)
  mkdir -p "$work/$name"
  [ -d "$here/corpus/$name" ] && cp "$here/corpus/$name/"* "$work/$name/"
  dict=""
  [ -f "$here/$name.dict" ] && dict="-dict=$here/$name.dict"
  if "$prog" -max_total_time="$seconds" -max_len=32768 -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="$findings/$name-" $dict "$work/$name" >"$work/$name.log" 2>&1; then
    echo "ok      $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs"
  else
    echo "FAILED  $name (log and input under $findings)"
    cp "$work/$name.log" "$findings/$name.log"
    return 1
  fi
}

progs=$(find "$build/fuzz" -maxdepth 1 -name '*_fuzz' -type f -perm -u+x | sort)
[ -n "$progs" ] || { echo "no fuzz programs under $build/fuzz"; exit 1; }
status=0
# A batch of `parallel` programs at a time; each batch takes `seconds`.
set -- $progs
while [ $# -gt 0 ]; do
  pids=""
  i=0
  while [ $# -gt 0 ] && [ $i -lt "$parallel" ]; do
    run_one "$1" &
    pids="$pids $!"
    shift
    i=$((i + 1))
  done
  for p in $pids; do wait "$p" || status=1; done
done
exit $status

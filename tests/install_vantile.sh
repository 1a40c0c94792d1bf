#!/bin/sh
# Installs the build tree into a temporary prefix, builds Vantile and its
# support sources against that prefix alone, and checks that the program
# prints and writes exactly what the in-tree Vantile does on the bundled
# example.
set -eu
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$source/tests/vantile_consumer" -B "$tmp/vbuild" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DVANTILE_SOURCE_DIR="$source/apps/vantile" >/dev/null
cmake --build "$tmp/vbuild" >/dev/null
cd "$source/examples"
"$build/apps/vantile/Vantile" x.txt y.txt "$tmp/map_tree.txt" 16 16 >"$tmp/out_tree.txt"
"$tmp/vbuild/Vantile" x.txt y.txt "$tmp/map_installed.txt" 16 16 >"$tmp/out_installed.txt"
grep -q "Max Correlation : 0\.9" "$tmp/out_tree.txt" || { echo "in-tree Vantile printed:"; cat "$tmp/out_tree.txt"; exit 1; }
test "$(wc -l <"$tmp/map_tree.txt")" -eq 31 || { echo "in-tree map is not 31 rows"; exit 1; }
cmp "$tmp/out_tree.txt" "$tmp/out_installed.txt" || { echo "standard output differs"; exit 1; }
cmp "$tmp/map_tree.txt" "$tmp/map_installed.txt" || { echo "map file differs"; exit 1; }
echo "Vantile from the installed prefix ok"

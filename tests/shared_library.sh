#!/bin/sh
# Usage: shared_library.sh SOURCE_DIR BUILD_DIR C_COMPILER CXX_COMPILER VERSION CONSUMER_DIR
# Builds the library alone as a shared object in BUILD_DIR, checks its SONAME
# chain and that it exports C symbols only, installs it into BUILD_DIR/prefix
# and builds C clients against the installed libzx.so through pkg-config,
# find_package and the relocatable objects.
set -eu
src=$1
build=$2
cc=$3
cxx=$4
version=$5
consumer=$6
major=${version%%.*}
prefix=$build/prefix
cmake -S "$src" -B "$build/tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DZX_WERROR=ON \
  -DZX_BUILD_PROGRAMS=OFF -DZX_BUILD_BENCH=OFF -DZX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build/tree" -j 3 >/dev/null
rm -rf "$prefix"
cmake --install "$build/tree" --prefix "$prefix" >/dev/null
lib=$prefix/lib
test -L "$lib/libzx.so" && test -L "$lib/libzx.so.$major" && test -f "$lib/libzx.so.$version" \
  || { echo "missing libzx.so -> libzx.so.$major -> libzx.so.$version"; ls -l "$lib"; exit 1; }
test "$(readlink "$lib/libzx.so.$major")" = "libzx.so.$version" || { echo "libzx.so.$major points elsewhere"; exit 1; }
soname=$(readelf -d "$lib/libzx.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\].*/\1/p')
test "$soname" = "libzx.so.$major" || { echo "SONAME is '$soname'"; exit 1; }
test ! -e "$lib/libzx.a" || { echo "the shared build also installed libzx.a"; exit 1; }
nm -D --defined-only "$lib/libzx.so" | awk '{print $NF}' >"$build/exports"
if grep '^_Z' "$build/exports" | head -5 | grep .; then echo "C++ symbols exported (above)"; exit 1; fi
for s in zx_dft cvec_new cvec_delete mat_new zx_version_string; do
  grep -qx "$s" "$build/exports" || { echo "$s not exported"; exit 1; }
done
test -e "$prefix/include/zx.hpp" || { echo "missing include/zx.hpp"; exit 1; }

expect='[0.000000 0.500000 1.000000 1.500000 2.000000]'
export PKG_CONFIG_PATH=$lib/pkgconfig
"$cc" -std=c11 -Wall -Wextra -Werror "$consumer/client.c" -o "$build/client_pc" $(pkg-config --cflags --libs libzx)
readelf -d "$build/client_pc" | grep -q "NEEDED.*\[libzx.so.$major\]" || { echo "pkg-config client not linked to libzx.so.$major"; exit 1; }
out=$(LD_LIBRARY_PATH=$lib "$build/client_pc")
test "$out" = "$expect" || { echo "pkg-config client printed: $out"; exit 1; }
rm -rf "$build/cbuild"
cmake -S "$consumer" -B "$build/cbuild" -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$build/cbuild" >/dev/null
out=$("$build/cbuild/client")
test "$out" = "$expect" || { echo "find_package client printed: $out"; exit 1; }
# The relocatable objects call public functions only, which libzx.so exports.
"$cc" -std=c11 $(pkg-config --cflags libzx) "$consumer/objects/convcode_client.c" "$lib/convcode.o" "$lib/trellis.o" \
  -o "$build/convcode_client" $(pkg-config --libs libzx)
LD_LIBRARY_PATH=$lib "$build/convcode_client" >/dev/null || { echo "convcode client failed"; exit 1; }
echo "shared library ok"

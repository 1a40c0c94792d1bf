#!/bin/sh
# Installs the build tree into a temporary prefix, then builds and runs a C
# client with pkg-config and another with CMake's find_package.
set -eu
build=$1
consumer=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/zx.h include/zx/containers/vec.h lib/libzx.a lib/pkgconfig/libzx.pc \
         lib/cmake/libzx/libzxConfig.cmake lib/separable2D.o bin/Vantile bin/codaview; do
  test -e "$prefix/$f" || { echo "missing $f"; exit 1; }
done
expect='[0.000000 0.500000 1.000000 1.500000 2.000000]'

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cc -std=c11 -Wall -Wextra -Werror "$consumer/client.c" -o "$tmp/client_pc" $(pkg-config --cflags --libs libzx)
out=$("$tmp/client_pc")
test "$out" = "$expect" || { echo "pkg-config client printed: $out"; exit 1; }

cmake -S "$consumer" -B "$tmp/cbuild" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/cbuild" >/dev/null
out=$("$tmp/cbuild/client")
test "$out" = "$expect" || { echo "find_package client printed: $out"; exit 1; }
echo "install consumers ok"

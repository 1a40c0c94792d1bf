#!/bin/sh
# Installs the build tree into a temporary prefix, then builds and runs a C
# client with pkg-config, another with CMake's find_package, and one client
# per group of relocatable objects, linked from the installed objects.
set -eu
build=$1
consumer=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/zx.h include/zx/containers/vec.h lib/libzx.a lib/pkgconfig/libzx.pc \
         lib/cmake/libzx/libzxConfig.cmake lib/separable2D.o bin/Vantile; do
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
# Links objects/<client>.c from the named installed objects before libzx.a
# and runs it. The link map must show that the archive's own copies of those
# modules stayed out (one pulled in would also clash with the object).
link_objects() {
  client=$1
  shift
  objs=
  for o in "$@"; do objs="$objs $prefix/lib/$o"; done
  cc -std=c11 -Wall -Wextra -Werror $(pkg-config --cflags libzx) "$consumer/objects/$client.c" $objs \
    -o "$tmp/$client" $(pkg-config --libs libzx) -Wl,-Map="$tmp/$client.map"
  grep -q 'libzx\.a(' "$tmp/$client.map" || { echo "$client: no archive members in the link map"; exit 1; }
  for o in "$@"; do
    if grep -q "libzx\.a(${o%.o}\.cpp\.o)" "$tmp/$client.map"; then
      echo "$client: libzx.a supplied ${o%.o} instead of $o"
      exit 1
    fi
  done
  "$tmp/$client" >/dev/null || { echo "$client failed"; exit 1; }
}
link_objects separable2D_client separable2D.o
link_objects convcode_client convcode.o trellis.o
echo "install consumers ok"

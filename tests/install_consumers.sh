#!/bin/sh
# Installs the build tree into a temporary prefix, checks that zx.h reaches
# every installed public header and that each compiles alone as C11, then
# builds and runs a C client with pkg-config, another with CMake's
# find_package from a C-only project, and one client per group of
# relocatable objects, linked from the installed objects.
set -eu
build=$1
consumer=$2
programs=${3:-ON}
version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/zx.h include/zx/containers/vec.h lib/libzx.a lib/pkgconfig/libzx.pc \
         lib/cmake/libzx/libzxConfig.cmake lib/separable2D.o lib/trellis.o lib/convcode.o \
         lib/source_stats.o lib/source_gg.o share/man/man3/libzx.3 include/zx/version.h include/zx.hpp; do
  test -e "$prefix/$f" || { echo "missing $f"; exit 1; }
done
if [ "$programs" = ON ]; then
  test -e "$prefix/bin/Vantile" || { echo "missing bin/Vantile"; exit 1; }
  test -e "$prefix/bin/codaview" || { echo "missing bin/codaview"; exit 1; }
  for m in man1/Vantile.1 man1/codaview.1; do
    test -e "$prefix/share/man/$m" || { echo "missing share/man/$m"; exit 1; }
  done
fi

# Every installed header is reached from zx.h, and each stands alone in C11.
reached=$(echo '#include <zx.h>' | cc -std=c11 -I"$prefix/include" -x c -M - | tr ' \\' '\n\n' | grep '/zx/' | sed 's|.*/include/||' | sort -u)
for h in $(cd "$prefix/include" && find zx -name '*.h' | sort); do
  echo "$reached" | grep -qx "$h" || { echo "zx.h does not include $h"; exit 1; }
  echo "#include <$h>" | cc -std=c11 -pedantic -Wall -Wextra -Werror -I"$prefix/include" -x c -fsyntax-only - \
    || { echo "$h does not compile alone as C11"; exit 1; }
done
# zx.hpp is for C++ callers only (outside the C11 check above).
echo '#include <zx.hpp>' | c++ -std=c++20 -Wall -Wextra -Werror -I"$prefix/include" -x c++ -fsyntax-only - \
  || { echo "zx.hpp does not compile as C++20"; exit 1; }
expect='[0.000000 0.500000 1.000000 1.500000 2.000000]'

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cc -std=c11 -Wall -Wextra -Werror "$consumer/client.c" -o "$tmp/client_pc" $(pkg-config --cflags --libs libzx)
test "$(pkg-config --modversion libzx)" = "$version" || { echo "libzx.pc version: $(pkg-config --modversion libzx)"; exit 1; }
out=$("$tmp/client_pc")
test "$out" = "$expect" || { echo "pkg-config client printed: $out"; exit 1; }

cmake -S "$consumer" -B "$tmp/cbuild" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/cbuild" >/dev/null
out=$("$tmp/cbuild/client")
test "$out" = "$expect" || { echo "find_package client printed: $out"; exit 1; }
# Same-major compatibility: the next major release is not found.
if cmake -S "$consumer" -B "$tmp/cbuild2" -DCMAKE_PREFIX_PATH="$prefix" -DZX_WANT_VERSION=$((${version%%.*} + 1)).0 \
     >/dev/null 2>&1; then
  echo "find_package accepted a request for major version $((${version%%.*} + 1))"; exit 1
fi
# Links the client source $1 from the named installed objects before libzx.a
# and runs it. The link map must show that the archive's own copies of those
# modules stayed out (one pulled in would also clash with the object).
link_objects() {
  src=$1
  client=$(basename "$src" .c)
  shift
  objs=
  for o in "$@"; do objs="$objs $prefix/lib/$o"; done
  cc -std=c11 -Wall -Wextra -Werror $(pkg-config --cflags libzx) "$src" $objs \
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
link_objects "$consumer/objects/separable2D_client.c" separable2D.o
link_objects "$consumer/objects/convcode_client.c" convcode.o trellis.o
link_objects "$consumer/../../lib/source/tests/source_objects_client.c" source_stats.o source_gg.o
echo "install consumers ok"

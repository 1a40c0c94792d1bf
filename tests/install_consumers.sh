#!/bin/sh
# Installs the build tree into a temporary prefix, checks that zx.h reaches
# every installed public header and that each compiles alone as C11, then
# builds and runs a C client with pkg-config and another with CMake's
# find_package from a C-only project.
set -eu
build=$1
consumer=$2
programs=${3:-ON}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/zx.h include/zx/containers/vec.h lib/libzx.a lib/pkgconfig/libzx.pc \
         lib/cmake/libzx/libzxConfig.cmake lib/separable2D.o lib/source_stats.o lib/source_gg.o; do
  test -e "$prefix/$f" || { echo "missing $f"; exit 1; }
done
if [ "$programs" = ON ]; then
  test -e "$prefix/bin/Vantile" || { echo "missing bin/Vantile"; exit 1; }
  test -e "$prefix/bin/codaview" || { echo "missing bin/codaview"; exit 1; }
fi

# Every installed header is reached from zx.h, and each stands alone in C11.
reached=$(echo '#include <zx.h>' | cc -std=c11 -I"$prefix/include" -x c -M - | tr ' \\' '\n\n' | grep '/zx/' | sed 's|.*/include/||' | sort -u)
for h in $(cd "$prefix/include" && find zx -name '*.h' | sort); do
  echo "$reached" | grep -qx "$h" || { echo "zx.h does not include $h"; exit 1; }
  echo "#include <$h>" | cc -std=c11 -pedantic -Wall -Wextra -Werror -I"$prefix/include" -x c -fsyntax-only - \
    || { echo "$h does not compile alone as C11"; exit 1; }
done
expect='[0.000000 0.500000 1.000000 1.500000 2.000000]'

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cc -std=c11 -Wall -Wextra -Werror "$consumer/client.c" -o "$tmp/client_pc" $(pkg-config --cflags --libs libzx)
out=$("$tmp/client_pc")
test "$out" = "$expect" || { echo "pkg-config client printed: $out"; exit 1; }
# The installed source statistics objects, linked ahead of the archive.
cc -std=c11 -Wall -Wextra -Werror "$consumer/../../lib/source/tests/source_objects_client.c" \
  "$prefix/lib/source_stats.o" "$prefix/lib/source_gg.o" -o "$tmp/source_objects" $(pkg-config --cflags --libs libzx)
"$tmp/source_objects" || { echo "source objects client failed"; exit 1; }

cmake -S "$consumer" -B "$tmp/cbuild" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/cbuild" >/dev/null
out=$("$tmp/cbuild/client")
test "$out" = "$expect" || { echo "find_package client printed: $out"; exit 1; }
echo "install consumers ok"

#!/bin/sh
# Writes the sound and image fixtures with sox, netpbm and ImageMagick from raw
# samples given by one formula, so the tests know every value without the tools:
# sample i of channel c at depth d is the top d bits of (i * 2654435761 + c * 97)
# mod 2^32 as a two's-complement number, except frames 0 to 3, which hold the
# smallest value, the largest value, 0 and -1; pixel (r, c) is
# (37 r + 11 c + 5 r c) mod 256, and pixel (r, c) of the 16-bit images is
# (1000 r + 2039 c + 5 r c^2 + 7) mod 65536, except (4, 6), which is 65535.
# The float sounds hold the 16-bit samples divided by 32768.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

raw() {  # raw <frames> <channels> <depth> <file>: little-endian signed samples
  python3 - "$@" <<'PY'
import sys
frames, channels, depth, name = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
nbytes = (depth + 7) // 8
out = bytearray()
for i in range(frames):
    for c in range(channels):
        v = (((i * 2654435761 + c * 97) & 0xFFFFFFFF) >> (32 - depth))
        if v >= 1 << (depth - 1):
            v -= 1 << depth
        v = [-(1 << (depth - 1)), (1 << (depth - 1)) - 1, 0, -1][i] if i < 4 else v
        out += (v & ((1 << (8 * nbytes)) - 1)).to_bytes(nbytes, "little")
open(name, "wb").write(out)
PY
}

raw 64 1 16 "$tmp/m16.raw"
sox -D -t raw -r 8000 -e signed-integer -b 16 -c 1 -L "$tmp/m16.raw" sox_mono16.wav
raw 64 2 16 "$tmp/s16.raw"
sox -D -t raw -r 44100 -e signed-integer -b 16 -c 2 -L "$tmp/s16.raw" sox_stereo16.wav
raw 64 2 8 "$tmp/s8.raw"
sox -D -t raw -r 11025 -e signed-integer -b 8 -c 2 "$tmp/s8.raw" sox_stereo8.wav
raw 64 2 24 "$tmp/s24.raw"
sox -D -t raw -r 48000 -e signed-integer -b 24 -c 2 -L "$tmp/s24.raw" -t wavpcm sox_stereo24.wav
# sox's own choice for 24 bits: the extensible format header.
sox -D -t raw -r 48000 -e signed-integer -b 24 -c 2 -L "$tmp/s24.raw" sox_stereo24_extensible.wav
# More than two channels: extensible too; a fact chunk before the data.
raw 64 3 16 "$tmp/t16.raw"
sox -D -t raw -r 16000 -e signed-integer -b 16 -c 3 -L "$tmp/t16.raw" sox_3ch16_extensible.wav
# IEEE float samples: format 3, an 18-byte format chunk and a fact chunk.
python3 - "$tmp/m16.raw" "$tmp/f32.raw" <<'PY'
import struct, sys
a = open(sys.argv[1], "rb").read()
v = struct.unpack("<%dh" % (len(a) // 2), a)
open(sys.argv[2], "wb").write(struct.pack("<%df" % len(v), *[x / 32768 for x in v]))
PY
sox -D -t raw -r 8000 -e floating-point -b 32 -c 1 -L "$tmp/f32.raw" sox_mono_float32.wav

python3 - "$tmp/img.raw" <<'PY'
import sys
open(sys.argv[1], "wb").write(bytes((37 * r + 11 * c + 5 * r * c) % 256 for r in range(5) for c in range(7)))
PY
rawtopgm 7 5 "$tmp/img.raw" > netpbm_7x5.pgm
convert-im6.q16 netpbm_7x5.pgm -set comment "made by ImageMagick" imagemagick_7x5_comment.pgm
pamtopnm -plain netpbm_7x5.pgm > netpbm_7x5_plain.pgm
convert-im6.q16 netpbm_7x5.pgm -compress none -set comment "plain by ImageMagick" imagemagick_7x5_plain.pgm

python3 - "$tmp/img16.raw" <<'PY'
import sys
px = [(1000 * r + 2039 * c + 5 * r * c * c + 7) % 65536 for r in range(5) for c in range(7)]
px[-1] = 65535
open(sys.argv[1], "wb").write(b"".join(v.to_bytes(2, "big") for v in px))
PY
rawtopgm -bpp 2 -maxval 65535 7 5 "$tmp/img16.raw" > netpbm_7x5_16bit.pgm
pamtopnm -plain netpbm_7x5_16bit.pgm > netpbm_7x5_16bit_plain.pgm
convert-im6.q16 netpbm_7x5_16bit.pgm -set comment "sixteen bits" imagemagick_7x5_16bit.pgm

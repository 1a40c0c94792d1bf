// WAV headers and the sample loops, written once for mat and imat.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "containers/alloc.hpp"
#include "io/file_impl.hpp"
#include "io/wav.h"

namespace zx::detail {

// A stream being read, with whether its end has been reported yet: a file
// that ends early gives one warning, not one per missing byte.
struct wav_in {
  std::FILE *f;
  bool eof_reported = false;
  void report_eof()
  {
    if (!eof_reported) zx_warning("unexpected end of file\n");
    eof_reported = true;
  }
};

// Reads the 44-byte header (1 valid, 0 after the warning of the failing
// test); the values stored before a failure stay in the out-parameters.
int wav_read_header(wav_in &s, int *channels, int *rate, int *depth, int *length);
// The header of a sound of the given shape, in the 44 bytes at p.
void wav_write_header(unsigned char *p, int channels, int rate, int depth, int length);

inline int bytes_per_sample(int depth) { return (depth + 7) / 8; }

// The sample of depth d in the b bytes at p, least significant first: depth 8
// is offset by 128; the others are two's complement, left-justified in their
// container. Shifting the container to the top of 32 bits and back
// arithmetically extends the sign.
inline std::int32_t wav_read_sample(const unsigned char *p, int b, int d)
{
  if (d == 8) return static_cast<std::int32_t>(p[0]) - 128;
  std::uint32_t u = 0;
  for (int k = 0; k < b; k++) u |= static_cast<std::uint32_t>(p[k]) << (8 * k);
  return static_cast<std::int32_t>(u << (32 - 8 * b)) >> (32 - d);
}

// The inverse: v's low d bits, shifted to the top of b bytes, least
// significant byte first. Shifting as unsigned keeps negative values defined.
inline void wav_write_sample(unsigned char *p, int b, int d, std::int32_t v)
{
  std::uint32_t u = static_cast<std::uint32_t>(v);
  if (d == 8) u += 128;
  u <<= 8 * b - d;
  for (int k = 0; k < b; k++) p[k] = static_cast<unsigned char>(u >> (8 * k));
}

// Rounds halves away from zero and clamps to the range of depth d; NaN,
// which no comparison catches and whose conversion to an integer is
// undefined, becomes 0.
inline std::int32_t sample_of(double v, int d)
{
  if (v != v) return 0;
  if (v > 0) v += 0.5;
  else if (v < 0) v -= 0.5;
  const double hi = static_cast<double>((std::int64_t{1} << (d - 1)) - 1), lo = -1 - hi;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(v));
}
// Unclamped: the writer keeps the bits that fit.
inline std::int32_t sample_of(int v, int) { return v; }

template <class T> T **wav_read(const char *filename)
{
  std::FILE *f = open_file(filename, "rb");
  if (!f) return nullptr;
  wav_in s{f};
  int channels, rate, depth, length;
  if (!wav_read_header(s, &channels, &rate, &depth, &length)) {
    std::fclose(f);
    return static_cast<T **>(__Mat_new(static_cast<int>(sizeof(T)), 0, 0));
  }
  const int b = bytes_per_sample(depth);
  const std::uint64_t frame = static_cast<std::uint64_t>(b) * static_cast<std::uint64_t>(channels);
  const std::uint64_t want = frame * static_cast<std::uint64_t>(length);
  byte_block data;
  read_up_to(f, want, data);
  std::fclose(f);
  int frames = length;
  if (data.n < want) {
    if (shortfall_tolerable(want, data.n)) {
      s.report_eof();
      data.pad_to(static_cast<std::size_t>(want));
    } else {
      frames = static_cast<int>(data.n / frame);
      zx_warning("WAV: the data chunk announces %d frames, the file holds %d\n", length, frames);
    }
  }
  T **m = static_cast<T **>(__Mat_new(static_cast<int>(sizeof(T)), channels, frames));
  const unsigned char *p = data.data;
  for (int i = 0; i < frames; i++)
    for (int j = 0; j < channels; j++, p += b) m[j][i] = static_cast<T>(wav_read_sample(p, b, depth));
  return m;
}

template <class T> void wav_write(const char *filename, T **m, int rate, int depth)
{
  if (depth < 1 || depth > 32) {
    zx_warning("Invalid format file: invalid number of bits per sample\n");
    return;
  }
  const int channels = length_of(m), frames = length_of(m[0]), b = bytes_per_sample(depth);
  const std::uint64_t frame = static_cast<std::uint64_t>(b) * static_cast<std::uint64_t>(channels);
  if (channels > 65535 || frame * static_cast<std::uint64_t>(frames) > 0xFFFFFFFFu - 36) {
    zx_warning("WAV: %d channels of %d frames do not fit a wav file\n", channels, frames);
    return;
  }
  std::FILE *f = open_file(filename, "w+b");
  if (!f) return;
  unsigned char header[44];
  wav_write_header(header, channels, rate, depth, frames);
  std::fwrite(header, 1, sizeof header, f);
  // Blocks of whole frames, about 64 KiB each.
  const int block = frame == 0 ? 1 : static_cast<int>(std::max<std::uint64_t>(1, (1 << 16) / frame));
  bvec buf = bvec_new(static_cast<int>(frame) * std::min(block, std::max(frames, 1)));
  for (int i0 = 0; i0 < frames; i0 += block) {
    const int i1 = frames - i0 < block ? frames : i0 + block;
    unsigned char *p = buf;
    for (int i = i0; i < i1; i++)
      for (int j = 0; j < channels; j++, p += b) wav_write_sample(p, b, depth, sample_of(m[j][i], depth));
    std::fwrite(buf, 1, static_cast<std::size_t>(p - buf), f);
  }
  bvec_delete(buf);
  const bool ok = !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) zx_warning("Unable to write file %s\n", filename);
}

}  // namespace zx::detail

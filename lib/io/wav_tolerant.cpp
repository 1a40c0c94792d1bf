// The chunk-walking WAV reader: one parse of the chunk list serves the info
// call and both readers.
#include "io/wav_tolerant.h"

#include <cstring>

#include <type_traits>

#include "io/pnm_impl.hpp"
#include "io/wav_impl.hpp"

namespace {

using namespace zx::detail;

// The last code is a marker: the real format code then stands in the sub-format field, and
// read_format replaces it.
constexpr int format_pcm = 1, format_float = 3, format_extensible = 0xFFFE;

// Filled step by step by read_format and parse. The zero defaults are what wav_info_tolerant
// reports for fields a failed parse did not reach.
struct wav_layout {
  int channels = 0, rate = 0, depth = 0, length = 0, format = 0;
  // Kept apart from depth because the two can differ: 24 valid bits stored in 32-bit samples give
  // container 4 and depth 24.
  int container = 0;          // bytes per sample
  std::uint64_t data_bytes = 0;  // of the data chunk, cut to the file
};

std::uint32_t le16(const unsigned char *p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const unsigned char *p)
{
  return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16);
}

// The bytes of f from the current position to its end.
std::uint64_t bytes_left(std::FILE *f)
{
  // The position is restored afterwards, so parse can measure in the middle of its walk. A stream
  // that cannot seek counts as having 0 bytes left.
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

// Returns false so that a failed check can warn and return in one statement; read_tolerant also
// uses it inside a condition.
bool invalid(const char *why)
{
  zx_warning("WAV: %s\n", why);
  return false;
}

// Reads the format chunk's body (n bytes at p) into w.
bool read_format(const unsigned char *p, std::uint32_t n, wav_layout &w)
{
  // n is the size the chunk announces, while p points to parse's 40-byte buffer, so no field
  // beyond offset 39 may be read here.
  if (n < 16) return invalid("format chunk shorter than 16 bytes");
  int format = static_cast<int>(le16(p));
  const int channels = static_cast<int>(le16(p + 2));
  const std::int32_t rate = static_cast<std::int32_t>(le32(p + 4));
  const int bits = static_cast<int>(le16(p + 14));
  int valid = bits;
  if (format == format_extensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID whose first
    // two bytes are the format code and whose rest is fixed.
    static const unsigned char guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (n < 40) return invalid("extensible format chunk shorter than 40 bytes");
    if (std::memcmp(p + 26, guid_tail, sizeof guid_tail) != 0) return invalid("unknown extensible sub-format");
    format = static_cast<int>(le16(p + 24));
    // A valid-bits field of 0 keeps the container's bit count.
    if (le16(p + 18) != 0) valid = static_cast<int>(le16(p + 18));
  }
  // Stored before the test so that the info call can still report the code of an unsupported
  // format.
  w.format = format;
  if (format != format_pcm && format != format_float) return invalid("unsupported compressed file");
  if (channels == 0) return invalid("invalid number of channels");
  w.channels = channels;
  if (rate <= 0) return invalid("invalid sampling rate");
  w.rate = rate;
  // PCM takes 1 to 32 bits, the range wav_read_sample can assemble; float takes exactly 32 or 64,
  // the two sizes sample_value decodes.
  if (format == format_pcm ? bits < 1 || bits > 32 : bits != 32 && bits != 64)
    return invalid("invalid number of bits per sample");
  if (valid < 1 || valid > bits) valid = bits;
  w.depth = valid;
  // Computed from the stored bits, not the valid ones, since it sets the step from sample to
  // sample.
  w.container = bytes_per_sample(bits);
  return true;
}

// Walks the chunks up to the first data chunk after the format chunk and
// leaves f at its first sample byte.
bool parse(std::FILE *f, wav_layout &w)
{
  unsigned char h[12];
  if (std::fread(h, 1, 12, f) != 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
    return invalid("not a wav file");
  bool have_format = false;
  for (;;) {
    unsigned char c[8];
    if (std::fread(c, 1, 8, f) != 8) return invalid(have_format ? "no data chunk" : "no format chunk");
    const std::uint32_t n = le32(c + 4);
    // Measured after the chunk's 8-byte header, so it counts from the first byte of the body.
    const std::uint64_t left = bytes_left(f);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char body[40] = {0};
      // Only the first 40 bytes are kept; the seek below passes over the rest.
      const std::uint32_t take = n < sizeof body ? n : sizeof body;
      if (std::fread(body, 1, take, f) != take) return invalid("file ends inside the format chunk");
      if (!read_format(body, n, w)) return false;
      have_format = true;
      // Chunks are padded to an even length: with n = 41, 40 bytes were read and 2 are skipped. A
      // seek past the end can succeed, in which case the next header read fails and ends the walk.
      if (std::fseek(f, static_cast<long>(n - take + (n & 1)), SEEK_CUR) != 0) return invalid("no data chunk");
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!have_format) return invalid("data chunk before the format chunk");
      // An announced size larger than the file is cut to what is present, so the memory needed
      // follows the real file.
      w.data_bytes = n < left ? n : left;
      // Not zero, because read_format accepted at least one channel and one bit.
      const std::uint64_t frame = static_cast<std::uint64_t>(w.container) * static_cast<std::uint64_t>(w.channels);
      const std::uint64_t frames = w.data_bytes / frame;
      if (frames > 0x7FFFFFFF) return invalid("too many frames");
      w.length = static_cast<int>(frames);
      // Trimmed to whole frames: 10 bytes with 4-byte frames give 2 frames and 8 bytes.
      w.data_bytes = frames * frame;
      return true;
    } else {
      const std::uint64_t skip = static_cast<std::uint64_t>(n) + (n & 1);
      // Checked beforehand because seeking beyond the end need not fail.
      if (skip > left) return invalid(have_format ? "no data chunk" : "no format chunk");
      std::fseek(f, static_cast<long>(skip), SEEK_CUR);
    }
  }
}

// Float samples come back as stored, without scaling, and PCM samples as their signed integer
// values. A double holds both exactly.
double sample_value(const unsigned char *p, const wav_layout &w)
{
  if (w.format == format_float) {
    if (w.container == 4) {
      float x;
      // Assembling the word byte by byte makes the result independent of the host's byte order;
      // memcpy then reinterprets the bits without an aliasing violation.
      std::uint32_t u = le32(p);
      std::memcpy(&x, &u, 4);
      return x;
    }
    double x;
    std::uint64_t u = le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
    std::memcpy(&x, &u, 8);
    return x;
  }
  return wav_read_sample(p, w.container, w.depth);
}

template <class T> T **read_tolerant(const char *filename)
{
  std::FILE *f = open_file(filename, "rb");
  if (!f) return nullptr;
  wav_layout w;
  // invalid returns false, so its negation is true: float samples asked for as int print the
  // message and take the same exit as a failed parse.
  if (!parse(f, w) || (!std::is_floating_point_v<T> && w.format == format_float &&
                       !invalid("float samples: read them into a mat"))) {
    std::fclose(f);
    return new_mat<T>(0, 0);
  }
  byte_block data;
  read_up_to(f, w.data_bytes, data);
  std::fclose(f);
  // The size was cut to the file, so only a read error leaves bytes missing.
  if (data.n < w.data_bytes) {
    zx_warning("unexpected end of file\n");
    data.pad_to(static_cast<std::size_t>(w.data_bytes));
  }
  T **m = new_mat<T>(w.channels, w.length);
  const unsigned char *p = data.data;
  // Samples are interleaved in the file, so p runs through the channels of one frame before moving
  // to the next, while each channel fills its own row.
  for (int i = 0; i < w.length; i++)
    for (int j = 0; j < w.channels; j++, p += w.container) m[j][i] = static_cast<T>(sample_value(p, w));
  return m;
}

}  // namespace

extern "C" {

int wav_info_tolerant(const char *filename, int *channels, int *rate, int *depth, int *length, int *format)
{
  std::FILE *f = open_file(filename, "rb");
  wav_layout w;
  if (f) {
    // The result is ignored: whatever was parsed before a failure is still handed out, and the
    // return value tells only whether the file opened.
    parse(f, w);
    std::fclose(f);
  }
  *channels = w.channels;
  *rate = w.rate;
  *depth = w.depth;
  *length = w.length;
  *format = w.format;
  return f != nullptr;
}

mat mat_wav_read_tolerant(const char *filename) { return read_tolerant<double>(filename); }
imat imat_wav_read_tolerant(const char *filename) { return read_tolerant<int>(filename); }

}  // extern "C"

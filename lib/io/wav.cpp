// WAV headers and the public names of the sound readers and writers.
#include "io/wav.h"

#include <climits>
#include <cstdio>

#include "io/wav_impl.hpp"

namespace zx::detail {

namespace {

// The four-character identifiers as little-endian 32-bit words.
constexpr std::uint32_t riff_id = 0x46464952;  // "RIFF"
constexpr std::uint32_t wave_id = 0x45564157;  // "WAVE"
constexpr std::uint32_t fmt_id = 0x20746d66;   // "fmt "
constexpr std::uint32_t data_id = 0x61746164;  // "data"

// One byte; at the end of the file 0, reported once.
std::uint32_t wav_read8(wav_in &s)
{
  // Held as an int so that a byte of 0xFF stays distinct from EOF.
  const int c = std::getc(s.f);
  if (c == EOF) {
    s.report_eof();
    return 0;
  }
  return static_cast<std::uint32_t>(c);
}
// Little-endian; each byte read in its own statement, in file order.
std::uint32_t wav_read16(wav_in &s)
{
  std::uint32_t lo = wav_read8(s);
  // The first byte is the low one: 0x44 then 0xAC gives 0xAC44, which is 44100.
  return lo | wav_read8(s) << 8;
}
std::uint32_t wav_read32(wav_in &s)
{
  std::uint32_t lo = wav_read16(s);
  return lo | wav_read16(s) << 16;
}

// Taking p by reference moves the caller's pointer past the bytes written, so successive calls lay
// fields out end to end.
void wav_write16(unsigned char *&p, std::uint32_t v)
{
  *p++ = static_cast<unsigned char>(v);
  *p++ = static_cast<unsigned char>(v >> 8);
}
void wav_write32(unsigned char *&p, std::uint32_t v)
{
  wav_write16(p, v);
  wav_write16(p, v >> 16);
}

// Returns 0 so that a failed identifier test can warn and leave wav_read_header in one statement.
int not_wav()
{
  zx_warning("Invalid format file: not a wav file\n");
  return 0;
}

}  // namespace

int wav_read_header(wav_in &s, int *channels, int *rate, int *depth, int *length)
{
  *channels = *rate = *depth = *length = 0;
  // Missing bytes read as 0 and match no identifier, so an empty file prints the end-of-file
  // warning and then this one.
  if (wav_read32(s) != riff_id) return not_wav();
  wav_read32(s);  // RIFF chunk size
  if (wav_read32(s) != wave_id) return not_wav();
  if (wav_read32(s) != fmt_id) return not_wav();
  // The size is read only to step over it. The body is taken as 16 bytes, so a longer format chunk
  // leaves its extra bytes where "data" is expected and the file is refused there.
  wav_read32(s);  // format chunk size
  if (wav_read16(s) != 1) {
    zx_warning("WAV: unsupported compressed file\n");
    return 0;
  }
  const std::uint32_t c = wav_read16(s);
  if (c == 0) {
    zx_warning("Invalid format file: invalid number of channels\n");
    return 0;
  }
  *channels = static_cast<int>(c);
  // Read as signed, so a stored rate of 2^31 or more turns negative and is refused with 0.
  const auto r = static_cast<std::int32_t>(wav_read32(s));
  if (r <= 0) {
    zx_warning("Invalid format file: invalid sampling rate\n");
    return 0;
  }
  *rate = r;
  wav_read32(s);  // byte rate
  wav_read16(s);  // block align
  // Past 32 bits a sample would not fit the 32-bit value it is assembled in.
  const std::uint32_t d = wav_read16(s);
  if (d == 0) {
    zx_warning("Invalid format file: invalid number of bits per sample\n");
    return 0;
  }
  *depth = static_cast<int>(d);
  if (d > 32) {
    zx_warning("Invalid format file: invalid number of bits per sample\n");
    return 0;
  }
  if (wav_read32(s) != data_id) return not_wav();
  // Both factors are at least 1 here, so the division is defined. 176400 data bytes of 16-bit
  // stereo give 176400 / (2 * 2) = 44100 frames; an incomplete last frame is dropped.
  const std::uint64_t frames = wav_read32(s) / (static_cast<std::uint64_t>(bytes_per_sample(*depth)) * c);
  *length = frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
  return 1;
}

// The sizes are computed in 32 bits and would wrap silently, so the caller has to check the shape
// first, as wav_write does before it creates the file.
void wav_write_header(unsigned char *p, int channels, int rate, int depth, int length)
{
  const auto b = static_cast<std::uint32_t>(bytes_per_sample(depth));
  const auto ch = static_cast<std::uint32_t>(channels);
  const std::uint32_t data_size = b * static_cast<std::uint32_t>(length) * ch;
  wav_write32(p, riff_id);
  // The RIFF size leaves out its own identifier and size field: 44 - 8 = 36 header bytes plus the
  // samples.
  wav_write32(p, data_size + 36);
  wav_write32(p, wave_id);
  wav_write32(p, fmt_id);
  wav_write32(p, 16);
  wav_write16(p, 1);
  wav_write16(p, ch);
  wav_write32(p, static_cast<std::uint32_t>(rate));
  wav_write32(p, static_cast<std::uint32_t>(rate) * ch * b);
  wav_write16(p, ch * b);
  wav_write16(p, static_cast<std::uint32_t>(depth));
  wav_write32(p, data_id);
  wav_write32(p, data_size);
}

}  // namespace zx::detail

using namespace zx::detail;

extern "C" {

int wav_info(const char *filename, int *channels, int *rate, int *depth, int *length)
{
  *channels = *rate = *depth = *length = 0;
  std::FILE *f = open_file(filename, "rb");
  if (!f) return 0;
  wav_in s{f};
  // The result is ignored on purpose: the return value only tells that the file opened, and a bad
  // header shows in the fields left at 0.
  wav_read_header(s, channels, rate, depth, length);
  std::fclose(f);
  return 1;
}

mat mat_wav_read(const char *filename) { return wav_read<double>(filename); }
imat imat_wav_read(const char *filename) { return wav_read<int>(filename); }
// The element type of m selects the sample_of overload, so this call rounds and clamps while the
// imat one passes values through.
void mat_wav_write(const char *filename, mat m, int rate, int depth) { wav_write(filename, m, rate, depth); }
void imat_wav_write(const char *filename, imat m, int rate, int depth) { wav_write(filename, m, rate, depth); }

}

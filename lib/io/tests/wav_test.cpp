// WAV files: the 44-byte header read and written field by field, samples of
// every container size with offset, left justification and sign extension,
// the writers' rounding and clamping, files made by sox, several seconds of
// 44.1 kHz stereo against a plain walk over the bytes, data sizes announced
// beyond the file, depths past 32, and read-only inputs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "file_support.hpp"

namespace {

// The tests compare complete messages, so this prefix, including io.cpp:80, must match the
// library's output to the character, with its two trailing spaces.
const std::string kWarning = "## ZX Warning : io.cpp:80 ##  ";

void put(bytes &b, uint32_t v, int n)
{
  for (int k = 0; k < n; k++) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

// The defaults describe 16-bit mono PCM at 8000 Hz, and a test changes only what it is about. The
// tags are numbers whose bytes put writes low first, so riff goes out as 52 49 46 46. Nothing ties
// data_size to the bytes that follow the header; tests use that to announce too much.
struct Header {
  uint32_t format = 1, channels = 1, rate = 8000, depth = 16, data_size = 0;
  uint32_t riff = 0x46464952, wave = 0x45564157, fmt = 0x20746d66, data = 0x61746164;
};

bytes header_bytes(const Header &h)
{
  bytes b;
  const uint32_t bps = (h.depth + 7) / 8;
  put(b, h.riff, 4);
  put(b, h.data_size + 36, 4);
  put(b, h.wave, 4);
  put(b, h.fmt, 4);
  put(b, 16, 4);
  put(b, h.format, 2);
  put(b, h.channels, 2);
  put(b, h.rate, 4);
  put(b, h.rate * h.channels * bps, 4);
  put(b, h.channels * bps, 2);
  put(b, h.depth, 2);
  put(b, h.data, 4);
  put(b, h.data_size, 4);
  return b;
}

bytes noise(size_t n, unsigned seed)
{
  bytes b(n);
  unsigned s = seed;
  // A linear congruential step updates s inside the expression and its top byte becomes the
  // output. The same seed gives the same bytes, so failures can be repeated.
  for (auto &x : b) x = static_cast<unsigned char>((s = s * 1664525u + 1013904223u) >> 24);
  return b;
}

// Sample i of channel c of a canonical file, by hand: the frame's bytes at
// 44 + (i * channels + c) * bytes, little-endian, the depth's bits at the top.
long sample_by_hand(const bytes &f, int channels, int depth, int i, int c)
{
  const int b = (depth + 7) / 8;
  const size_t at = 44 + (static_cast<size_t>(i) * channels + c) * b;
  // 8-bit samples are stored unsigned around 128, so byte 0 is -128 and 255 is 127. Other depths,
  // even those under 8 bits, go on to the two's complement path.
  if (depth == 8) return static_cast<long>(f[at]) - 128;
  int64_t v = 0;
  for (int k = b - 1; k >= 0; k--) v = v * 256 + f[at + k];
  if (v >= int64_t{1} << (8 * b - 1)) v -= int64_t{1} << (8 * b);  // two's complement container
  // Dividing by 2 to the number of padding bits moves the sample down, and floor makes it behave
  // like an arithmetic shift for negative values. With 12 bits, F0 FF is -16 in the container and
  // -16 / 16 gives -1.
  return static_cast<long>(std::floor(static_cast<double>(v) / std::ldexp(1.0, 8 * b - depth)));
}

std::string write_wav(const ScratchDir &dir, const std::string &name, const Header &h, const bytes &data)
{
  return write_bytes(dir, name, header_bytes(h) + data);
}

TEST(WavWrite, FiftyByteMonoFileFieldByField)
{
  ScratchDir dir;
  owned_mat m{mat_new(1, 3)};
  m.get()[0][0] = 1;
  m.get()[0][1] = -2;
  m.get()[0][2] = 32767;
  const std::string path = dir.file("m.wav");
  mat_wav_write(path.c_str(), m.get(), 8000, 16);
  Header h;
  h.data_size = 6;
  // The row 1, -2, 32767 becomes 01 00, FE FF, FF 7F after a header with the default fields.
  // Comparing the whole file also pins its length, 44 + 3 * 2 = 50 bytes.
  EXPECT_EQ(read_file(path), (header_bytes(h) + bytes{1, 0, 0xFE, 0xFF, 0xFF, 0x7F}));
  const bytes f = read_file(path);
  ASSERT_EQ(f.size(), 50u);
  EXPECT_EQ(f[4], 42);                            // RIFF size
  EXPECT_EQ(f[28] | f[29] << 8, 16000);           // byte rate
  EXPECT_EQ(f[32], 2);                            // block align
  int ch, rate, depth, len;
  EXPECT_EQ(wav_info(path.c_str(), &ch, &rate, &depth, &len), 1);
  EXPECT_EQ(ch * 1000000 + rate * 100 + depth, 1000000 + 800000 + 16);
  EXPECT_EQ(len, 3);
}

struct SampleCase {
  int depth;
  bytes raw;
  int value;
};
void PrintTo(const SampleCase &c, std::ostream *os)
{
  *os << c.depth << " bits:";
  for (unsigned char b : c.raw) *os << " " << static_cast<int>(b);
}
class WavSample : public ::testing::TestWithParam<SampleCase> {};

// Each sample read alone, through both readers, then written back.
TEST_P(WavSample, ReadsAndWritesBack)
{
  const SampleCase &c = GetParam();
  ScratchDir dir;
  Header h;
  h.depth = static_cast<uint32_t>(c.depth);
  h.data_size = static_cast<uint32_t>(c.raw.size());
  const std::string path = write_wav(dir, "s.wav", h, c.raw);
  owned_imat im{imat_wav_read(path.c_str())};
  ASSERT_EQ(imat_height(im.get()), 1);
  ASSERT_EQ(imat_width(im.get()), 1);
  EXPECT_EQ(im.get()[0][0], c.value);
  owned_mat m{mat_wav_read(path.c_str())};
  EXPECT_EQ(m.get()[0][0], c.value);
  const std::string back = dir.file("back.wav");
  imat_wav_write(back.c_str(), im.get(), 8000, c.depth);
  // Byte equality needs the header defaults to match the arguments, 8000 Hz and the same depth,
  // and the padding bits of raw to be zero, because the writer fills those with zeros.
  EXPECT_EQ(read_file(back), read_file(path));
  mat_wav_write(back.c_str(), m.get(), 8000, c.depth);
  EXPECT_EQ(read_file(back), read_file(path));
}

// Values sit at the top of their container with zero padding below. At 20 bits, 10 00 80 reads as
// 0x800010, or -8388592, and divided by 16 gives -524287. At 25 bits the container has 4 bytes and
// 7 padding bits: 0x80000080 is -2147483520, and divided by 128 gives -16777215. A new case needs
// zero padding bits too, or the write-back comparison fails.
INSTANTIATE_TEST_SUITE_P(
    Depths, WavSample,
    ::testing::Values(SampleCase{16, {0xFF, 0x7F}, 32767}, SampleCase{16, {0x00, 0x80}, -32768},
                      SampleCase{16, {0xFE, 0xFF}, -2}, SampleCase{8, {0}, -128}, SampleCase{8, {255}, 127},
                      SampleCase{8, {128}, 0}, SampleCase{24, {0x01, 0x02, 0x03}, 197121},
                      SampleCase{24, {0x00, 0x00, 0x80}, -8388608}, SampleCase{12, {0xF0, 0xFF}, -1},
                      SampleCase{12, {0xF0, 0x7F}, 2047}, SampleCase{4, {0xF0}, -1}, SampleCase{4, {0x70}, 7},
                      SampleCase{1, {0x80}, -1}, SampleCase{1, {0x00}, 0}, SampleCase{20, {0x10, 0x00, 0x80}, -524287},
                      SampleCase{32, {0xFF, 0xFF, 0xFF, 0x7F}, INT_MAX},
                      SampleCase{32, {0x00, 0x00, 0x00, 0x80}, INT_MIN}, SampleCase{25, {0x80, 0, 0, 0x80}, -16777215}));

TEST(WavWrite, RoundingClampingAndUnclampedInts)
{
  ScratchDir dir;
  const std::string path = dir.file("r.wav");
  // Halves round away from zero, so 2.5 gives 3 and -0.5 gives -1, and the result is held in the
  // range of the depth. At 12 bits 2047.5 rounds to 2048 and is clamped to 2047; at 1 bit the
  // range is -1 to 0, so 0.7 ends as 0. NaN becomes 0, and infinities go to the two ends of the
  // range.
  struct Case {
    int depth;
    std::vector<double> in;
    std::vector<int> out;
  } cases[] = {
      {16, {1.5, -1.5, 0.49, 40000.0, -40000.0, 2.5, -0.5, NAN, INFINITY, -INFINITY}, {2, -2, 0, 32767, -32768, 3, -1, 0, 32767, -32768}},
      {8, {200, -200, 127.4, -128.6, 0.5}, {127, -128, 127, -128, 1}},
      {32, {1e12, -1e12, 2147483646.6, -2147483647.7}, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
      {12, {2047.49, 2047.5, -2048.5}, {2047, 2047, -2048}},
      {1, {0.7, -0.7, 0.2}, {0, -1, 0}},
  };
  for (const Case &c : cases) {
    owned_mat m{mat_new(1, static_cast<int>(c.in.size()))};
    for (size_t j = 0; j < c.in.size(); j++) m.get()[0][j] = c.in[j];
    mat_wav_write(path.c_str(), m.get(), 8000, c.depth);
    owned_imat back{imat_wav_read(path.c_str())};
    ASSERT_EQ(imat_width(back.get()), static_cast<int>(c.out.size())) << c.depth;
    for (size_t j = 0; j < c.out.size(); j++) EXPECT_EQ(back.get()[0][j], c.out[j]) << c.depth << " " << c.in[j];
  }
  // Out-of-range ints keep the bits of their container: 40000 at 16 bits,
  // and 5000 at 12 bits (shifted left by 4, so only its low 12 bits stay).
  owned_imat im{imat_new(1, 2)};
  im.get()[0][0] = 40000;
  im.get()[0][1] = -70000;
  imat_wav_write(path.c_str(), im.get(), 8000, 16);
  const bytes w16 = read_file(path);
  // 40000 is 0x9C40 and is stored as 40 9C. The low 16 bits of -70000 are 0xEE90, stored as 90 EE.
  // The int writer cuts values off at the container, whereas the double writer clamps them.
  EXPECT_EQ(bytes(w16.begin() + 44, w16.end()), (bytes{0x40, 0x9C, 0x90, 0xEE}));
  im.get()[0][0] = 5000;
  imat_wav_write(path.c_str(), im.get(), 8000, 12);
  const bytes f = read_file(path);
  EXPECT_EQ(f[44], 0x80);
  EXPECT_EQ(f[45], 0x38);
}

TEST(WavFiles, StereoInterleavingBothWays)
{
  ScratchDir dir;
  Header h;
  h.channels = 2;
  h.data_size = 16;
  const bytes data = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0xFF, 0xFF, 0xFE, 0xFF};
  const std::string path = write_wav(dir, "st.wav", h, data);
  owned_mat m{mat_wav_read(path.c_str())};
  ASSERT_EQ(mat_height(m.get()), 2);
  ASSERT_EQ(mat_width(m.get()), 4);
  const double left[4] = {1, 3, 5, -1}, right[4] = {2, 4, 6, -2};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(m.get()[0][i], left[i]);
    EXPECT_EQ(m.get()[1][i], right[i]);
  }
  const std::string back = dir.file("back.wav");
  mat_wav_write(back.c_str(), m.get(), 8000, 16);
  EXPECT_EQ(read_file(back), read_file(path));
}

// channels, rate and depth are the values wav_info must leave behind when it gives up, and
// warnings is the complete text expected on standard error.
struct BadHeader {
  std::string what;
  Header h;
  size_t keep;  // bytes of the header kept
  int channels, rate, depth;
  std::string warnings;
};

// Takes a plain function pointer, so the lambdas passed in can't capture anything. f runs last and
// can override the data size of 8 set here.
Header with(void (*f)(Header &))
{
  Header h;
  h.data_size = 8;
  f(h);
  return h;
}

TEST(WavHeader, InvalidHeadersKeepTheValuesReadSoFar)
{
  const std::string nw = kWarning + "Invalid format file: not a wav file\n\n";
  const std::string bits = kWarning + "Invalid format file: invalid number of bits per sample\n\n";
  // Values are checked in file order, and what comes after the failing one stays 0: rate 0 leaves
  // 1 channel but no depth. A refused channel count or rate is reported as 0, even the rate
  // 0x80000000, which is negative as an int, while a refused depth such as 33 is still handed
  // back. With 20 bytes the file ends just before the format code, whose missing bytes then fail
  // the format test.
  const BadHeader cases[] = {
      {"not RIFF", with([](Header &h) { h.riff = 0x46464951; }), 44, 0, 0, 0, nw},
      {"not WAVE", with([](Header &h) { h.wave = 0; }), 44, 0, 0, 0, nw},
      {"not fmt", with([](Header &h) { h.fmt = 0x5453494c; }), 44, 0, 0, 0, nw},
      {"format 3", with([](Header &h) { h.format = 3; }), 44, 0, 0, 0, kWarning + "WAV: unsupported compressed file\n\n"},
      {"extensible", with([](Header &h) { h.format = 0xFFFE; }), 44, 0, 0, 0, kWarning + "WAV: unsupported compressed file\n\n"},
      {"0 channels", with([](Header &h) { h.channels = 0; }), 44, 0, 0, 0,
       kWarning + "Invalid format file: invalid number of channels\n\n"},
      {"rate 0", with([](Header &h) { h.rate = 0; }), 44, 1, 0, 0, kWarning + "Invalid format file: invalid sampling rate\n\n"},
      {"negative rate", with([](Header &h) { h.rate = 0x80000000u; }), 44, 1, 0, 0,
       kWarning + "Invalid format file: invalid sampling rate\n\n"},
      {"depth 0", with([](Header &h) { h.depth = 0; }), 44, 1, 8000, 0, bits},
      {"depth 33", with([](Header &h) { h.depth = 33; }), 44, 1, 8000, 33, bits},
      {"depth 65535", with([](Header &h) { h.depth = 65535; }), 44, 1, 8000, 65535, bits},
      {"LIST before data", with([](Header &h) { h.data = 0x5453494c; }), 44, 1, 8000, 16, nw},
      // Ends inside the header: one end-of-file warning, then the failing test.
      {"20 bytes", with([](Header &) {}), 20, 0, 0, 0,
       kWarning + "unexpected end of file\n\n" + kWarning + "WAV: unsupported compressed file\n\n"},
      {"empty", with([](Header &) {}), 0, 0, 0, 0, kWarning + "unexpected end of file\n\n" + nw},
  };
  ScratchDir dir;
  for (const BadHeader &c : cases) {
    bytes b = header_bytes(c.h);
    b.resize(c.keep);
    // Only a complete header gets the 8 data bytes. Appended to a shortened one, they would be
    // read as header fields and the end of file would move.
    const std::string path = write_bytes(dir, "bad.wav", b + (c.keep == 44 ? bytes(8, 1) : bytes{}));
    int ch = -1, rate = -1, depth = -1, len = -1, ok = -1;
    std::string err = capture_stderr([&] { ok = wav_info(path.c_str(), &ch, &rate, &depth, &len); });
    // The return value only tells that the file could be opened; a bad header still gives 1.
    EXPECT_EQ(ok, 1) << c.what;
    EXPECT_EQ(ch, c.channels) << c.what;
    EXPECT_EQ(rate, c.rate) << c.what;
    EXPECT_EQ(depth, c.depth) << c.what;
    EXPECT_EQ(len, 0) << c.what;
    EXPECT_EQ(err, c.warnings) << c.what;
    mat m = nullptr;
    err = capture_stderr([&] { m = mat_wav_read(path.c_str()); });
    // A bad header yields an empty matrix, not null, so there is an object to delete. Null is kept
    // for a file that can't be opened.
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_EQ(mat_height(m), 0) << c.what;
    EXPECT_EQ(mat_width(m), 0) << c.what;
    EXPECT_EQ(err, c.warnings) << c.what;
    mat_delete(m);
  }
}

TEST(WavFiles, MissingFileIsReportedOnStandardOutput)
{
  const char *name = "no_such_dir/absent.wav";
  const std::string expected = "Unable to open file no_such_dir/absent.wav\n";
  int ch = 5, rate = 5, depth = 5, len = 5;
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(wav_info(name, &ch, &rate, &depth, &len), 0); }), expected);
  EXPECT_EQ(ch + rate + depth + len, 0);
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(mat_wav_read(name), nullptr); }), expected);
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(imat_wav_read(name), nullptr); }), expected);
  owned_mat m{mat_new_zeros(1, 1)};
  EXPECT_EQ(capture_stdout([&] { mat_wav_write(name, m.get(), 8000, 16); }), expected);
}

// Depths past 32 (and below 1) would shift by negative counts: refused with
// a warning, and nothing is written, not even an empty file.
TEST(WavWrite, InvalidDepthWritesNothing)
{
  ScratchDir dir;
  owned_mat m{mat_new_zeros(1, 4)};
  owned_imat im{imat_new_zeros(1, 4)};
  for (int depth : {33, 40, 0, -1}) {
    // Adding 10 keeps the number in the name positive, -1 giving d9. Each depth has its own name,
    // so a file left by one can't make the check for another fail.
    const std::string path = dir.file("d" + std::to_string(depth + 10) + ".wav");
    std::string err = capture_stderr([&] { mat_wav_write(path.c_str(), m.get(), 8000, depth); });
    EXPECT_EQ(err, kWarning + "Invalid format file: invalid number of bits per sample\n\n") << depth;
    err = capture_stderr([&] { imat_wav_write(path.c_str(), im.get(), 8000, depth); });
    EXPECT_EQ(err, kWarning + "Invalid format file: invalid number of bits per sample\n\n") << depth;
    EXPECT_EQ(access(path.c_str(), F_OK), -1) << depth;
  }
}

// Data cut short: the missing bytes read as 0 (-128 at 8 bits) after one
// warning, however many are missing.
TEST(WavRead, ShortDataWarnsOnceAndReadsZeros)
{
  ScratchDir dir;
  for (int depth : {16, 8}) {
    Header h;
    h.depth = static_cast<uint32_t>(depth);
    // Announces 1000 frames at either depth. The shortfall stays under the limit at which the
    // reader cuts the width down to the frames present, so all 1000 columns are returned.
    h.data_size = 1000u * static_cast<uint32_t>(depth / 8);
    const bytes data = {0x11, 0x22, 0x33, 0x44, 0x55};  // two and a half 16-bit frames
    const std::string path = write_wav(dir, "short.wav", h, data);
    imat m = nullptr;
    const std::string err = capture_stderr([&] { m = imat_wav_read(path.c_str()); });
    EXPECT_EQ(err, kWarning + "unexpected end of file\n\n") << depth;
    ASSERT_EQ(imat_width(m), 1000);
    if (depth == 16) {
      const int want[4] = {0x2211, 0x4433, 0x55, 0};
      for (int i = 0; i < 4; i++) EXPECT_EQ(m[0][i], want[i]) << i;
    } else {
      EXPECT_EQ(m[0][4], 0x55 - 128);
      EXPECT_EQ(m[0][5], -128);
    }
    EXPECT_EQ(m[0][999], depth == 16 ? 0 : -128);
    imat_delete(m);
  }
}

// A data size no file of this length can back (more bytes missing than
// present plus 65536): one warning and the complete frames present, with
// memory for those only; the length reported by wav_info stays the header's,
// capped at INT_MAX.
TEST(WavRead, DataSizesFarBeyondTheFileReadTheFramesPresent)
{
  ScratchDir dir;
  const bytes present = noise(4098, 7);  // 1024 stereo 16-bit frames and 2 bytes
  // length is the data size over the frame size: 0xFFFFFFFF / 4 is 1073741823, and mono 8-bit
  // would exceed an int and is capped. 0xFFFFFFFE / 2 is INT_MAX without capping. In the fourth
  // row 73732 bytes are announced, so 69634 are missing, exactly 4098 + 65536; 4 bytes more pass
  // the limit. In the last row one frame takes 65535 * 4 = 262140 bytes, so none is complete.
  struct Case {
    uint32_t channels, depth, data_size;
    int length, frames;
  } cases[] = {
      {2, 16, 0xFFFFFFFFu, 1073741823, 1024},
      {1, 8, 0xFFFFFFFFu, INT_MAX, 4098},
      {1, 16, 0xFFFFFFFEu, INT_MAX, 2049},
      {2, 16, 2 * 4098 + 65536, 18433, 18433},      // the largest shortfall still read
      {2, 16, 2 * 4098 + 65536 + 4, 18434, 1024},   // one frame more: frames present
      {65535, 32, 0xFFFFFFFFu, 16384, 0},
  };
  for (const Case &c : cases) {
    Header h;
    h.channels = c.channels;
    h.depth = c.depth;
    h.data_size = c.data_size;
    const std::string path = write_wav(dir, "huge.wav", h, present);
    int ch, rate, depth, len;
    EXPECT_EQ(wav_info(path.c_str(), &ch, &rate, &depth, &len), 1);
    EXPECT_EQ(len, c.length) << c.data_size;
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = mat_wav_read(path.c_str()); });
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(mat_height(m), static_cast<int>(c.channels));
    EXPECT_EQ(mat_width(m), c.frames) << c.data_size;
    const std::string expected =
        c.frames == c.length ? kWarning + "unexpected end of file\n\n"
                             : kWarning + "WAV: the data chunk announces " + std::to_string(c.length) +
                                   " frames, the file holds " + std::to_string(c.frames) + "\n\n";
    EXPECT_EQ(err, expected) << c.data_size;
    const bytes f = read_file(path);
    // 1024 is the number of complete stereo 16-bit frames in the file. Past it the 18433-frame
    // case is padding, where sample_by_hand would index beyond the file's bytes.
    const int shown = std::min(c.frames, 1024);
    for (int i = 0; i < shown; i++)
      for (int j = 0; j < std::min(static_cast<int>(c.channels), 2); j++)
        if (m[j][i] != sample_by_hand(f, static_cast<int>(c.channels), static_cast<int>(c.depth), i, j)) {
          ADD_FAILURE() << "frame " << i << " channel " << j;
          i = shown;
          break;
        }
    mat_delete(m);
  }
}

// Seconds of 44.1 kHz stereo at 16 and 24 bits, and lengths around the
// reader's first 64 KiB block: every sample against the bytes read by hand,
// and written back byte for byte.
TEST(WavRead, LongSoundsMatchAPlainWalkOverTheFile)
{
  ScratchDir dir;
  // 32768 mono 16-bit frames are exactly 65536 data bytes, and the next case goes one frame over.
  // Three channels of 32 bits make 12-byte frames: 5461 of them take 65532 bytes, so the last
  // frame straddles the 65536-byte mark of the data.
  struct Case {
    int channels, depth, frames;
  } cases[] = {{2, 16, 5 * 44100}, {2, 24, 2 * 44100}, {1, 16, 32768}, {1, 16, 32769}, {1, 8, 65537}, {3, 32, 5462}};
  for (const Case &c : cases) {
    Header h;
    h.channels = static_cast<uint32_t>(c.channels);
    h.rate = 44100;
    h.depth = static_cast<uint32_t>(c.depth);
    const size_t n = static_cast<size_t>(c.frames) * c.channels * ((c.depth + 7) / 8);
    h.data_size = static_cast<uint32_t>(n);
    // Random bytes can be written back unchanged because these depths fill their containers and
    // leave no padding bits.
    const std::string path = write_wav(dir, "long.wav", h, noise(n, static_cast<unsigned>(c.frames)));
    const bytes f = read_file(path);
    owned_mat m{mat_wav_read(path.c_str())};
    ASSERT_EQ(mat_height(m.get()), c.channels);
    ASSERT_EQ(mat_width(m.get()), c.frames);
    long bad = 0;
    for (int i = 0; i < c.frames; i++)
      for (int j = 0; j < c.channels; j++) bad += m.get()[j][i] != sample_by_hand(f, c.channels, c.depth, i, j);
    EXPECT_EQ(bad, 0) << c.frames << " frames at " << c.depth << " bits";
    const std::string back = dir.file("back.wav");
    mat_wav_write(back.c_str(), m.get(), 44100, c.depth);
    EXPECT_TRUE(read_file(back) == f) << c.frames << " frames at " << c.depth << " bits";
    owned_imat im{imat_wav_read(path.c_str())};
    imat_wav_write(back.c_str(), im.get(), 44100, c.depth);
    EXPECT_TRUE(read_file(back) == f) << c.frames << " frames at " << c.depth << " bits";
  }
}

TEST(WavRead, FilesWrittenBySox)
{
  struct Case {
    const char *name;
    int channels, rate, depth;
  } cases[] = {{"sox_mono16.wav", 1, 8000, 16}, {"sox_stereo16.wav", 2, 44100, 16},
               {"sox_stereo8.wav", 2, 11025, 8}, {"sox_stereo24.wav", 2, 48000, 24}};
  for (const Case &c : cases) {
    const std::string path = fixture(c.name);
    int ch, rate, depth, len;
    EXPECT_EQ(wav_info(path.c_str(), &ch, &rate, &depth, &len), 1);
    EXPECT_EQ(ch, c.channels) << c.name;
    EXPECT_EQ(rate, c.rate) << c.name;
    EXPECT_EQ(depth, c.depth) << c.name;
    EXPECT_EQ(len, 64) << c.name;
    owned_imat m{imat_wav_read(path.c_str())};
    ASSERT_EQ(imat_height(m.get()), c.channels) << c.name;
    ASSERT_EQ(imat_width(m.get()), 64) << c.name;
    for (int i = 0; i < 64; i++)
      for (int j = 0; j < c.channels; j++)
        ASSERT_EQ(m.get()[j][i], fixture_sample(i, j, c.depth)) << c.name << " frame " << i << " channel " << j;
  }
  // sox's default header for 24 bits is the extensible format, which this
  // reader does not take.
  mat m = nullptr;
  const std::string err = capture_stderr([&] { m = mat_wav_read(fixture("sox_stereo24_extensible.wav").c_str()); });
  EXPECT_EQ(err, kWarning + "WAV: unsupported compressed file\n\n");
  EXPECT_EQ(mat_height(m), 0);
  mat_delete(m);
}

TEST(WavReadDeathTest, ReadOnlyFileIsRead)
{
  ScratchDir dir;
  Header h;
  h.data_size = 2;
  const std::string path = write_wav(dir, "ro.wav", h, bytes{7, 0});
  chmod(path.c_str(), 0444);
  // For root the mode 0444 blocks nothing, so the test means something only if the child can give
  // up that right first.
  if (!can_drop_write_rights()) GTEST_SKIP() << "running as root without the right to change user";
  // Runs in the child process of EXPECT_EXIT, so giving up write rights there does not touch the
  // rest of the tests.
  auto child = [&] {
        drop_write_rights();
        int ch, rate, depth, len;
        mat m = mat_wav_read(path.c_str());
        const bool ok = wav_info(path.c_str(), &ch, &rate, &depth, &len) == 1 && len == 1 && m &&
                        mat_width(m) == 1 && m[0][0] == 7;
        // _exit does not flush stdio buffers, so pending output would be lost without this.
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// Our files as sox sees them, when sox is installed: the header fields and
// the samples.
TEST(WavWrite, SoxReadsOurFiles)
{
  if (!have_tool("soxi") || !have_tool("sox")) GTEST_SKIP() << "sox not installed";
  ScratchDir dir;
  owned_mat m{mat_new(2, 1000)};
  for (int i = 0; i < 1000; i++) {
    m.get()[0][i] = 1000.0 * std::sin(i / 10.0);
    m.get()[1][i] = -3 * i;
  }
  const std::string path = dir.file("ours.wav");
  mat_wav_write(path.c_str(), m.get(), 22050, 16);
  // Sends the output of soxi through a file, because std::system returns only an exit status. The
  // result keeps the newline, which the comparisons include.
  auto soxi = [&](const char *flag) {
    const std::string out = dir.file("soxi.txt");
    EXPECT_EQ(std::system(("soxi " + std::string(flag) + " '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
    const bytes b = read_file(out);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(soxi("-c"), "2\n");
  EXPECT_EQ(soxi("-r"), "22050\n");
  EXPECT_EQ(soxi("-b"), "16\n");
  EXPECT_EQ(soxi("-s"), "1000\n");
  const std::string raw = dir.file("ours.raw");
  // Asking for the same 16-bit little-endian coding without a header means the raw file has to
  // equal our bytes from offset 44 on.
  ASSERT_EQ(std::system(("sox '" + path + "' -t raw -e signed-integer -b 16 -L '" + raw + "' 2>/dev/null").c_str()), 0);
  const bytes f = read_file(path);
  EXPECT_TRUE(read_file(raw) == bytes(f.begin() + 44, f.end()));
}

}  // namespace

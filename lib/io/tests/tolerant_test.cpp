// The tolerant WAV and PGM readers: files written by sox, netpbm and
// ImageMagick (committed fixtures and, at real sizes, files the tools write
// during the test), extensible headers laid out as ffmpeg writes them, the
// chunk walk, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_support.hpp"

namespace {

// Little-endian fields and RIFF chunks.
bytes le(std::uint64_t v, int n)
{
  // Emits the n lowest bytes of v, low byte first, so le(0x8000, 2) gives 00 80. n may be at most
  // 8, because a shift by 64 or more is undefined.
  bytes b;
  for (int i = 0; i < n; i++) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  return b;
}
// The default for announced, 0xFFFFFFFE, is a marker meaning the real body size, which leaves
// 0xFFFFFFFF free to be announced as a streaming size. An explicitly announced size also
// suppresses the pad byte, so an odd body then ends the chunk unpadded.
bytes chunk(const char *id, const bytes &body, std::uint32_t announced = 0xFFFFFFFFu - 1)
{
  // id must supply four characters, hence the trailing space in "fmt ". The size field counts the
  // body alone, without the header or the pad byte: a body of 3 bytes announces 3 and takes 12
  // bytes in the file.
  bytes c = as_bytes(std::string(id, 4)) + le(announced == 0xFFFFFFFFu - 1 ? body.size() : announced, 4) + body;
  if (body.size() % 2 && announced == 0xFFFFFFFFu - 1) c.push_back(0);  // the pad byte
  return c;
}
bytes riff(const bytes &chunks) { return as_bytes("RIFF") + le(4 + chunks.size(), 4) + as_bytes("WAVE") + chunks; }

// A format chunk body: plain (16 bytes) or extensible (40 bytes, sub-format
// code sub, valid bits, channel mask) as ffmpeg writes for more than 16 bits.
bytes fmt_body(int format, int channels, int rate, int bits, int sub = 0, int valid = 0)
{
  const int block = channels * ((bits + 7) / 8);
  bytes b = le(static_cast<std::uint64_t>(format), 2) + le(static_cast<std::uint64_t>(channels), 2) +
            le(static_cast<std::uint64_t>(rate), 4) + le(static_cast<std::uint64_t>(rate * block), 4) +
            le(static_cast<std::uint64_t>(block), 2) + le(static_cast<std::uint64_t>(bits), 2);
  // The extension adds 24 bytes to the first 16. The 22 counts what follows the size field: valid
  // bits at offset 18, channel mask at 20, sub-format code at 24 and the fixed GUID tail from 26
  // to 39. The mask is 3 whatever the channel count.
  if (format == 0xFFFE) {
    const bytes guid_tail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b = b + le(22, 2) + le(static_cast<std::uint64_t>(valid), 2) + le(3, 4) + le(static_cast<std::uint64_t>(sub), 2) + guid_tail;
  }
  return b;
}

// ffmpeg's LIST chunk: INFO with an ISFT string of odd length, so a pad byte.
bytes ffmpeg_list() { return chunk("LIST", as_bytes("INFO") + chunk("ISFT", as_bytes(std::string("Lavf60.16.100\0", 14)))); }

struct WavInfo {
  int channels, rate, depth, length, format;
};
// Reads the header through wav_info_tolerant, which must return 1. The check is EXPECT, so after a
// failure the caller still runs its own comparisons on the returned fields.
WavInfo info_of(const std::string &path)
{
  WavInfo w{};
  EXPECT_EQ(wav_info_tolerant(path.c_str(), &w.channels, &w.rate, &w.depth, &w.length, &w.format), 1);
  return w;
}

TEST(WavReadTolerant, FilesWrittenBySox)
{
  struct Case {
    const char *name;
    int channels, rate, depth;
  } cases[] = {{"sox_mono16.wav", 1, 8000, 16},           {"sox_stereo16.wav", 2, 44100, 16},
               {"sox_stereo8.wav", 2, 11025, 8},          {"sox_stereo24.wav", 2, 48000, 24},
               {"sox_stereo24_extensible.wav", 2, 48000, 24}, {"sox_3ch16_extensible.wav", 3, 16000, 16}};
  for (const Case &c : cases) {
    const std::string path = fixture(c.name);
    const WavInfo w = info_of(path);
    EXPECT_EQ(w.channels, c.channels) << c.name;
    EXPECT_EQ(w.rate, c.rate) << c.name;
    EXPECT_EQ(w.depth, c.depth) << c.name;
    EXPECT_EQ(w.length, 64) << c.name;
    // The extensible fixtures also report 1: the format handed back is the sub-format code, not
    // the 0xFFFE in the header.
    EXPECT_EQ(w.format, 1) << c.name;
    owned_imat m{imat_wav_read_tolerant(path.c_str())};
    owned_mat d{mat_wav_read_tolerant(path.c_str())};
    ASSERT_EQ(imat_height(m.get()), c.channels) << c.name;
    ASSERT_EQ(imat_width(m.get()), 64) << c.name;
    ASSERT_EQ(mat_width(d.get()), 64) << c.name;
    for (int i = 0; i < 64; i++)
      for (int j = 0; j < c.channels; j++) {
        ASSERT_EQ(m.get()[j][i], fixture_sample(i, j, c.depth)) << c.name << " frame " << i << " channel " << j;
        // The double reader returns the same unscaled integers as the int reader, not values
        // brought into -1 to 1.
        ASSERT_EQ(d.get()[j][i], fixture_sample(i, j, c.depth)) << c.name << " frame " << i << " channel " << j;
      }
  }
}

// sox's float file has an 18-byte format chunk and a fact chunk; the samples
// are the 16-bit fixture's divided by 32768, exact in float.
TEST(WavReadTolerant, FloatFileWrittenBySox)
{
  const std::string path = fixture("sox_mono_float32.wav");
  const WavInfo w = info_of(path);
  EXPECT_EQ(w.format, 3);
  EXPECT_EQ(w.depth, 32);
  EXPECT_EQ(w.length, 64);
  owned_mat m{mat_wav_read_tolerant(path.c_str())};
  ASSERT_EQ(mat_width(m.get()), 64);
  // A 16-bit integer fits the 24-bit significand of a float and dividing by a power of two only
  // changes the exponent, so exact equality is the right test here.
  for (int i = 0; i < 64; i++) ASSERT_EQ(m.get()[0][i], fixture_sample(i, 0, 16) / 32768.0) << i;
  imat im = nullptr;
  // The int reader refuses float samples: it warns and gives a matrix of height 0. The lambda
  // stores a plain pointer so that ownership can pass to hold once the capture is over.
  const std::string err = capture_stderr([&] { im = imat_wav_read_tolerant(path.c_str()); });
  owned_imat hold{im};
  EXPECT_EQ(imat_height(im), 0);
  EXPECT_NE(err.find("float samples"), std::string::npos) << err;
}

// Headers and chunk orders as other writers produce them, with the samples
// each must give.
TEST(WavReadTolerant, ChunkWalkAndExtensibleHeaders)
{
  ScratchDir dir;
  const bytes s16 = le(0x8000, 2) + le(0x7FFF, 2) + le(0x0001, 2) + le(0xFFFF, 2);  // -32768, 32767, 1, -1
  std::vector<int> v16 = {-32768, 32767, 1, -1};
  // 24 valid bits in 32-bit containers: the low byte is padding.
  const bytes s32 = le(0x80000000u, 4) + le(0x7FFFFF00u, 4) + le(0x00000100u, 4) + le(0xFFFFFF00u, 4);
  std::vector<int> v24 = {-8388608, 8388607, 1, -1};
  // 1.0 / 3 has no finite binary form, so it comes back equal only if the full 64 bits survive; a
  // detour through float would change it.
  double x[4] = {-1.0, 0.5, 1.0 / 3, -0.0078125};
  bytes f64;
  for (double v : x) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    f64 = f64 + le(u, 8);
  }
  // want is planar while the file is interleaved: the stereo double case stores x[0] x[1] x[2]
  // x[3], so channel 0 expects x[0], x[2] and channel 1 x[1], x[3]. In the junk case the 3-byte
  // body carries a pad byte, and a walk that ignored it would look for fmt one byte early. The
  // streaming case holds 9 data bytes, which is four 16-bit frames and one byte to drop.
  struct Case {
    const char *what;
    bytes file;
    int channels, depth, format;
    std::vector<double> want;  // channel 0 then channel 1 when stereo
  } cases[] = {
      {"ffmpeg extensible 24-in-32 with LIST before data",
       riff(chunk("fmt ", fmt_body(0xFFFE, 1, 48000, 32, 1, 24)) + ffmpeg_list() + chunk("data", s32)), 1, 24, 1,
       {v24.begin(), v24.end()}},
      {"ffmpeg extensible double stereo",
       riff(chunk("fmt ", fmt_body(0xFFFE, 2, 44100, 64, 3, 64)) + ffmpeg_list() + chunk("data", f64)), 2, 64, 3,
       {x[0], x[2], x[1], x[3]}},
      {"odd chunk before fmt, fact between fmt and data",
       riff(chunk("junk", bytes{1, 2, 3}) + chunk("fmt ", fmt_body(1, 2, 8000, 16)) + chunk("fact", le(2, 4)) +
            chunk("data", s16)),
       2, 16, 1, {-32768, 1, 32767, -1}},
      {"format chunk of 18 bytes (cbSize 0)",
       riff(chunk("fmt ", fmt_body(1, 1, 8000, 16) + le(0, 2)) + chunk("data", s16)), 1, 16, 1,
       {v16.begin(), v16.end()}},
      {"streaming data size 0xFFFFFFFF, a partial last frame",
       riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", s16 + bytes{9}, 0xFFFFFFFFu)), 1, 16, 1,
       {v16.begin(), v16.end()}},
      {"data size past the file, chunks after the data",
       riff(chunk("fmt ", fmt_body(1, 2, 8000, 16)) + chunk("data", s16, 1000)), 2, 16, 1, {-32768, 1, 32767, -1}},
  };
  for (const Case &c : cases) {
    const std::string path = write_bytes(dir, "t.wav", c.file);
    const WavInfo w = info_of(path);
    EXPECT_EQ(w.channels, c.channels) << c.what;
    EXPECT_EQ(w.depth, c.depth) << c.what;
    EXPECT_EQ(w.format, c.format) << c.what;
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = mat_wav_read_tolerant(path.c_str()); });
    owned_mat hold{m};
    EXPECT_EQ(err, "") << c.what;
    const int frames = static_cast<int>(c.want.size()) / c.channels;
    EXPECT_EQ(w.length, frames) << c.what;
    ASSERT_EQ(mat_height(m), c.channels) << c.what;
    ASSERT_EQ(mat_width(m), frames) << c.what;
    for (int j = 0; j < c.channels; j++)
      for (int i = 0; i < frames; i++) EXPECT_EQ(m[j][i], c.want[static_cast<size_t>(j * frames + i)]) << c.what;
  }
}

TEST(WavReadTolerant, Refusals)
{
  ScratchDir dir;
  const bytes s16 = le(1, 2) + le(2, 2);
  bytes bad_guid = fmt_body(0xFFFE, 1, 8000, 16, 1, 16);
  // Byte 30 of the body is the fifth of the 14 GUID tail bytes, 0x10. Flipping its lowest bit
  // leaves the sub-format code at offset 24 valid, so the refusal can come only from the tail.
  bad_guid[30] ^= 1;
  const bytes ext = fmt_body(0xFFFE, 1, 8000, 16, 1, 16), short_ext(ext.begin(), ext.begin() + 30);
  // The RIFF header takes 12 bytes and the chunk header 8, so a cut at 30 leaves 10 of the 16
  // announced format bytes.
  const bytes plain = riff(chunk("fmt ", fmt_body(1, 1, 8000, 16))), cut(plain.begin(), plain.begin() + 30);
  struct Case {
    const char *what;
    bytes file;
    const char *warning;
  } cases[] = {
      {"not RIFF", as_bytes("RIFX") + le(4, 4) + as_bytes("WAVE"), "not a wav file"},
      {"no data chunk", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + ffmpeg_list()), "no data chunk"},
      {"data before fmt", riff(chunk("data", s16) + chunk("fmt ", fmt_body(1, 1, 8000, 16))),
       "data chunk before the format chunk"},
      {"ADPCM", riff(chunk("fmt ", fmt_body(2, 1, 8000, 4)) + chunk("data", s16)), "unsupported compressed file"},
      {"extensible ADPCM", riff(chunk("fmt ", fmt_body(0xFFFE, 1, 8000, 16, 2, 16)) + chunk("data", s16)),
       "unsupported compressed file"},
      {"unknown sub-format GUID", riff(chunk("fmt ", bad_guid) + chunk("data", s16)), "unknown extensible sub-format"},
      {"short extensible chunk", riff(chunk("fmt ", short_ext) + chunk("data", s16)), "shorter than 40 bytes"},
      {"no channels", riff(chunk("fmt ", fmt_body(1, 0, 8000, 16)) + chunk("data", s16)), "invalid number of channels"},
      {"float of 24 bits", riff(chunk("fmt ", fmt_body(3, 1, 8000, 24)) + chunk("data", s16)),
       "invalid number of bits per sample"},
      {"file ends in the format chunk", cut, "file ends inside the format chunk"},
  };
  for (const Case &c : cases) {
    const std::string path = write_bytes(dir, "bad.wav", c.file);
    for (int as_int = 0; as_int < 2; as_int++) {
      int h = -1;
      const std::string err = capture_stderr([&] {
        if (as_int) {
          imat m = imat_wav_read_tolerant(path.c_str());
          h = imat_height(m);
          imat_delete(m);
        } else {
          mat m = mat_wav_read_tolerant(path.c_str());
          h = mat_height(m);
          mat_delete(m);
        }
      });
      EXPECT_EQ(h, 0) << c.what;
      EXPECT_NE(err.find(c.warning), std::string::npos) << c.what << ": " << err;
    }
  }
  // A file that can't be opened is handled apart from a bad one: the result is null and the
  // message goes to standard output, not standard error.
  std::string out = capture_stdout([&] { EXPECT_EQ(mat_wav_read_tolerant(dir.file("none.wav").c_str()), nullptr); });
  EXPECT_NE(out.find("Unable to open file"), std::string::npos);
}

// 300000 stereo frames at 24 bits, sox's extensible default (several MiB,
// far past the reader's first 64 KiB block), against the formula.
TEST(WavReadTolerant, LargeExtensibleFileBySox)
{
  if (!have_tool("sox")) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  const int frames = 300000;
  bytes raw;
  raw.reserve(6 * frames);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < 2; c++)
      for (int k = 0; k < 3; k++) raw.push_back(static_cast<unsigned char>(fixture_sample(i, c, 24) >> (8 * k)));
  const std::string in = write_bytes(dir, "big.raw", raw), out = dir.file("big.wav");
  // -D turns off dithering, so sox does not alter sample values and the comparison can be exact.
  ASSERT_EQ(std::system(("sox -D -t raw -r 48000 -e signed-integer -b 24 -c 2 -L '" + in + "' '" + out + "'").c_str()), 0);
  const WavInfo w = info_of(out);
  EXPECT_EQ(w.length, frames);
  owned_imat m{imat_wav_read_tolerant(out.c_str())};
  ASSERT_EQ(imat_width(m.get()), frames);
  for (int i = 0; i < frames; i++)
    for (int c = 0; c < 2; c++) ASSERT_EQ(m.get()[c][i], fixture_sample(i, c, 24)) << i << " " << c;
}

// Pixel (r, c) of the fixtures (data/make_fixtures.sh).
int pixel8(int r, int c) { return (37 * r + 11 * c + 5 * r * c) % 256; }
// The last pixel, (4, 6), is set to 65535 in place of the formula's 16961, so the maximum itself
// occurs in the raster. Other pixels such as (1, 1), 3051 or 0x0BEB, have two different nonzero
// bytes and would expose swapped bytes.
int pixel16(int r, int c) { return r == 4 && c == 6 ? 65535 : (1000 * r + 2039 * c + 5 * r * c * c + 7) % 65536; }

// Serves mat and imat alike, since both are indexed by row and carry their lengths in the header
// found by Vec_header_of. Only the width of row 0 is checked. A failed ASSERT leaves just this
// function, so the calling loop goes on with its next case.
template <class M> void expect_image(M m, int h, int w, int (*px)(int, int), const std::string &what)
{
  ASSERT_NE(m, nullptr) << what;
  ASSERT_EQ(Vec_header_of(m)->length, h) << what;
  ASSERT_EQ(Vec_header_of(m[0])->length, w) << what;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) ASSERT_EQ(m[r][c], px(r, c)) << what << " at " << r << ", " << c;
}

TEST(PgmReadTolerant, FilesWrittenByNetpbmAndImageMagick)
{
  struct Case {
    const char *name;
    int maxval;
  } cases[] = {{"netpbm_7x5.pgm", 255},          {"imagemagick_7x5_comment.pgm", 255},
               {"netpbm_7x5_plain.pgm", 255},    {"imagemagick_7x5_plain.pgm", 255},
               {"netpbm_7x5_16bit.pgm", 65535},  {"netpbm_7x5_16bit_plain.pgm", 65535},
               {"imagemagick_7x5_16bit.pgm", 65535}};
  for (const Case &c : cases) {
    int maxval = -1;
    owned_mat m{mat_pgm_read_tolerant(fixture(c.name).c_str(), &maxval)};
    owned_imat im{imat_pgm_read_tolerant(fixture(c.name).c_str(), nullptr)};
    EXPECT_EQ(maxval, c.maxval) << c.name;
    expect_image(m.get(), 5, 7, c.maxval > 255 ? pixel16 : pixel8, c.name);
    expect_image(im.get(), 5, 7, c.maxval > 255 ? pixel16 : pixel8, c.name);
  }
}

int counted(int r, int c) { return 3 * r + c + 1; }
// Runs 301, 601 and so on to 1801, stored high byte first: 301 is 01 2D. The last value stays
// below the file's maxval of 2000.
int counted16(int r, int c) { return 300 * (3 * r + c + 1) + 1; }

TEST(PgmReadTolerant, CommentsAnywhereAndShortRasters)
{
  ScratchDir dir;
  // In the P5 cases the raster starts right after the single newline that ends the maxval, so
  // skipping more whitespace or a comment there could eat samples.
  struct Case {
    const char *what;
    std::string file;
    int (*px)(int, int);
    int maxval;
  } cases[] = {
      {"P2, comments before every number and in the raster",
       "P2# a\n# b\n3 # c\n\n2\r\n#d\n 9 # e\n1 2 3\n# f\n4 5 6\n", counted, 9},
      {"P5, comments between the header numbers", "P5\n#one\n#two\n3#three\n2 #four\n9\n\x01\x02\x03\x04\x05\x06",
       counted, 9},
      {"P5 16-bit, CR LF line ends",
       std::string("P5\r\n3 2\r\n# c\r\n2000\n") +
           std::string("\x01\x2d\x02\x59\x03\x85\x04\xb1\x05\xdd\x07\x09", 12),
       counted16, 2000},
  };
  for (const Case &c : cases) {
    const std::string path = dir.write("c.pgm", c.file);
    int maxval = 0;
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = mat_pgm_read_tolerant(path.c_str(), &maxval); });
    owned_mat hold{m};
    EXPECT_EQ(err, "") << c.what;
    EXPECT_EQ(maxval, c.maxval) << c.what;
    expect_image(m, 2, 3, c.px, c.what);
  }
  // A raster that stops early: the missing samples are -1, with one warning.
  for (const std::string &file : {std::string("P2 3 2 9 1 2 3 4"), std::string("P5 3 2 255\n\x01\x02\x03\x04"),
                                  std::string("P5 3 2 65535\n\x00\x01\x00\x02\x00\x03\x00\x04\x00", 22)}) {
    // These files hold only 4 of 6 samples, so row 0 is complete and row 1 has one value. The
    // 16-bit file needs its length of 22 spelled out because of the zero bytes: 13 of header and 9
    // of raster, the ninth being half a sample that must not count.
    const std::string path = dir.write("s.pgm", file);
    imat m = nullptr;
    const std::string err = capture_stderr([&] { m = imat_pgm_read_tolerant(path.c_str(), nullptr); });
    owned_imat hold{m};
    ASSERT_EQ(imat_height(m), 2) << file;
    EXPECT_EQ(m[1][0], 4) << file;
    EXPECT_EQ(m[1][1], -1) << file;
    EXPECT_EQ(m[1][2], -1) << file;
    EXPECT_NE(err.find("raster ends before 3x2"), std::string::npos) << err;
  }
}

TEST(PgmReadTolerant, Refusals)
{
  ScratchDir dir;
  // The size cases include a number too big for an int, and maxval is tried just outside its range
  // at 0 and 65536. The 30000 x 30000 files announce 900 million pixels with a few bytes behind
  // them, and must be refused by comparing the size with the file.
  struct Case {
    std::string file, warning;
  } cases[] = {
      {"P6 3 2 255\n123456789012345678", "not a P2 or P5 greymap"},
      {"P1 3 2 101010", "not a P2 or P5 greymap"},
      {"GIF89a", "not a P2 or P5 greymap"},
      {"P5 0 2 255\n", "size missing or not positive"},
      {"P5 3 x 255\n", "size missing or not positive"},
      {"P5 99999999999 2 255\n", "size missing or not positive"},
      {"P5 3 2 0\n123456", "Invalid maximum number"},
      {"P5 3 2 65536\n123456", "Invalid maximum number"},
      {"P5 3 2\n", "Invalid maximum number"},
      {"P5 30000 30000 255\n123456", "larger than the file"},
      {"P2 30000 30000 255\n1 2 3", "larger than the file"},
      {"P2 3 2 9\n1 2 x 4 5 6", "stray character"},
  };
  for (const Case &c : cases) {
    const std::string path = dir.write("bad.pgm", c.file);
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = mat_pgm_read_tolerant(path.c_str(), nullptr); });
    owned_mat hold{m};
    // The stray character sits in the raster, after a header that is fine, so the height is left
    // unchecked there and only the warning counts.
    if (c.warning != "stray character") {
      EXPECT_EQ(mat_height(m), 0) << c.file;
    }
    EXPECT_NE(err.find(c.warning), std::string::npos) << c.file << ": " << err;
  }
  std::string out = capture_stdout([&] { EXPECT_EQ(imat_pgm_read_tolerant(dir.file("none.pgm").c_str(), nullptr), nullptr); });
  EXPECT_NE(out.find("Unable to open file"), std::string::npos);
}

// 512 x 512 at 16 bits, binary and ASCII, written by netpbm during the test:
// far past the reader's first 64 KiB block.
TEST(PgmReadTolerant, LargeImagesByNetpbm)
{
  if (!have_tool("rawtopgm") || !have_tool("pamtopnm")) GTEST_SKIP() << "netpbm is not installed";
  ScratchDir dir;
  const int n = 512;
  // Values pass 255 early in the first row, at c = 2 with 262, so both bytes of a sample matter.
  auto px = [](int r, int c) { return (r * 977 + c * 131 + r * c) % 65536; };
  std::string raw;
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      // PGM stores 16-bit samples high byte first, and rawtopgm -bpp 2 reads them so: 262 goes in
      // as 01 06.
      raw.push_back(static_cast<char>(px(r, c) >> 8));
      raw.push_back(static_cast<char>(px(r, c) & 255));
    }
  const std::string in = dir.write("big.raw", raw), p5 = dir.file("big.pgm"), p2 = dir.file("big_plain.pgm");
  ASSERT_EQ(std::system(("rawtopgm -bpp 2 -maxval 65535 512 512 '" + in + "' > '" + p5 + "'").c_str()), 0);
  ASSERT_EQ(std::system(("pamtopnm -plain '" + p5 + "' > '" + p2 + "'").c_str()), 0);
  for (const std::string &path : {p5, p2}) {
    owned_imat m{imat_pgm_read_tolerant(path.c_str(), nullptr)};
    ASSERT_EQ(imat_height(m.get()), n);
    ASSERT_EQ(imat_width(m.get()), n);
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++) ASSERT_EQ(m.get()[r][c], px(r, c)) << path << " " << r << ", " << c;
  }
}

}  // namespace

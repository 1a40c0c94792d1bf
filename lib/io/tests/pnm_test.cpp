// Greymap files: the header reader's steps and warnings, the one-comment
// rule, rasters read byte for byte (against a plain walk over the file at
// 512 x 512 and around the reader's 64 KiB block), the writers' exact layout,
// rounding and clamping, files made by netpbm and ImageMagick, sizes announced
// beyond the file, and read-only inputs.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cmath>
#include <string>
#include <utility>
#include <sys/wait.h>

#include "file_support.hpp"

namespace {

const std::string kWarning = "## ZX Warning : io.cpp:80 ##  ";

bytes ramp(size_t n, unsigned seed = 1)
{
  bytes b(n);
  unsigned s = seed;
  for (auto &x : b) x = static_cast<unsigned char>((s = s * 1664525u + 1013904223u) >> 24);
  return b;
}

// The raster of a P5 file read by hand: skip the magic, one comment line and
// three numbers, then one white-space byte.
std::vector<int> raster_by_hand(const bytes &f, int *w, int *h)
{
  size_t i = 2;
  auto blanks = [&] {
    while (i < f.size() && (f[i] == ' ' || f[i] == '\n' || f[i] == '\t' || f[i] == '\r')) i++;
  };
  blanks();
  if (f[i] == '#')
    while (f[i++] != '\n') {}
  int v[3] = {0, 0, 0};
  for (int &x : v) {
    blanks();
    while (f[i] >= '0' && f[i] <= '9') x = 10 * x + (f[i++] - '0');
  }
  i++;
  *w = v[0];
  *h = v[1];
  return std::vector<int>(f.begin() + static_cast<long>(i), f.end());
}

void expect_matches(mat m, const std::vector<int> &px, int w, int h)
{
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(mat_height(m), h);
  ASSERT_EQ(mat_width(m), w);
  size_t k = 0;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++, k++) {
      const int want = k < px.size() ? px[k] : -1;
      if (m[i][j] != want) {
        ADD_FAILURE() << "pixel (" << i << ", " << j << ") " << m[i][j] << " != " << want;
        return;
      }
    }
}

struct HeaderCase {
  std::string text;
  int valid;
  char type;
  int width, height, maxval;
  std::string comment, warning;
  std::string reader_warning = "";  // from the readers only, when not the header's
  bool raster = true;               // 64 bytes follow the text
};

// Names the case by its header text, so test names stay the same between runs.
void PrintTo(const HeaderCase &c, std::ostream *os) { *os << ::testing::PrintToString(c.text); }

class PnmHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PnmHeader, ValuesWarningsAndWhatTheReadersReturn)
{
  const HeaderCase &c = GetParam();
  ScratchDir dir;
  const std::string path = write_bytes(dir, "h.pnm", as_bytes(c.text) + (c.raster ? ramp(64) : bytes{}));
  char type = 'x', comment[64];
  int w = -1, h = -1, maxval = -1, ok = -1;
  std::string err = capture_stderr([&] { ok = pnm_info(path.c_str(), &type, &w, &h, &maxval, comment, 64); });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(w, c.width);
  EXPECT_EQ(h, c.height);
  EXPECT_EQ(maxval, c.maxval);
  EXPECT_EQ(std::string(comment), c.comment);
  EXPECT_EQ(err, c.warning.empty() ? "" : kWarning + c.warning + "\n");
  char t = 'x';
  err = capture_stderr([&] { t = pnm_type(path.c_str()); });
  EXPECT_EQ(t, c.type);
  EXPECT_EQ(err, c.warning.empty() ? "" : kWarning + c.warning + "\n");
  imat m = nullptr;
  err = capture_stderr([&] { m = imat_pgm_read(path.c_str()); });
  const std::string &rw = c.reader_warning.empty() ? c.warning : c.reader_warning;
  EXPECT_EQ(err, rw.empty() ? "" : kWarning + rw + "\n");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(imat_height(m), c.valid ? c.height : 0);
  EXPECT_EQ(imat_width(m), c.valid ? c.width : 0);
  imat_delete(m);
}

const char kMaxvalWarning[] = "Invalid maximum number in pnm header\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, PnmHeader,
    ::testing::Values(
        HeaderCase{"P5 4 4 255\n", 1, '5', 4, 4, 255, "", ""},
        HeaderCase{"P5\n4 4\n255\n", 1, '5', 4, 4, 255, "", ""},
        HeaderCase{"P5\n# one comment\n4 4\n255\n", 1, '5', 4, 4, 255, " one comment\n", ""},
        HeaderCase{"P5 \t\n#c\n 4\t4 255 ", 1, '5', 4, 4, 255, "c\n", ""},
        // Only one comment line: the second stops the width, all stay 0.
        HeaderCase{"P5\n#a\n#b\n4 4\n255\n", 0, '5', 0, 0, 0, "a\n", kMaxvalWarning},
        HeaderCase{"P7\n4 4\n255\n", 0, '7', 0, 0, 0, "", "Unknown pnm type"},
        HeaderCase{"P0\n4 4\n255\n", 0, '0', 0, 0, 0, "", "Unknown pnm type"},
        HeaderCase{"P", 0, 0, 0, 0, 0, "", "Unknown pnm type", "", false},
        HeaderCase{"Q5\n4 4\n255\n", 0, 0, 0, 0, 0, "", "Invalid format file: not a pnm file\n"},
        HeaderCase{"", 0, 0, 0, 0, 0, "", "Invalid format file: not a pnm file\n", "", false},
        HeaderCase{"P5 4 4 256\n", 0, '5', 4, 4, 256, "", kMaxvalWarning},
        HeaderCase{"P6 4 4 256\n", 0, '6', 4, 4, 256, "", kMaxvalWarning},
        HeaderCase{"P5 4 4 0\n", 0, '5', 4, 4, 0, "", kMaxvalWarning},
        HeaderCase{"P5 4 4 70000\n", 0, '5', 4, 4, 70000, "", kMaxvalWarning},
        HeaderCase{"P5 4 4\n", 0, '5', 4, 4, 0, "", kMaxvalWarning},
        HeaderCase{"P2 4 4 1000\n", 1, '2', 4, 4, 1000, "", ""},
        HeaderCase{"P3 2 3 65535\n", 1, '3', 2, 3, 65535, "", ""},
        HeaderCase{"P1\n3 2\n", 1, '1', 3, 2, 1, "", ""},
        HeaderCase{"P4 8 2\n", 1, '4', 8, 2, 1, "", ""},
        // A sign is not a digit: the height is not read, nor what follows. (Right
        // after the magic number any non-digit is consumed with the comment.)
        HeaderCase{"P5 4 -4 255\n", 0, '5', 4, 0, 0, "", kMaxvalWarning},
        HeaderCase{"P5 -4 4 255\n", 1, '5', 4, 4, 255, "", ""},
        // Numbers past the int range read as INT_MAX.
        HeaderCase{"P5 99999999999 2 255\n", 0, '5', INT_MAX, 2, 255, "", "",
                   "Invalid format file: pnm raster of 2147483647x2 pixels is larger than the file\n"}));

TEST(PnmHeader, CommentIsCutToTheBuffer)
{
  ScratchDir dir;
  const std::string path = write_bytes(dir, "c.pgm", as_bytes("P5\n#0123456789abcdef\n2 1\n255\nAB"));
  struct {
    int size;
    std::string comment;
  } cases[] = {{8, "0123456"}, {17, "0123456789abcdef"}, {18, "0123456789abcdef\n"}, {1, ""}, {100, "0123456789abcdef\n"}};
  for (auto &c : cases) {
    std::string buf(120, '?');
    char type;
    int w, h, maxval;
    EXPECT_EQ(pnm_info(path.c_str(), &type, &w, &h, &maxval, buf.data(), c.size), 1);
    EXPECT_EQ(std::string(buf.c_str()), c.comment) << c.size;
    EXPECT_EQ(buf[static_cast<size_t>(c.size)], '?') << "wrote past the buffer of " << c.size;
    EXPECT_EQ(w * 1000 + h * 100 + maxval, 2355) << c.size;
  }
  char type;
  int w, h, maxval;
  EXPECT_EQ(pnm_info(path.c_str(), &type, &w, &h, &maxval, nullptr, 0), 1);
  EXPECT_EQ(w, 2);
}

TEST(PnmFiles, MissingFileIsReportedOnStandardOutput)
{
  const char *name = "no_such_dir/absent.pgm";
  const std::string expected = "Unable to open file no_such_dir/absent.pgm\n";
  char type = 'x';
  int w = 1, h = 1, maxval = 1;
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(pnm_type(name), 0); }), expected);
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(pnm_info(name, &type, &w, &h, &maxval, nullptr, 0), 0); }), expected);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(mat_pgm_read(name), nullptr); }), expected);
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(imat_pgm_read(name), nullptr); }), expected);
  owned_mat m{mat_new_zeros(1, 1)};
  EXPECT_EQ(capture_stdout([&] { EXPECT_EQ(mat_pgm_write(name, m.get()), 0); }), expected);
}

TEST(PnmWrite, ExactLayoutRoundingAndClamping)
{
  ScratchDir dir;
  owned_mat m{mat_new(2, 3)};
  const double v[6] = {-3.2, 0.49, 0.5, 254.6, 300, 127.5};
  for (int k = 0; k < 6; k++) m.get()[k / 3][k % 3] = v[k];
  const std::string path = dir.file("m.pgm");
  EXPECT_EQ(mat_pgm_write(path.c_str(), m.get()), 1);
  EXPECT_EQ(read_file(path), (as_bytes("P5\n#Generated by libzx\n3 2\n255\n") + bytes{0, 0, 1, 255, 255, 128}));

  // NaN and the infinities; the imat writer keeps the low 8 bits.
  owned_mat s{mat_new(1, 4)};
  const double special[4] = {NAN, INFINITY, -INFINITY, -0.5};
  for (int j = 0; j < 4; j++) s.get()[0][j] = special[j];
  EXPECT_EQ(mat_pgm_write(path.c_str(), s.get()), 1);
  EXPECT_EQ(read_file(path), (as_bytes("P5\n#Generated by libzx\n4 1\n255\n") + bytes{0, 255, 0, 0}));
  owned_imat im{imat_new(1, 5)};
  const int iv[5] = {256, -1, 255, 0, 511};
  for (int j = 0; j < 5; j++) im.get()[0][j] = iv[j];
  EXPECT_EQ(imat_pgm_write(path.c_str(), im.get()), 1);
  EXPECT_EQ(read_file(path), (as_bytes("P5\n#Generated by libzx\n5 1\n255\n") + bytes{0, 255, 255, 0, 255}));
}

// Sizes on both sides of the reader's first 64 KiB block and of its doublings,
// and the 512 x 512 image people use; write, read back, write again.
TEST(PnmRead, MatchesAPlainWalkOverTheFile)
{
  ScratchDir dir;
  for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {256, 256}, {65537, 1}, {257, 256}, {512, 512}, {700, 300}}) {
    const bytes raster = ramp(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<unsigned>(w + h));
    const std::string path = write_bytes(dir, "big.pgm", as_bytes("P5\n# a comment\n" + std::to_string(w) + " " +
                                                           std::to_string(h) + "\n255\n") + raster);
    int fw, fh;
    const std::vector<int> px = raster_by_hand(read_file(path), &fw, &fh);
    ASSERT_EQ(px.size(), raster.size());
    owned_mat m{mat_pgm_read(path.c_str())};
    expect_matches(m.get(), px, fw, fh);
    owned_imat im{imat_pgm_read(path.c_str())};
    owned_mat as_mat{imat_to_mat(im.get())};
    EXPECT_TRUE(mat_eq(as_mat.get(), m.get())) << w << "x" << h;
    const std::string back = dir.file("back.pgm");
    ASSERT_EQ(mat_pgm_write(back.c_str(), m.get()), 1);
    int bw, bh;
    EXPECT_EQ(raster_by_hand(read_file(back), &bw, &bh), px) << w << "x" << h;
    EXPECT_EQ(std::pair(bw, bh), std::pair(w, h));
  }
}

// Bytes are taken as they are: not scaled by maxval, not decoded from text,
// and -1 past the end of the file.
TEST(PnmRead, BytesAsTheyAreAndMinusOnePastTheEnd)
{
  ScratchDir dir;
  std::string path = write_bytes(dir, "t.pgm", as_bytes("P2 3 2 1000\n1 2\n"));
  owned_mat m{mat_pgm_read(path.c_str())};
  expect_matches(m.get(), {'1', ' ', '2', '\n'}, 3, 2);
  path = write_bytes(dir, "s.pgm", as_bytes("P5 4 3 15\n") + bytes{0, 255, 15, 7, 9});
  owned_imat im{imat_pgm_read(path.c_str())};
  ASSERT_EQ(imat_height(im.get()), 3);
  const int want[12] = {0, 255, 15, 7, 9, -1, -1, -1, -1, -1, -1, -1};
  for (int k = 0; k < 12; k++) EXPECT_EQ(im.get()[k / 4][k % 4], want[k]) << k;
  // A file may end right after the header.
  path = write_bytes(dir, "e.pgm", as_bytes("P5 2 2 255"));
  owned_mat e{mat_pgm_read(path.c_str())};
  expect_matches(e.get(), {}, 2, 2);
}

// A raster may miss as many bytes as the file holds plus 65536 and still be
// read with -1 for the missing ones; beyond that the header announces more
// than any such file can back: one warning, an empty matrix, and no
// allocation of the announced size.
TEST(PnmRead, SizesFarBeyondTheFileAreRefusedOnce)
{
  ScratchDir dir;
  const bytes present = ramp(4096);
  struct Case {
    std::string header;
    int accepted;
  } cases[] = {
      {"P5 256 288 255\n", 1},  // 73728 = 2 * 4096 + 65536 bytes announced
      {"P5 256 289 255\n", 0},
      {"P5 100000 100000 255\n", 0},
      {"P5 2147483647 2147483647 255\n", 0},  // w * h overflows 32 and nearly 64 bits' halves
      {"P5 65536 65536 255\n", 0},            // w * h is 2^32: 0 in 32-bit arithmetic
      {"P5 0 2000000000 255\n", 0},           // zero width: still a row per line
      {"P5 0 5 255\n", 1},
  };
  for (const Case &c : cases) {
    const std::string path = write_bytes(dir, "big.pgm", as_bytes(c.header) + present);
    mat m = nullptr;
    const std::string err = capture_stderr([&] { m = mat_pgm_read(path.c_str()); });
    ASSERT_NE(m, nullptr) << c.header;
    int w, h;
    if (c.accepted) {
      std::vector<int> px = raster_by_hand(read_file(path), &w, &h);
      expect_matches(m, px, w, h);
      EXPECT_EQ(err, "") << c.header;
    } else {
      EXPECT_EQ(mat_height(m), 0) << c.header;
      EXPECT_EQ(err.find(kWarning + "Invalid format file: pnm raster of "), 0u) << err;
      EXPECT_EQ(err.find('\n'), err.size() - 2) << "one warning line: " << err;
    }
    mat_delete(m);
  }
}

// Files written by netpbm (no comment) and ImageMagick (one comment), pixel
// (r, c) being (37 r + 11 c + 5 r c) mod 256; see data/make_fixtures.sh.
TEST(PnmRead, FilesOfOtherTools)
{
  for (const char *name : {"netpbm_7x5.pgm", "imagemagick_7x5_comment.pgm"}) {
    const std::string path = fixture(name);
    std::vector<int> px;
    for (int r = 0; r < 5; r++)
      for (int c = 0; c < 7; c++) px.push_back((37 * r + 11 * c + 5 * r * c) % 256);
    owned_mat m{mat_pgm_read(path.c_str())};
    expect_matches(m.get(), px, 7, 5);
    char type, comment[100];
    int w, h, maxval;
    EXPECT_EQ(pnm_info(path.c_str(), &type, &w, &h, &maxval, comment, 100), 1);
    EXPECT_EQ(type, '5');
    EXPECT_EQ(maxval, 255);
    EXPECT_EQ(std::string(comment), std::string(name).find("comment") != std::string::npos
                                        ? "made by ImageMagick\n" : "");
  }
}

// A file without write permission is an ordinary input.
TEST(PnmReadDeathTest, ReadOnlyFileIsRead)
{
  ScratchDir dir;
  const std::string path = write_bytes(dir, "ro.pgm", as_bytes("P5 2 1 255\n") + bytes{3, 4});
  chmod(path.c_str(), 0444);
  if (!can_drop_write_rights()) GTEST_SKIP() << "running as root without the right to change user";
  auto child = [&] {
        drop_write_rights();
        mat m = mat_pgm_read(path.c_str());
        char type;
        int w, h, maxval;
        const bool ok = m && mat_height(m) == 1 && m[0][1] == 4 && pnm_type(path.c_str()) == '5' &&
                        pnm_info(path.c_str(), &type, &w, &h, &maxval, nullptr, 0) == 1 && w == 2;
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// Our files as netpbm sees them, when netpbm is installed.
TEST(PnmWrite, NetpbmReadsOurFiles)
{
  if (!have_tool("pamfile") || !have_tool("pnmtoplainpnm")) GTEST_SKIP() << "netpbm not installed";
  ScratchDir dir;
  owned_mat m{mat_new(3, 4)};
  for (int k = 0; k < 12; k++) m.get()[k / 4][k % 4] = 20 * k;
  const std::string path = dir.file("ours.pgm");
  ASSERT_EQ(mat_pgm_write(path.c_str(), m.get()), 1);
  const std::string out = dir.file("plain.txt");
  ASSERT_EQ(std::system(("pnmtoplainpnm '" + path + "' > '" + out + "' 2>/dev/null").c_str()), 0);
  const bytes plain = read_file(out);
  std::string text(plain.begin(), plain.end());
  EXPECT_EQ(text, "P2\n4 3\n255\n0 20 40 60 \n80 100 120 140 \n160 180 200 220 \n");
}

}  // namespace

// End-to-end runs of codaview: the bundled examples, a 512 x 512 image with
// five seconds of 44.1 kHz stereo, the smallest inputs for the levels, and
// missing, broken or too short inputs. Each of the six files is checked
// against the library's transforms computed here and written the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "scratch_dir.hpp"
#include "zx_test.hpp"

namespace {

const char *const kOutputs[] = {"wavelet.wav", "out.wav", "wavelet_separable.pgm", "separable.pgm", "wavelet.pgm",
                                "out.pgm"};

struct RunResult {
  int status;
  std::string out, err;
};

// Runs the program in dir.
RunResult run_codaview(const ScratchDir &dir)
{
  const std::string cmd = "cd '" + dir.path() + "' && '" CODAVIEW_BIN "' >stdout.txt 2>stderr.txt";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

// What the writers make of values: the files the program should produce,
// written here from the transforms computed in the test.
double sound_coefficient(double x, void *) { return x / 32; }
double image_coefficient(double x, void *) { return std::fmin(255.0, std::fmax(0.0, x + 128)); }

std::string written_wav(const ScratchDir &dir, mat S, int rate, int depth)
{
  mat_wav_write(dir.file("expected.wav").c_str(), S, rate, depth);
  return dir.read("expected.wav");
}
std::string written_pgm(const ScratchDir &dir, mat M)
{
  mat_pgm_write(dir.file("expected.pgm").c_str(), M);
  return dir.read("expected.pgm");
}

// The run must reproduce both inputs exactly and write the coefficient files
// the library's transforms give.
void expect_six_files(const ScratchDir &dir)
{
  for (const char *name : kOutputs) EXPECT_TRUE(dir.exists(name)) << name;
  int channels, rate, depth, length;
  ASSERT_EQ(wav_info(dir.file("test.wav").c_str(), &channels, &rate, &depth, &length), 1);
  owned_imat sound{imat_wav_read(dir.file("test.wav").c_str())}, out{imat_wav_read(dir.file("out.wav").c_str())};
  EXPECT_TRUE(imat_eq(sound.get(), out.get())) << "out.wav differs from test.wav";
  EXPECT_EQ(dir.read("out.wav"), dir.read("test.wav"));

  owned_mat S{mat_wav_read(dir.file("test.wav").c_str())};
  vec c = zx_dwt(S.get()[0], zx_wavelet_lifting_53, 4);
  vec_delete(S.get()[0]);
  S.get()[0] = vec_new_apply_function(c, sound_coefficient, nullptr);
  vec_delete(c);
  EXPECT_TRUE(dir.read("wavelet.wav") == written_wav(dir, S.get(), rate, depth)) << "wavelet.wav";
  owned_imat coeffs{imat_wav_read(dir.file("wavelet.wav").c_str())};
  for (int j = 1; j < imat_height(sound.get()); j++)
    EXPECT_TRUE(ivec_eq(coeffs.get()[j], sound.get()[j])) << "channel " << j << " is not copied";

  owned_imat image{imat_pgm_read(dir.file("test.pgm").c_str())};
  for (const char *name : {"out.pgm", "separable.pgm"}) {
    owned_imat back{imat_pgm_read(dir.file(name).c_str())};
    EXPECT_TRUE(imat_eq(back.get(), image.get())) << name << " differs from test.pgm";
  }
  owned_mat M{mat_pgm_read(dir.file("test.pgm").c_str())};
  zx_wavelet_t *w = zx_wavelet_new(zx_wavelet_lifting_97, 1);
  zx_separable2D_t *s = zx_new(zx_separable2D_t, zx_cast(zx_transform_t, w));
  owned_mat T{__zx_transform2D(s, M.get())};
  zx_delete(s);
  zx_delete(w);
  owned_mat V{mat_new_apply_function(T.get(), image_coefficient, nullptr)};
  EXPECT_TRUE(dir.read("wavelet_separable.pgm") == written_pgm(dir, V.get())) << "wavelet_separable.pgm";
  owned_mat D{zx_dwt2D(M.get(), zx_wavelet_lifting_97, 5)};
  owned_mat DV{mat_new_apply_function(D.get(), image_coefficient, nullptr)};
  EXPECT_TRUE(dir.read("wavelet.pgm") == written_pgm(dir, DV.get())) << "wavelet.pgm";
}

void copy_example(const ScratchDir &dir, const char *name)
{
  const std::string s = ScratchDir::read_path(std::string(EXAMPLES_DIR) + "/" + name);
  EXPECT_FALSE(s.empty()) << name;
  dir.write(name, s);
}

TEST(Codaview, BundledExamples)
{
  ScratchDir dir;
  copy_example(dir, "test.wav");
  copy_example(dir, "test.pgm");
  const RunResult r = run_codaview(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Height first after "PGM", width first in the header report.
  EXPECT_EQ(r.out,
            "file name = test.wav\nchannels = 2\nsampling rate = 8000\ndepth = 16\nlength = 4000 samples/channel\n"
            "PGM 64x48\n"
            "file name = test.pgm\npnm type = 5\n48x64 -> maxval=255\n"
            "comments= codaview example: ramp, disc and ring\n\n"
            "height(m) = 64\tmaxheight(m) = 64\nwidth(m) = 48\tmaxwidth(m) = 48\n");
  expect_six_files(dir);
}

// A sound of n frames of the given channels and depth, a w x h image, made here.
void make_inputs(const ScratchDir &dir, int channels, int frames, int depth, int w, int h)
{
  mat S = mat_new(channels, frames);
  const double top = std::ldexp(1.0, depth - 1) - 1;
  for (int j = 0; j < channels; j++)
    for (int i = 0; i < frames; i++)
      S[j][i] = std::round(top * 0.6 * std::sin(0.01 * i * (j + 1) + j) + top * 0.3 * std::sin(0.37 * i));
  mat_wav_write(dir.file("test.wav").c_str(), S, 44100, depth);
  mat_delete(S);
  mat M = mat_new(h, w);
  unsigned s = static_cast<unsigned>(w * 7919 + h);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      s = s * 1664525u + 1013904223u;
      M[i][j] = (i + j) % 200 + (s >> 28);
    }
  mat_pgm_write(dir.file("test.pgm").c_str(), M);
  mat_delete(M);
}

// The sizes people use, and the smallest inputs the levels accept: 9 samples
// for four 1-D levels and 17 x 17 pixels for five 2-D levels.
TEST(Codaview, ReconstructsAtRealSizesAndAtTheSmallest)
{
  struct Case {
    int channels, frames, depth, w, h;
  } cases[] = {{2, 5 * 44100, 16, 512, 512}, {1, 1000, 16, 64, 64}, {1, 9, 16, 17, 17}, {3, 4097, 24, 49, 33},
               {2, 100, 8, 17, 40}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.w) + "x" + std::to_string(c.h));
    ScratchDir dir;
    make_inputs(dir, c.channels, c.frames, c.depth, c.w, c.h);
    const RunResult r = run_codaview(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string sizes = "PGM " + std::to_string(c.h) + "x" + std::to_string(c.w) + "\n";
    EXPECT_NE(r.out.find("length = " + std::to_string(c.frames) + " samples/channel\n" + sizes), std::string::npos)
        << r.out;
    expect_six_files(dir);
  }
}

// Inputs the run cannot use: one line of its own on standard error, after the
// library's reports, status 1, and only the files of the steps already done.
TEST(Codaview, UnusableInputsEndWithOneLineAndStatus1)
{
  struct Case {
    std::string what;
    int frames, w, h;           // inputs made when > 0
    std::string wav, pgm;       // else these contents (absent when "-")
    std::string last_line;
    int files_written;
  } cases[] = {
      {"no test.wav", 0, 17, 17, "-", "", "unable to open file test.wav\n", 0},
      {"broken test.wav", 0, 17, 17, "RIFX and more", "", "invalid sound file test.wav\n", 0},
      {"8 frames", 8, 17, 17, "", "", "test.wav: 8 samples per channel are too few for 4 wavelet levels (at least 9)\n", 0},
      {"no frames", 0, 17, 17, std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44),
       "", "test.wav: 0 samples per channel are too few for 4 wavelet levels (at least 9)\n", 0},
      {"no test.pgm", 100, 0, 0, "", "-", "unable to open file test.pgm\n", 2},
      {"broken test.pgm", 100, 0, 0, "", "P9 17 17 255\n", "invalid image file test.pgm\n", 2},
      {"empty test.pgm", 100, 0, 0, "", "", "invalid image file test.pgm\n", 2},
      {"no columns", 100, 0, 0, "", "P5 0 5 255\n",
       "test.pgm: an image of 5x0 pixels is too small for 5 wavelet levels (at least 17x17)\n", 2},
      {"16 columns", 100, 16, 17, "", "", "test.pgm: an image of 17x16 pixels is too small for 5 wavelet levels (at least 17x17)\n", 2},
      {"16 rows", 100, 40, 16, "", "", "test.pgm: an image of 16x40 pixels is too small for 5 wavelet levels (at least 17x17)\n", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    if (c.frames > 0 || c.w > 0) make_inputs(dir, 1, c.frames > 0 ? c.frames : 100, 16, c.w > 0 ? c.w : 17, c.h > 0 ? c.h : 17);
    if (c.frames == 0) {
      unlink(dir.file("test.wav").c_str());
      if (c.wav != "-") dir.write("test.wav", c.wav);
    }
    if (c.w == 0) {
      unlink(dir.file("test.pgm").c_str());
      if (c.pgm != "-") dir.write("test.pgm", c.pgm);
    }
    const RunResult r = run_codaview(dir);
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.err.size(), c.last_line.size());
    EXPECT_EQ(r.err.substr(r.err.size() - c.last_line.size()), c.last_line) << r.err;
    for (int k = 0; k < 6; k++) EXPECT_EQ(dir.exists(kOutputs[k]), k < c.files_written) << kOutputs[k];
  }
}

}  // namespace

// codaview's command line: --help and -h print the usage, --version the
// version, other options of the form --x the usage on standard error with
// status 1; none of them reads or writes a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "scratch_dir.hpp"
#include "zx.h"

namespace {

const char kUsage[] =
    "\n./codaview\n"
    "Reads test.wav and test.pgm in the working directory and writes wavelet.wav, out.wav,\n"
    "wavelet_separable.pgm, separable.pgm, wavelet.pgm and out.pgm beside them.\n";

TEST(CodaviewOptions, HelpVersionAndUnknownOptions)
{
  ScratchDir dir;
  const std::string version = std::string("codaview ") + zx_version_string() + "\n";
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"--help", 0, kUsage, ""},     {"-h", 0, kUsage, ""},         {"--version", 0, version, ""},
      {"--version --x", 0, version, ""}, {"--x", 1, "", kUsage},    {"--helpme", 1, "", kUsage},
      {"--verbose --help", 1, "", kUsage},
  };
  for (const Case &c : cases) {
    const std::string cmd = "cd '" + dir.path() + "' && '" CODAVIEW_BIN "' " + c.args + " >stdout.txt 2>stderr.txt";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, c.status) << c.args;
    EXPECT_EQ(dir.read("stdout.txt"), c.out) << c.args;
    EXPECT_EQ(dir.read("stderr.txt"), c.err) << c.args;
    EXPECT_FALSE(dir.exists("wavelet.wav")) << c.args;
  }
  EXPECT_EQ(version, "codaview 1.0.0\n");
}

}  // namespace

#include "fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" [[noreturn]] void __real_exit(int status);

// Linked with --wrap=exit: every call of exit in the target lands here.
extern "C" [[noreturn]] void __wrap_exit(int status)
{
  if (zx_fuzz::exit_target) {
    zx_fuzz::exit_code = status;
    std::longjmp(*zx_fuzz::exit_target, 1);
  }
  __real_exit(status);
}

// The code under test prints progress and messages on standard output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

namespace zx_fuzz {

std::jmp_buf *exit_target = nullptr;
int exit_code = 0;

namespace {
std::string scratch_path;
void remove_scratch() { unlink(scratch_path.c_str()); }
}  // namespace

const char *as_file(const uint8_t *data, size_t size)
{
  if (scratch_path.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    scratch_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zx_fuzz_" + std::to_string(getpid());
    std::atexit(remove_scratch);
  }
  std::FILE *f = std::fopen(scratch_path.c_str(), "wb");
  check(f && std::fwrite(data, 1, size, f) == size && std::fclose(f) == 0, "cannot write the scratch file");
  return scratch_path.c_str();
}

void check(bool cond, const char *what)
{
  if (cond) return;
  std::fprintf(stderr, "zx_fuzz: %s\n", what);
  std::abort();
}

std::vector<double> scan_numbers(const char *path, long n, bool keep_going)
{
  std::vector<double> v;
  std::FILE *f = std::fopen(path, "r");
  check(f != nullptr, "cannot open the scratch file");
  while (static_cast<long>(v.size()) < n) {
    double x;
    int rc = std::fscanf(f, "%lf", &x);
    if (rc == 1) {
      v.push_back(x);
    } else if (keep_going && rc != EOF) {
      v.push_back(0.0);
    } else {
      break;
    }
  }
  if (keep_going) v.resize(n, 0.0);
  std::fclose(f);
  return v;
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace zx_fuzz

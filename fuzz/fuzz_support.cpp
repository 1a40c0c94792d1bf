#include "fuzz_support.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <sys/mman.h>
#include <unistd.h>

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" void *__real_malloc(size_t n);
extern "C" void *__real_realloc(void *p, size_t n);
extern "C" void __real_free(void *p);

namespace {
// The blocks the library holds from malloc and realloc while recording is on
// (the targets link with --wrap for those three, so only calls from the
// library and the targets come here). Recording belongs to the thread of the
// call; libFuzzer's own threads pass straight through.
thread_local bool recording = false;
std::unordered_set<void *> &recorded()
{
  static std::unordered_set<void *> blocks;
  return blocks;
}
}  // namespace

extern "C" void *__wrap_malloc(size_t n)
{
  void *p = __real_malloc(n);
  if (recording && p) recorded().insert(p);
  return p;
}

extern "C" void *__wrap_realloc(void *p, size_t n)
{
  void *q = __real_realloc(p, n);
  // A block from before the call stays the caller's, wherever it moves.
  if (recording && q && (!p || recorded().erase(p))) recorded().insert(q);
  return q;
}

extern "C" void __wrap_free(void *p)
{
  if (recording && p) recorded().erase(p);
  __real_free(p);
}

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
// An anonymous in-memory file: no file system work per input.
int scratch_fd = -1;
std::string scratch_path;
}  // namespace

const char *as_file(const uint8_t *data, size_t size)
{
  if (scratch_fd < 0) {
    scratch_fd = memfd_create("zx_fuzz_input", 0);
    check(scratch_fd >= 0, "cannot create the scratch file");
    scratch_path = "/proc/self/fd/" + std::to_string(scratch_fd);
  }
  check(ftruncate(scratch_fd, 0) == 0 && pwrite(scratch_fd, data, size, 0) == static_cast<ssize_t>(size),
        "cannot write the scratch file");
  return scratch_path.c_str();
}

FILE *as_stream(const uint8_t *data, size_t size, bool regular)
{
  if (regular) return std::fopen(as_file(data, size), "rb");
  int fd[2];
  check(pipe(fd) == 0, "cannot create a pipe");
  size = std::min<size_t>(size, 65536);  // what the pipe holds without a reader
  check(write(fd[1], data, size) == static_cast<ssize_t>(size), "cannot fill the pipe");
  close(fd[1]);
  FILE *f = fdopen(fd[0], "rb");
  check(f != nullptr, "cannot open the pipe");
  return f;
}

void record_allocations(bool on) { recording = on; }

void release_recorded(bool free_them)
{
  if (free_them)
    for (void *p : recorded()) __real_free(p);
  recorded().clear();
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

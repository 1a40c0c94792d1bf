// Helpers shared by the fuzz targets: the input as a file, calls whose exit
// comes back as a status, and a check that reports a wrong result as a crash.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace zx_fuzz {

// Writes the bytes to this process's scratch file (in memory) and returns its path.
const char *as_file(const uint8_t *data, size_t size);

// The bytes as a stream open for reading: the scratch file (a regular file,
// whose size a reader can find) or, with regular false, a pipe (no size, no
// seeking; at most 64 KiB). The caller closes it.
FILE *as_stream(const uint8_t *data, size_t size, bool regular);

// Set while a call runs under exit_status: exit() jumps back here.
extern std::jmp_buf *exit_target;
extern int exit_code;

// Runs f; returns -1 when it returned, or the status it passed to exit().
// f must not own objects with destructors across the exit.
template <class F> int exit_status(F &&f)
{
  std::jmp_buf here;
  exit_target = &here;
  if (setjmp(here)) {
    exit_target = nullptr;
    return exit_code;
  }
  f();
  exit_target = nullptr;
  return -1;
}

// Like exit_status, and when f ends through exit, releases every block the
// library allocated with malloc or realloc during the call and did not free:
// in the real program the process ends there, so nothing else would. Only for
// calls that build no process-wide state.
template <class F> int exit_status_releasing(F &&f);

// Prints the message and aborts when cond is false (libFuzzer saves the input).
void check(bool cond, const char *what);

// The numbers of a text file as one plain fscanf("%lf") loop reads them, up to
// n. With keep_going a conversion that fails is 0.0 and the loop goes on until
// end of input (unread entries are 0.0); otherwise it stops at the first
// failure and the result holds the numbers read before it.
std::vector<double> scan_numbers(const char *path, long n, bool keep_going);

// Same value, bit for bit (the readers and the loop convert the same text).
bool same(double a, double b);

// Start and stop recording the allocations of this thread; release_recorded
// forgets what is still recorded, freeing it first when asked.
void record_allocations(bool on);
void release_recorded(bool free_them);

template <class F> int exit_status_releasing(F &&f)
{
  record_allocations(true);
  const int status = exit_status(static_cast<F &&>(f));
  record_allocations(false);
  release_recorded(status != -1);
  return status;
}

}  // namespace zx_fuzz

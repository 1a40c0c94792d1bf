// The transforms called from many threads at once, with their first calls
// racing. Each scenario runs in a fresh child process, so the tables built on
// first use are built during the race and not by an earlier test; the
// reference is the single-thread result computed in another fresh process,
// and every thread's result must equal it bit for bit. The same program runs
// under ThreadSanitizer (make tsan).
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zx_test.hpp"

#if defined(__SANITIZE_THREAD__)
#define ZX_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZX_UNDER_TSAN 1
#endif
#endif

namespace {

// A plain run finds a race only when the threads happen to interleave badly,
// so it repeats each race in several fresh processes; ThreadSanitizer sees
// the unordered accesses themselves, and one process is enough.
#ifdef ZX_UNDER_TSAN
constexpr int kFreshRuns = 1;
#else
constexpr int kFreshRuns = 6;
#endif

// A job computes one result and returns its bytes.
struct Job {
  std::string name;
  std::function<std::string()> run;
};

// Inputs are made before any thread starts, with a generator of their own (the
// library's generator is one process-wide state), and are only read by the jobs.
uint64_t lcg_next(uint64_t &s)
{
  s = s * 6364136223846793005ull + 1442695040888963407ull;
  return s >> 11;
}
double uniform(uint64_t &s) { return double(lcg_next(s)) / double(uint64_t(1) << 53) * 2 - 1; }

cvec input_cvec(int n, uint64_t seed)
{
  cvec v = cvec_new(n);
  for (int i = 0; i < n; i++) {
    const double re = uniform(seed);
    v[i] = zx_cplx(re, uniform(seed));
  }
  return v;
}

vec input_vec(int n, uint64_t seed)
{
  vec v = vec_new(n);
  for (int i = 0; i < n; i++) v[i] = uniform(seed);
  return v;
}

mat input_mat(int h, int w, uint64_t seed)
{
  mat m = mat_new(h, w);
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) m[i][j] = uniform(seed);
  return m;
}

std::string bytes_of(const void *p, size_t n) { return std::string(static_cast<const char *>(p), n); }

std::string take(cvec y)
{
  std::string b = bytes_of(y, sizeof(cplx) * size_t(cvec_length(y)));
  cvec_delete(y);
  return b;
}

std::string take(vec y)
{
  std::string b = bytes_of(y, sizeof(double) * size_t(vec_length(y)));
  vec_delete(y);
  return b;
}

std::string take(mat y)
{
  std::string b;
  for (int i = 0; i < mat_height(y); i++) b += bytes_of(y[i], sizeof(double) * size_t(mat_width(y)));
  mat_delete(y);
  return b;
}

// Serialized list of byte strings, each with its length in front.
std::string pack(const std::vector<std::string> &parts)
{
  std::string out;
  for (const std::string &p : parts) {
    const uint64_t n = p.size();
    out += bytes_of(&n, sizeof n) + p;
  }
  return out;
}

std::vector<std::string> unpack(const std::string &s)
{
  std::vector<std::string> parts;
  for (size_t at = 0; at + sizeof(uint64_t) <= s.size();) {
    uint64_t n;
    std::memcpy(&n, s.data() + at, sizeof n);
    at += sizeof n;
    parts.push_back(s.substr(at, n));
    at += n;
  }
  return parts;
}

struct Child {
  int status;  // exit status, or 128 + signal number
  std::string out;
};

// Runs f in a forked child and returns its exit status and the string it
// returned. The parent creates no thread, so the child starts with one.
Child in_fresh_process(const std::function<std::string()> &f)
{
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string s = f();
    for (size_t at = 0; at < s.size();) {
      const ssize_t w = write(fds[1], s.data() + at, s.size() - at);
      if (w <= 0) _exit(3);
      at += size_t(w);
    }
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[1 << 16];
  for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(r));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st), out};
}

std::vector<std::string> run_all(const std::vector<Job> &jobs)
{
  std::vector<std::string> r;
  for (const Job &j : jobs) r.push_back(j.run());
  return r;
}

// Starts `threads` threads that meet at a barrier and then each run every job
// `rounds` times, thread t starting at job t (so different first calls race
// as well as equal ones), then runs the jobs once more in this thread after
// the others have ended. Returns a line for each thread with results that
// differ from ref, nothing when all agree.
std::string race(const std::vector<Job> &jobs, const std::vector<std::string> &ref, int threads, int rounds)
{
  pthread_barrier_t barrier;
  pthread_barrier_init(&barrier, nullptr, unsigned(threads));
  std::vector<std::string> wrong(static_cast<size_t>(threads));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++)
    pool.emplace_back([&, t] {
      pthread_barrier_wait(&barrier);
      const size_t n = jobs.size();
      int count = 0;
      std::string first;
      for (int r = 0; r < rounds; r++)
        for (size_t k = 0; k < n; k++) {
          const size_t j = (size_t(t) + k) % n;
          if (jobs[j].run() != ref[j] && count++ == 0) first = jobs[j].name + " in round " + std::to_string(r);
        }
      if (count)
        wrong[size_t(t)] = "thread " + std::to_string(t) + ": " + std::to_string(count) + " wrong, first " + first + "\n";
    });
  for (std::thread &th : pool) th.join();
  pthread_barrier_destroy(&barrier);
  std::string all;
  for (const std::string &w : wrong) all += w;
  const std::vector<std::string> after = run_all(jobs);
  for (size_t j = 0; j < jobs.size(); j++)
    if (after[j] != ref[j]) all += "after the threads ended: " + jobs[j].name + "\n";
  return all;
}

// The reference from a fresh single-thread process, then kFreshRuns fresh
// processes racing; every run must end normally and agree.
void expect_races_agree(const std::vector<Job> &jobs, int threads, int rounds)
{
  const Child ref = in_fresh_process([&] { return pack(run_all(jobs)); });
  ASSERT_EQ(ref.status, 0);
  const std::vector<std::string> want = unpack(ref.out);
  ASSERT_EQ(want.size(), jobs.size());
  for (size_t j = 0; j < jobs.size(); j++) ASSERT_FALSE(want[j].empty()) << jobs[j].name;
  for (int run = 0; run < kFreshRuns; run++) {
    const Child c = in_fresh_process([&] { return race(jobs, want, threads, rounds); });
    EXPECT_EQ(c.status, 0) << "run " << run;
    EXPECT_EQ(c.out, "") << "run " << run;
  }
}

// Inputs live until the process ends; every child sees them through fork.
struct Inputs {
  std::vector<cvec> c;
  std::vector<vec> v;
  std::vector<mat> m;
  ~Inputs()
  {
    for (cvec x : c) cvec_delete(x);
    for (vec x : v) vec_delete(x);
    for (mat x : m) mat_delete(x);
  }
  cvec add(cvec x) { return c.push_back(x), x; }
  vec add(vec x) { return v.push_back(x), x; }
  mat add(mat x) { return m.push_back(x), x; }
};

std::vector<Job> fft_jobs(Inputs &in, std::initializer_list<int> log2s)
{
  std::vector<Job> jobs;
  for (int n : log2s) {
    cvec x = in.add(input_cvec(1 << n, uint64_t(n)));
    jobs.push_back({"zx_fft 2^" + std::to_string(n), [x] { return take(zx_fft(x)); }});
  }
  return jobs;
}

}  // namespace

// Sixteen threads whose first call is zx_fft: one piece (4096), the split
// path (2^13) and lengths whose long passes take their roots from the tables
// of big spans (2^15, 2^18).
TEST(Threads, SixteenThreadsFirstCallingZxFftAgreeWithOneThread)
{
  Inputs in;
  expect_races_agree(fft_jobs(in, {12, 13, 15, 18}), 16, 2);
}

// Fourteen chirp lengths in use across eight threads, forward and inverse:
// more lengths than a direction keeps plans for, so plans are replaced while
// other threads transform.
TEST(Threads, ManyChirpLengthsAcrossThreadsAgreeWithOneThread)
{
  Inputs in;
  std::vector<Job> jobs;
  for (int len : {17, 33, 100, 255, 257, 600, 1000, 1023, 1025, 2047, 3000, 4095, 5000, 40000}) {
    cvec x = in.add(input_cvec(len, uint64_t(len)));
    jobs.push_back({"zx_dft " + std::to_string(len), [x] { return take(zx_dft(x)); }});
    jobs.push_back({"zx_idft " + std::to_string(len), [x] { return take(zx_idft(x)); }});
  }
  expect_races_agree(jobs, 8, 2);
}

// Every transform family from eight threads at once, first calls racing.
TEST(Threads, EveryTransformFromEightThreadsAgreesWithOneThread)
{
  Inputs in;
  std::vector<Job> jobs = fft_jobs(in, {12, 16});
  for (int len : {255, 1023, 4096}) {
    cvec x = in.add(input_cvec(len, uint64_t(len) + 1));
    jobs.push_back({"zx_dft " + std::to_string(len), [x] { return take(zx_dft(x)); }});
    jobs.push_back({"zx_idft " + std::to_string(len), [x] { return take(zx_idft(x)); }});
  }
  cvec small = in.add(input_cvec(13, 13));  // the direct sums
  jobs.push_back({"zx_dft 13", [small] { return take(zx_dft(small)); }});
  jobs.push_back({"zx_idft 13", [small] { return take(zx_idft(small)); }});
  cvec conv_a = in.add(input_cvec(700, 7)), conv_b = in.add(input_cvec(300, 3));
  jobs.push_back({"cvec_fft_conv", [conv_a, conv_b] { return take(cvec_fft_conv(conv_a, conv_b)); }});

  vec signal = in.add(input_vec(10007, 5));
  mat image = in.add(input_mat(67, 61, 11));
  for (const auto &w : {std::pair{"9/7", zx_wavelet_lifting_97}, std::pair{"5/3", zx_wavelet_lifting_53}}) {
    zx_wavelet_lifting_t *scheme = w.second;
    jobs.push_back({std::string("zx_dwt ") + w.first, [signal, scheme] { return take(zx_dwt(signal, scheme, 4)); }});
    jobs.push_back({std::string("zx_dwt2D ") + w.first, [image, scheme] { return take(zx_dwt2D(image, scheme, 3)); }});
  }
  jobs.push_back({"zx_idwt 9/7", [signal] { return take(zx_idwt(signal, zx_wavelet_lifting_97, 4)); }});
  jobs.push_back({"zx_idwt2D 9/7", [image] { return take(zx_idwt2D(image, zx_wavelet_lifting_97, 3)); }});
  mat kernel = in.add(input_mat(5, 5, 17));
  jobs.push_back({"mat_filter_fir", [image, kernel] { return take(mat_filter_fir(image, kernel, 2, 2)); }});
  expect_races_agree(jobs, 8, 2);
}

// The generator is one process-wide state: threads that guard every draw with
// one lock of their own take the single-thread sequence between them, in the
// order they took the lock, while the first draw of zx_randn builds its tables.
TEST(Threads, DrawsUnderTheCallersLockFollowTheSingleThreadSequence)
{
  constexpr int kThreads = 8, kDraws = 2000;
  const auto draw = [] { return (zx_rand() < 0.5 ? zx_randn() : zx_rand()); };
  const Child ref = in_fresh_process([&] {
    zx_seed(2024);
    std::vector<double> seq;
    for (int i = 0; i < kThreads * kDraws; i++) seq.push_back(draw());
    return bytes_of(seq.data(), sizeof(double) * seq.size());
  });
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.out.size(), sizeof(double) * kThreads * kDraws);
  for (int run = 0; run < kFreshRuns; run++) {
    const Child c = in_fresh_process([&] {
      zx_seed(2024);
      std::mutex lock;
      std::vector<double> seq;
      pthread_barrier_t barrier;
      pthread_barrier_init(&barrier, nullptr, kThreads);
      std::vector<std::thread> pool;
      for (int t = 0; t < kThreads; t++)
        pool.emplace_back([&] {
          pthread_barrier_wait(&barrier);
          for (int i = 0; i < kDraws; i++) {
            std::lock_guard<std::mutex> guard(lock);
            seq.push_back(draw());
          }
        });
      for (std::thread &th : pool) th.join();
      pthread_barrier_destroy(&barrier);
      return bytes_of(seq.data(), sizeof(double) * seq.size());
    });
    EXPECT_EQ(c.status, 0) << "run " << run;
    EXPECT_TRUE(c.out == ref.out) << "run " << run;
  }
}

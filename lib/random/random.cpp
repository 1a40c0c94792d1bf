// The process-wide MT19937 generator (2002 reference: whole-state refill,
// `left` counting down to the next refill) and the variates built on it.
//
// zx_randn is the Ziggurat method with 256 layers: one 32-bit word U gives the
// layer (low byte), the sign (bit 11) and the abscissa x = U * zwn[i] (all 32
// bits). Most draws end at the first comparison; the base layer's overflow
// goes to Marsaglia's exponential tail loop, the other layers to a test
// against the density between the layer's two edges.
#include "random/random.h"

#include <sys/time.h>

#include <bit>
#include <cmath>

#include "containers/vec.h"
#include "containers/vec_stats.h"
#include "io/io.h"
#include "random/ziggurat_impl.hpp"

namespace zx::detail {
namespace {

constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;

// Generator state, one per process. Seeded on first use with 5489 unless a
// seeding function runs first. Constant-initialised, so no start-up code can
// reset it after a static initialiser elsewhere has already seeded or drawn.
struct Mt19937 {
  uint32_t state[N] = {};
  int left = 1;         // words still available before the next refill, plus one
  int seeded = 0;       // 1 once the state has been seeded
  uint32_t *next = nullptr;
};
constinit Mt19937 generator;

void init_genrand(uint32_t s)
{
  generator.state[0] = s;
  for (int j = 1; j < N; j++) {
    uint32_t p = generator.state[j - 1];
    generator.state[j] = 1812433253u * (p ^ (p >> 30)) + static_cast<uint32_t>(j);
  }
  generator.left = 1;
  generator.seeded = 1;
}

inline uint32_t twist(uint32_t u, uint32_t v)
{
  uint32_t mixed = (u & 0x80000000u) | (v & 0x7fffffffu);
  return (mixed >> 1) ^ ((v & 1u) ? kMatrixA : 0u);
}

void mt19937_next_state()
{
  if (generator.seeded == 0) init_genrand(5489u);
  generator.left = N;
  generator.next = generator.state;
  uint32_t *p = generator.state;
  for (int j = N - M; j > 0; j--, p++) *p = p[M] ^ twist(p[0], p[1]);
  for (int j = M - 1; j > 0; j--, p++) *p = p[M - N] ^ twist(p[0], p[1]);
  *p = p[M - N] ^ twist(p[0], generator.state[0]);
}

inline uint32_t next_word()
{
  if (--generator.left == 0) mt19937_next_state();
  uint32_t y = *generator.next++;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

inline double real2() { return next_word() * (1.0 / 4294967296.0); }
inline double real3() { return (static_cast<double>(next_word()) + 0.5) * (1.0 / 4294967296.0); }

[[gnu::noinline]] ZigguratTables build_ziggurat()
{
  ZigguratTables t;
  const double two32 = 4294967296.0;
  const double r = kZigguratR, q = kZigguratQ;
  const double v = q * std::exp(-0.5 * r * r);  // area of every layer
  double x[256];
  x[255] = r;
  for (int i = 254; i >= 1; i--) x[i] = std::sqrt(-2 * std::log(v / x[i + 1] + std::exp(-0.5 * x[i + 1] * x[i + 1])));
  t.zwn[0] = q / two32;
  t.zfn[0] = 1;
  t.zkn[0] = static_cast<uint32_t>(std::floor(two32 * r / q));
  t.zkn[1] = 0;
  for (int i = 1; i < 256; i++) {
    t.zwn[i] = x[i] / two32;
    t.zfn[i] = std::exp(-0.5 * x[i] * x[i]);
    if (i >= 2) t.zkn[i] = static_cast<uint32_t>(std::floor(two32 * x[i - 1] / x[i]));
  }
  return t;
}

// s x for the sign s = +1 when bit 11 of u is set, else -1, without a branch
// (the bit is a coin flip, a branch on it mispredicts half the time).
inline double with_sign(double x, uint32_t u)
{
  return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ (static_cast<uint64_t>(~u & 0x800u) << 52));
}

inline const ZigguratTables &tables()
{
  // Built on first use, lives until exit; a thread that calls while another
  // builds it waits for it (the caller's lock on the generator is not needed).
  static const ZigguratTables t = build_ziggurat();
  return t;
}


// The rest of a draw whose word u failed the first comparison in layer i:
// the tail beyond r for the base layer, else the exact test under the
// density, then new words until one is accepted. Kept out of line so that the fast
// path saves no registers.
[[gnu::noinline]] double randn_slow(uint32_t u, int i, double x)
{
  const ZigguratTables &t = tables();
  for (;;) {
    if (i == 0) {
      // Tail beyond r: x exponential with rate r, accepted with prob. exp(-x^2/2).
      double y;
      do {
        x = std::log(real3()) * -kZigguratInvR;
        y = std::log(real3());
      } while (x * x > -2 * y);
      return with_sign(x + kZigguratR, u);
    }
    double v = real3();
    if (std::exp(-0.5 * x * x) - t.zfn[i] > v * (t.zfn[i - 1] - t.zfn[i])) return with_sign(x, u);
    u = next_word();
    i = static_cast<int>(u & 0xffu);
    x = u * t.zwn[i];
    if (u < t.zkn[i]) return with_sign(x, u);
  }
}

}  // namespace

const ZigguratTables &ziggurat_tables() { return tables(); }

}  // namespace zx::detail

using zx::detail::next_word;

extern "C" {

void mt19937_srand(uint32_t s) { zx::detail::init_genrand(s); }

void mt19937_srand_by_array(const uint32_t *key, int key_length)
{
  using zx::detail::generator;
  using zx::detail::N;
  static const uint32_t zero_key[1] = {0};
  if (key_length <= 0) {
    zx_warning("mt19937_srand_by_array: empty key, seeding from the key {0}\n");
    key = zero_key;
    key_length = 1;
  }
  zx::detail::init_genrand(19650218u);
  uint32_t *mt = generator.state;
  int i = 1, j = 0;
  for (int k = N > key_length ? N : key_length; k > 0; k--) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<uint32_t>(j);
    i++;
    j++;
    if (i >= N) {
      mt[0] = mt[N - 1];
      i = 1;
    }
    if (j >= key_length) j = 0;
  }
  for (int k = N - 1; k > 0; k--) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
    i++;
    if (i >= N) {
      mt[0] = mt[N - 1];
      i = 1;
    }
  }
  mt[0] = 0x80000000u;  // nonzero initial state guaranteed
  generator.left = 1;
  generator.seeded = 1;
}

uint32_t mt19937_rand_int32(void) { return next_word(); }

int mt19937_rand_int31(void) { return static_cast<int>(next_word() >> 1); }

double mt19937_rand_real1(void) { return next_word() * (1.0 / 4294967295.0); }

double mt19937_rand_real2(void) { return zx::detail::real2(); }

double mt19937_rand_real3(void) { return zx::detail::real3(); }

double mt19937_rand_res53(void)
{
  uint32_t a = next_word() >> 5;
  uint32_t b = next_word() >> 6;
  return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

double mt19937_rand(void) { return zx::detail::real2(); }

void zx_seed(int seed) { mt19937_srand(static_cast<uint32_t>(seed)); }

void zx_randomize(void)
{
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  mt19937_srand(static_cast<uint32_t>(tv.tv_usec));
}

double zx_rand(void) { return zx::detail::real2(); }

double zx_randn(void)
{
  const zx::detail::ZigguratTables &t = zx::detail::tables();
  uint32_t u = next_word();
  int i = static_cast<int>(u & 0xffu);  // layer
  double x = u * t.zwn[i];               // all 32 bits, index and sign bits included
  if (u < t.zkn[i]) return zx::detail::with_sign(x, u);
  return zx::detail::randn_slow(u, i, x);
}

double zx_randpdf(double a, double b, zx_function_t f, void *param)
{
  double c = f(0, param);
  // The density at 0 bounds every attempt; without a positive bound no
  // attempt can ever be accepted.
  if (!(c > 0)) zx_error("zx_randpdf: the density at 0 must be positive, got %g\n", c);
  for (;;) {
    double x = a + zx_rand() * (b - a);
    double u = zx_rand() * c;
    if (f(x, param) > u) return x;
  }
}

int zx_rand_memoryless(vec p)
{
  // S[0] = 0, S[k] = p[0] + ... + p[k-1]; bisect for S[lo] <= u < S[hi].
  vec S = _vec_ins(vec_cum_sum(p), 0, 0.0);
  double u = zx_rand();
  int lo = 0, hi = vec_length(p);
  while (lo + 1 < hi) {
    int mid = (lo + hi) / 2;
    if (S[mid] > u)
      hi = mid;
    else
      lo = mid;
  }
  int i = S[hi] > u ? lo : hi;
  vec_delete(S);
  return i;
}

}  // extern "C"

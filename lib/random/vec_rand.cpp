// Random fills and permutations. The fills walk each row in element order,
// one generator call per element, so a seed fixes which value lands where.
#include "random/vec_rand.h"

#include "containers/vec_search.h"
#include "random/random.h"

namespace zx::detail {

template <double (*draw)()> void fill_random(double *v)
{
  for (double *p = v, *e = v + vec_length(v); p != e; p++) *p = draw();
}

template <double (*draw)()> void fill_random_rows(double **m)
{
  for (int i = 0, h = mat_height(m); i < h; i++) fill_random<draw>(m[i]);
}

}  // namespace zx::detail

extern "C" {

void vec_rand(vec v) { zx::detail::fill_random<zx_rand>(v); }
void vec_randn(vec v) { zx::detail::fill_random<zx_randn>(v); }
void mat_rand(mat m) { zx::detail::fill_random_rows<zx_rand>(m); }
void mat_randn(mat m) { zx::detail::fill_random_rows<zx_randn>(m); }

vec vec_new_rand(int N)
{
  vec v = vec_new(N);
  vec_rand(v);
  return v;
}

vec vec_new_randn(int N)
{
  vec v = vec_new(N);
  vec_randn(v);
  return v;
}

mat mat_new_rand(int h, int w)
{
  mat m = mat_new(h, w);
  mat_rand(m);
  return m;
}

mat mat_new_randn(int h, int w)
{
  mat m = mat_new(h, w);
  mat_randn(m);
  return m;
}

ivec ivec_new_perm(int N)
{
  ivec p = ivec_new_arithm(0, 1, N);
  for (int i = 0; i < N; i++) {
    // u (N - i) < N - i for every u < 1 and any int N, so j <= N - 1.
    int j = i + static_cast<int>(zx_rand() * (N - i));
    int t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  return p;
}

}  // extern "C"

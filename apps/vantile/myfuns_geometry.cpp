// Quarter turns, mirrors and the power-of-two test.
//
// The turns of an h x w matrix give the true w x h result, so non-square
// matrices turn like images do; for square ones this is the n x n turn.
#include "myfuns.h"

#include <cstring>

#include "myfuns_impl.hpp"

using vantile::height_of;
using vantile::new_mat;
using vantile::transposed_gather;
using vantile::width_of;

extern "C" {

mat rot90ClockWise(mat m)
{
  int h = height_of(m), w = width_of(m);
  return transposed_gather(m, w, h, [h](int j) { return h - 1 - j; }, [](int i) { return i; });
}

mat rot90CounterClockWise(mat m)
{
  int h = height_of(m), w = width_of(m);
  return transposed_gather(m, w, h, [](int j) { return j; }, [w](int i) { return w - 1 - i; });
}

mat flipHorizontalAxis(mat m)
{
  int h = height_of(m), w = width_of(m);
  mat r = new_mat<double>(h, w);
  for (int i = 0; i < h; i++) std::memcpy(r[i], m[h - 1 - i], sizeof(double) * static_cast<size_t>(w));
  return r;
}

mat flipVerticalAxis(mat m)
{
  int h = height_of(m), w = width_of(m);
  mat r = new_mat<double>(h, w);
  for (int i = 0; i < h; i++) {
    const double *src = m[i] + w - 1;
    double *dst = r[i];
    for (int j = 0; j < w; j++) dst[j] = src[-j];
  }
  return r;
}

// n = 2 and n = 3 give the exponent 1 and the power 2, like every other n >= 2:
// the largest power of two not above n.
int Powerof2(int n, int *lg, int *pw)
{
  if (n < 2) {
    *lg = 0;
    *pw = 1;
    return 0;
  }
  int l = 1, p = 2;
  while (p <= n / 2) {  // 2p <= n without overflowing 2p
    l++;
    p *= 2;
  }
  *lg = l;
  *pw = p;
  return n == p ? 1 : 0;
}

}  // extern "C"

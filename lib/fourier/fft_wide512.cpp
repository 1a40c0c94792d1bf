// Kernels with four complex values per 512-bit vector for the out-of-place
// transforms of 64 values or more, compiled for AVX-512 on x86-64 (GCC takes
// a per-file target, Clang an attribute on every function of the kernel
// header); every other slot and size is the two-value set. fft.cpp calls
// them only after checking the processor. The operations per value are
// those of the other sets, so the results are the same to the bit.

// Everything included before the target switch keeps the default target.
#include <cstddef>
#include <cstring>

#include "fourier/fft_impl.hpp"

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512vl"))), apply_to = function)
#elif defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx512f,avx512dq,avx512vl")
#endif

#include "fourier/fft_kernel_impl.hpp"

namespace zx::detail {
namespace {

// 2^6 values as eight by eight; from 2^7 values on the copy in bit-reversed
// order (with the first stages up to N0 values), then the passes from
// bit-reversed order; four values per vector.
constexpr int kWide512MinLog2 = 6;

// 2^11 values (32 KiB) still go stage by stage: the level-1 caches of the
// processors with AVX-512 hold them.
constexpr int kWide512LeafLog2 = 11;

template <bool Inv> void from_input_512(cplx *dst, const cplx *src, int n, double scale)
{
  if (n == 6) {
    fft64_copy<Inv, Inv, v8d>(dst, src, scale);
    return;
  }
  const bool first_done = bitrev_copy<Inv, Inv, v8d>(dst, src, n, scale);
  if (n <= kWide512LeafLog2) fft_leaf<v8d, true, Inv>(dst, n, first_done);
  else from_bitrev_kernel<v8d, Inv>(dst, n, first_done, nullptr);
}

void forward_copy_512(cplx *dst, const cplx *src, int n)
{
  if (n >= kWide512MinLog2) from_input_512<false>(dst, src, n, 1.0);
  else fft_wide_kernels().forward_copy(dst, src, n);
}

void inverse_copy_512(cplx *dst, const cplx *src, int n, double scale)
{
  if (n >= kWide512MinLog2) from_input_512<true>(dst, src, n, scale);
  else fft_wide_kernels().inverse_copy(dst, src, n, scale);
}

}  // namespace

FftKernels fft_wide512_kernels()
{
  FftKernels k = fft_wide_kernels();
  k.forward_copy = &forward_copy_512;
  k.inverse_copy = &inverse_copy_512;
  return k;
}

}  // namespace zx::detail

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute pop
#endif

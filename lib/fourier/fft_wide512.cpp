// Kernels with four complex values per 512-bit vector for the out-of-place
// transforms of 64 values or more, compiled for AVX-512 on x86-64 (GCC takes
// a per-file target, Clang an attribute on every function of the kernel
// header), and for the out-of-place kernels of the chirp convolution; every
// other slot and size is the two-value set. fft.cpp calls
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

// The passes from bit-reversed order after the copy.
template <bool Inv> void from_bitrev_512(cplx *dst, int n, bool first_done)
{
  if (n <= kWide512LeafLog2) fft_leaf<v8d, true, Inv>(dst, n, first_done);
  else from_bitrev_kernel<v8d, Inv>(dst, n, first_done, nullptr);
}

template <bool Inv> void from_input_512(cplx *dst, const cplx *src, int n, double scale)
{
  if (n == 6) {
    fft64_copy<Inv, Inv, v8d>(dst, src, scale);
    return;
  }
  from_bitrev_512<Inv>(dst, n, bitrev_copy<Inv, Inv, v8d>(dst, src, n, scale));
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

// The out-of-place kernels of the chirp convolution (n <= N0), as those of
// the two-value set.
void forward_copy_prefix_times_512(cplx *dst, const cplx *src, const cplx *h, int count, int n)
{
  if (n < kWide512MinLog2) {
    fft_wide_kernels().forward_copy_prefix_times(dst, src, h, count, n);
  } else if (n == 6) {
    fft64_copy<false, false, v8d, CopyInput::prefix_times>(dst, src, 1.0, h, count);
  } else {
    first_stages<false, false, v8d, CopyInput::prefix_times>(dst, src, n, 1.0, h, count);
    from_bitrev_512<false>(dst, n, true);
  }
}

void inverse_copy_times_512(cplx *dst, const cplx *src, const cplx *h, int n)
{
  if (n < kWide512MinLog2) {
    fft_wide_kernels().inverse_copy_times(dst, src, h, n);
  } else if (n == 6) {
    fft64_copy<true, false, v8d, CopyInput::times, true>(dst, src, 1.0, h);
  } else {
    first_stages<true, false, v8d, CopyInput::times>(dst, src, n, 1.0, h);
    from_bitrev_512<true>(dst, n, true);
  }
}

}  // namespace

FftKernels fft_wide512_kernels()
{
  FftKernels k = fft_wide_kernels();
  k.forward_copy = &forward_copy_512;
  k.inverse_copy = &inverse_copy_512;
  k.forward_copy_prefix_times = &forward_copy_prefix_times_512;
  k.inverse_copy_times = &inverse_copy_times_512;
  k.multiply_factors = &multiply_factors_entry<v8d>;
  // Measured faster than the in-place two-value kernels at 2^12 as well.
  k.chirp_out_of_place_log2 = 12;
  return k;
}

}  // namespace zx::detail

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute pop
#endif

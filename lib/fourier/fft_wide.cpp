// The FFT kernels with two complex values per vector, compiled for AVX on
// x86-64 (GCC takes a per-file target, Clang an attribute on every function
// of the kernel header); elsewhere the same code for the default target.
// fft.cpp calls them only after checking the processor.

// Everything included before the target switch keeps the default target.
#include <cstddef>
#include <cstring>

#include "fourier/fft_impl.hpp"

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#elif defined(__GNUC__) && defined(__x86_64__)
#pragma GCC target("avx")
#endif

#include "fourier/fft_kernel_impl.hpp"

#if defined(__clang__) && defined(__x86_64__)
#pragma clang attribute pop
#endif

namespace zx::detail {

FftKernels fft_wide_kernels() { return kernel_set<v4d>(); }

}  // namespace zx::detail

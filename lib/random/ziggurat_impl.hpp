// Tables of the 256-layer Ziggurat for the normal density f(x) = exp(-x^2/2),
// scaled for 32-bit unsigned draws. Layer 0 is the base strip with the tail
// beyond r; layer i >= 1 is the rectangle [0, x_i] x [f(x_i), f(x_(i-1))].
#pragma once

#include <cstdint>

namespace zx::detail {

// Right edge of the base layer, and the base layer's width v / f(r).
inline constexpr double kZigguratR = 3.6554204190269;
inline constexpr double kZigguratQ = 3.92898676307725;
// 1 / r to the digits the tail sampler has always used (not the double
// nearest 1 / kZigguratR, which would change the variates drawn).
inline constexpr double kZigguratInvR = 0.2735663440503;
static_assert(kZigguratInvR * kZigguratR > 1 - 1e-12 && kZigguratInvR * kZigguratR < 1 + 1e-12, "1 / r");

struct ZigguratTables {
  uint32_t zkn[256];  // a draw U below zkn[i] lies under the curve at once
  double zwn[256];    // x = U * zwn[i]: layer width / 2^32
  double zfn[256];    // f(x_i) at the layer edges; zfn[0] = 1
};

// Built from r and q on first use; lives until exit.
const ZigguratTables &ziggurat_tables();

}  // namespace zx::detail

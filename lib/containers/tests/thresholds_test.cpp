// The k-selection at real sizes, on both of its paths: the one-pass heap for
// ranges without NaN and the merge for ranges holding one. The oracle is the
// rule written plainly (split at the middle, select both halves, merge taking
// the left head only when it is strictly better), and without NaN also a
// sort by (value, higher position first).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zx_test.hpp"

namespace {

// Positions a..b selected by the merge rule, cut to k (one element stands alone).
std::vector<int> merge_rule(const std::vector<double> &v, int k, int a, int b, bool max)
{
  if (a == b) return {a};
  const int m = (a + b) / 2;
  const std::vector<int> L = merge_rule(v, k, a, m, max), R = merge_rule(v, k, m + 1, b, max);
  std::vector<int> out;
  out.reserve(std::min(L.size() + R.size(), static_cast<size_t>(std::max(k, 0))));
  size_t i = 0, j = 0;
  while (static_cast<int>(out.size()) < k && (i < L.size() || j < R.size())) {
    if (i == L.size()) out.push_back(R[j++]);
    else if (j == R.size()) out.push_back(L[i++]);
    else if (max ? v[L[i]] > v[R[j]] : v[R[j]] > v[L[i]]) out.push_back(L[i++]);
    else out.push_back(R[j++]);
  }
  return out;
}

std::vector<int> sorted_rule(const std::vector<double> &v, int k, int a, int b, bool max)
{
  std::vector<int> pos;
  for (int p = a; p <= b; p++) pos.push_back(p);
  std::sort(pos.begin(), pos.end(), [&](int p, int q) {
    if (v[p] != v[q]) return max ? v[p] > v[q] : v[p] < v[q];
    return p > q;
  });
  if (a != b && static_cast<int>(pos.size()) > k) pos.resize(std::max(k, 0));
  return pos;
}

bool same_positions(const int *got, const std::vector<int> &want)
{
  return ivec_length(const_cast<int *>(got)) == static_cast<int>(want.size()) &&
         std::equal(want.begin(), want.end(), got);
}

bool same_values(const double *got, const std::vector<double> &v, const std::vector<int> &want)
{
  if (vec_length(const_cast<double *>(got)) != static_cast<int>(want.size())) return false;
  for (size_t i = 0; i < want.size(); i++)
    if (std::memcmp(&got[i], &v[want[i]], sizeof(double)) != 0) return false;  // NaN too
  return true;
}

TEST(KSelectionSizes, HeapAndMergePathsFollowTheRuleAtRealSizes)
{
  const int n = 100000;
  std::mt19937 gen(77);
  std::vector<double> data(n);
  for (double &x : data) x = static_cast<double>(gen() % 1000);  // many ties
  // (NaN position or -1, k): both paths with k short, equal to and past n.
  const std::pair<int, int> cases[] = {{-1, 0},     {-1, 1},      {-1, 1000},    {-1, n - 1}, {-1, n + 1},
                                       {0, 1},      {999, 1000},  {999, n},      {n - 1, 1},  {n - 1, 2}};
  for (auto [nan_at, k] : cases) {
    std::vector<double> v = data;
    if (nan_at >= 0) v[nan_at] = std::nan("");
    owned_vec zv{vec_new(n)};
    std::copy(v.begin(), v.end(), zv.get());
    for (bool max : {false, true}) {
      // Without NaN the merge rule is the sort's order, which is cheaper to form.
      auto oracle = nan_at < 0 ? sorted_rule : merge_rule;
      const std::vector<int> want = oracle(v, k, 0, n - 1, max);
      owned_ivec at{max ? vec_k_max_index(zv.get(), k) : vec_k_min_index(zv.get(), k)};
      owned_vec val{max ? vec_k_max(zv.get(), k) : vec_k_min(zv.get(), k)};
      EXPECT_TRUE(same_positions(at.get(), want)) << "k=" << k << " max=" << max << " nan at " << nan_at;
      EXPECT_TRUE(same_values(val.get(), v, want)) << "k=" << k << " max=" << max << " nan at " << nan_at;
      // A range inside the vector: positions stay those of the vector.
      const int a = 17, b = n - 5;
      owned_ivec at_ab{max ? vec_k_max_index_between(zv.get(), k, a, b) : vec_k_min_index_between(zv.get(), k, a, b)};
      EXPECT_TRUE(same_positions(at_ab.get(), oracle(v, k, a, b, max)))
          << "k=" << k << " max=" << max << " nan at " << nan_at;
    }
  }
}

}  // namespace

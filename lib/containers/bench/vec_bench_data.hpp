// Seeded input vectors for the vector benchmarks, built outside the timed loops.
#pragma once

#include <random>

#include "zx_test.hpp"

// n doubles uniform in [-1, 1), the same for every run.
inline owned_vec random_vec(int n)
{
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  owned_vec v{vec_new(n)};
  for (int i = 0; i < n; i++) v.get()[i] = u(gen);
  return v;
}

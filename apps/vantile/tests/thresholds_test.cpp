// The support functions on both sides of their internal sizes: the 32 x 32
// tiles of the transposing copies, against their index formulas.
#include "vantile_test_support.hpp"

namespace {

struct Turn {
  const char *name;
  mat (*f)(mat);
  // Source cell (row, column) of result cell (i, j) for an h x w input.
  std::pair<int, int> (*src)(int i, int j, int h, int w);
};

const Turn kTurns[] = {
    {"rot90ClockWise", rot90ClockWise, [](int i, int j, int h, int) { return std::pair{h - 1 - j, i}; }},
    {"rot90CounterClockWise", rot90CounterClockWise, [](int i, int j, int, int w) { return std::pair{j, w - 1 - i}; }},
    // R[i][j] = S[(h/2 - j) mod h][(w/2 - i) mod w]
    {"re_display_mat3", re_display_mat3,
     [](int i, int j, int h, int w) { return std::pair{((h / 2 - j) % h + h) % h, ((w / 2 - i) % w + w) % w}; }},
};

TEST(TransposingTiles, TurnsMatchTheirFormulasAroundTheTileSide)
{
  for (int h : {31, 32, 33, 63, 64, 65})
    for (int w : {1, 31, 32, 33, 65}) {
      owned_mat m = pattern_mat(h, w, static_cast<unsigned>(h * 100 + w));
      for (const Turn &t : kTurns) {
        owned_mat r{t.f(m.get())};
        ASSERT_EQ(mat_height(r.get()), w) << t.name << " " << h << "x" << w;
        ASSERT_EQ(mat_width(r.get()), h) << t.name << " " << h << "x" << w;
        int bad = 0;
        for (int i = 0; i < w; i++)
          for (int j = 0; j < h; j++) {
            auto [a, b] = t.src(i, j, h, w);
            bad += r.get()[i][j] != m.get()[a][b];
          }
        EXPECT_EQ(bad, 0) << t.name << " " << h << "x" << w;
      }
    }
}

}  // namespace

// The random source: its range, its fixed start, and a statistical quality that the particle
// scatter and the alien kinds can rely on; and the timer clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "world/mMath.h"

namespace {

std::vector<float> Draws(std::uint64_t seed, int n) {
  mMath::SeedRandom(seed);
  std::vector<float> v(static_cast<std::size_t>(n));
  for (float& r : v) r = mMath::Rnd();
  return v;
}

TEST(RandomTest, DrawsAreMultiplesOfTwoToTheMinus24InZeroToOne) {
  for (float r : Draws(mMath::StartSeed, 1'000'000)) {
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    const float scaled = r * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));
  }
}

TEST(RandomTest, FixedStartRepeatsAndOtherSeedsDiffer) {
  const auto first = Draws(mMath::StartSeed, 1000);
  EXPECT_EQ(Draws(mMath::StartSeed, 1000), first);
  mMath::SeedRandom();
  EXPECT_EQ(mMath::Rnd(), first[0]);
  EXPECT_NE(Draws(mMath::StartSeed + 1, 1000), first);
}

// The fixed start pinned: the first draws of every run, as multiples of 2^-24. A start one
// draw behind or ahead would shift every game, and nothing else here would notice.
constexpr std::uint32_t FirstDraws[] = {16656397, 2326174, 6581082, 15136046, 14667227, 4769690};

std::vector<float> FirstDrawsAsFloats() {
  std::vector<float> v;
  for (std::uint32_t k : FirstDraws) v.push_back(static_cast<float>(k) / 16777216.0f);
  return v;
}

TEST(RandomTest, TheFixedStartGivesItsFirstDraws) {
  EXPECT_EQ(Draws(mMath::StartSeed, 6), FirstDrawsAsFloats());
}

// A program that has drawn nothing yet, and never called SeedRandom, starts there too. The
// "threadsafe" style runs the check in a freshly started copy of this program.
TEST(RandomDeathTest, AFreshProgramStartsAtTheFixedStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto drawAndExit = [] {
    std::vector<float> v;
    for (std::size_t i = 0; i < std::size(FirstDraws); ++i) v.push_back(mMath::Rnd());
    std::_Exit(v == FirstDrawsAsFloats() ? 0 : 1);
  };
  EXPECT_EXIT(drawAndExit(), testing::ExitedWithCode(0), "");
}

// Equal bins of the values, and of pairs of successive values, within a loose chi-square bound:
// a broken generator misses these by orders of magnitude.
TEST(RandomTest, ValuesAndSuccessivePairsAreUniform) {
  constexpr int n = 1'000'000;
  const auto v = Draws(42, n);
  constexpr int bins = 256;
  std::vector<double> single(bins), pairs(bins);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += v[i];
    single[static_cast<std::size_t>(v[i] * bins)] += 1;
    if (i % 2 == 1) {
      const auto a = static_cast<std::size_t>(v[i - 1] * 16);
      const auto b = static_cast<std::size_t>(v[i] * 16);
      pairs[a * 16 + b] += 1;
    }
  }
  EXPECT_NEAR(sum / n, 0.5, 0.002);
  auto chi2 = [](const std::vector<double>& counts, double expected) {
    double c = 0;
    for (double k : counts) c += (k - expected) * (k - expected) / expected;
    return c;
  };
  // 255 degrees of freedom: the mean is 255 and values above 350 are far out in the tail.
  EXPECT_LT(chi2(single, n / 256.0), 350.0);
  EXPECT_LT(chi2(pairs, n / 2 / 256.0), 350.0);
}

// The lowest kept bit of a plain power-of-two congruential generator alternates; here it must
// look like a fair coin from one draw to the next.
TEST(RandomTest, LowestBitDoesNotRepeatAPattern) {
  constexpr int n = 200'000;
  const auto v = Draws(9, n);
  int ones = 0, same = 0;
  int last = -1;
  for (float r : v) {
    const int bit = static_cast<int>(r * 16777216.0f) & 1;
    ones += bit;
    same += bit == last;
    last = bit;
  }
  EXPECT_NEAR(ones, n / 2, 1500);
  EXPECT_NEAR(same, n / 2, 1500);
}

TEST(MaxTest, LargerOfTheTwoAndEqualValuesGiveTheSecond) {
  EXPECT_EQ(mMath::Max(0.0f, 0.25f), 0.25f);
  EXPECT_EQ(mMath::Max(0.0f, -0.0099999998f), 0.0f);
  EXPECT_EQ(mMath::Max(3.0f, 2.0f), 3.0f);
  EXPECT_TRUE(std::signbit(mMath::Max(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(mMath::Max(-0.0f, 0.0f)));
}

}  // namespace

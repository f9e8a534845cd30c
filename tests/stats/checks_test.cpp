// The one distribution function written here rather than taken from
// Boost: the Kolmogorov limit law behind the printed KS p-values.
#include "checks.h"

#include <gtest/gtest.h>

namespace {

TEST(Kolmogorov, TailMatchesKnownQuantiles) {
  // Upper quantiles of the Kolmogorov distribution.
  const struct {
    double x, tail;
  } known[] = {{1.2238478, 0.10}, {1.3580986, 0.05}, {1.6276236, 0.01}, {1.9495129, 0.001}};
  for (const auto &k : known) EXPECT_NEAR(stats::kolmogorovSurvival(k.x), k.tail, 1e-6) << k.x;
}

TEST(Kolmogorov, BothSeriesAgreeWhereTheyMeet) {
  EXPECT_NEAR(stats::kolmogorovSurvival(1 - 1e-9), stats::kolmogorovSurvival(1 + 1e-9), 1e-8);
  double previous = 1;
  for (double x = 0.2; x < 3; x += 0.01) {
    const double p = stats::kolmogorovSurvival(x);
    EXPECT_LE(p, previous) << x;
    previous = p;
  }
  // The DKW-Massart critical value sits where the limit law's tail is
  // alpha, to within its second term.
  EXPECT_NEAR(stats::kolmogorovSurvival(stats::ksCritical(1e-6)), 1e-6, 1e-12);
}

}  // namespace

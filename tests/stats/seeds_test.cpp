// The single-seed checks are not lucky: one check per method, repeated
// over 100 seeds, gives p-values that look uniform.
//
// - Uniformity: the p-values in 10 equal bins against 10 each, Pearson's
//   chi-square with 9 degrees of freedom; it must have p >= 1e-4.
// - Pass rate: a seed passes when its p-value is at least 0.001; at least
//   96 of the 100 must pass.  A correct generator falls short with
//   probability P(Binomial(100, 0.001) >= 5), about 8e-8.  (At 0.05 a
//   correct generator would expect 95 passes and miss 96 about half the
//   time.)
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <cmath>
#include <functional>

#include "checks.h"
#include "profiles.h"
#include "sampler.h"

namespace {

using stats::num;

constexpr int kSeeds = 100;
constexpr double kSeedAlpha = 0.001;
constexpr int kMustPass = 96;

void uniformOverSeeds(const std::string &what, const std::function<double(uint64_t)> &pValueForSeed) {
  std::vector<double> observed(10, 0), expected(10, kSeeds / 10.0);
  int passed = 0;
  for (int s = 1; s <= kSeeds; ++s) {
    const double p = pValueForSeed(static_cast<uint64_t>(s));
    observed[std::min(9, static_cast<int>(p * 10))] += 1;
    passed += p >= kSeedAlpha;
  }
  std::string histogram;
  for (double o : observed) histogram += " " + num(o);
  const stats::Verdict u =
      stats::chiSquareTest(what + " p-values over " + std::to_string(kSeeds) + " seeds, deciles" + histogram,
                           observed, expected, 0, 1e-4);
  stats::report(u);

  const boost::math::binomial_distribution<double> fails(kSeeds, kSeedAlpha);
  stats::Verdict rate;
  rate.pass = passed >= kMustPass;
  rate.line = what + " pass rate: " + std::to_string(passed) + "/" + std::to_string(kSeeds) +
              " seeds at p >= " + num(kSeedAlpha) + ", needed " + std::to_string(kMustPass) +
              " (a correct generator falls short with probability " +
              num(boost::math::cdf(boost::math::complement(fails, kSeeds - kMustPass))) + ")";
  stats::report(rate);
}

const std::size_t kGaps = 50000;  // per seed; sqrt(n) D is then close to its limit law

TEST(ManySeeds, Constant) {
  uniformOverSeeds("constant r=1.5 T=20 gaps KS", [](uint64_t seed) {
    return stats::ksUnitExponential("", stats::constantGaps(1000 + seed, 1.5, 20, kGaps * stats::scale())).p;
  });
}

// Sum over the random bins of z^2, against chi-square with one degree of
// freedom per bin (asymptotic; every bin expects at least 200 events and
// 200 misses).
TEST(ManySeeds, Approx) {
  std::vector<double> rate;
  for (int k = 0; k < 20; ++k)
    for (double r : {10.0, 37.5, 50.0, 80.0, 20.0, 30.0}) rate.push_back(r);
  uniformOverSeeds("approx per-bin z^2 sum", [&](uint64_t seed) {
    const std::size_t runs = 2000 * stats::scale();
    const stats::BinCounts b = stats::approxRuns(2000 + seed, rate, 0.01, runs);
    double x2 = 0;
    for (std::size_t i = 0; i < rate.size(); ++i) {
      const double n = static_cast<double>(runs), p = b.p[i];
      const double z = (static_cast<double>(b.fired[i]) - n * p) / std::sqrt(n * p * (1 - p));
      x2 += z * z;
    }
    return stats::chiSquareSurvival(x2, static_cast<double>(rate.size()));
  });
}

TEST(ManySeeds, Transform) {
  const stats::Profile p = stats::steps();
  const stats::RateIntegral clock(p.rate, p.dt, true);
  uniformOverSeeds("transform steps gaps KS", [&](uint64_t seed) {
    return stats::ksUnitExponential(
               "", stats::rescaledRuns(3000 + seed, p.rate, p.dt, "transform", clock, kGaps * stats::scale())
                       .gaps)
        .p;
  });
}

TEST(ManySeeds, IntegFire) {
  const stats::Profile p = stats::deepNegative();
  const stats::RateIntegral clock(p.rate, p.dt, false);
  uniformOverSeeds("integ&fire deep negative gaps KS", [&](uint64_t seed) {
    return stats::ksUnitExponential(
               "", stats::rescaledRuns(4000 + seed, p.rate, p.dt, "integ&fire", clock, kGaps * stats::scale())
                       .gaps)
        .p;
  });
}

}  // namespace

// "approx": bin i fires with probability min(max(rate[i] dt, 0), 1),
// independently of its neighbours, and an event sits at the bin's start.
#include <gtest/gtest.h>

#include <cmath>

#include "checks.h"
#include "profiles.h"
#include "sampler.h"

namespace {

using stats::num;

// Standard score of k successes in n trials of probability p.
double zScore(long k, std::size_t n, double p) {
  const double N = static_cast<double>(n);
  return (static_cast<double>(k) - N * p) / std::sqrt(N * p * (1 - p));
}

TEST(Approx, EachBinFiresWithItsClippedProbabilityAndAlone) {
  const std::size_t runs = 100000 * stats::scale();
  const std::vector<double> &rate = stats::kApproxRate;
  const stats::BinCounts b = stats::approxRuns(7001, rate, stats::kApproxDt, runs);
  ASSERT_EQ(b.runs, runs);
  const std::size_t N = rate.size();

  // Hard rules: events only at accumulated bin starts, one per bin, and
  // bins at probability 0 or 1 never or always fire.
  EXPECT_EQ(b.offGrid, 0u) << "events off the bin starts, or twice in a bin";
  std::size_t random = 0, wrongSure = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (b.p[i] <= 0 || b.p[i] >= 1)
      wrongSure += b.fired[i] != (b.p[i] >= 1 ? static_cast<long>(runs) : 0);
    else
      ++random;
  }
  EXPECT_EQ(wrongSure, 0u) << "a bin at probability 0 fired, or one at probability 1 did not";

  // Per bin: the count of runs it fired in is Binomial(runs, p).  Each bin
  // is held to its exact binomial interval at alpha / bins (two-sided), so
  // that all bins together fail with probability at most alpha; the
  // interval is about +-5.8 sigma.  Printed: the bin whose z is nearest its
  // bound.
  const double each = stats::kAlpha / static_cast<double>(random);
  bool pass = true;
  double worst = 0;
  std::string worstLine = "none";
  for (std::size_t i = 0; i < N; ++i) {
    if (b.p[i] <= 0 || b.p[i] >= 1) continue;
    const stats::Interval in = stats::binomialInterval(static_cast<long>(runs), b.p[i], each);
    const double z = zScore(b.fired[i], runs, b.p[i]);
    const double bound = z < 0 ? -zScore(in.lo, runs, b.p[i]) : zScore(in.hi, runs, b.p[i]);
    pass = pass && in.holds(b.fired[i]);
    if (std::fabs(z) / bound >= worst) {
      worst = std::fabs(z) / bound;
      worstLine = "bin " + std::to_string(i) + " p=" + num(b.p[i]) + " z=" + num(z) +
                  " bound=" + (z < 0 ? "-" : "+") + num(bound) + " sigma";
    }
  }
  stats::Verdict freq;
  freq.pass = pass;
  freq.line = "approx per-bin frequency: runs=" + std::to_string(runs) +
              " random bins=" + std::to_string(random) + " (and " + std::to_string(N - random) +
              " sure bins) exact binomial at " + num(each) + " per bin; nearest its bound: " + worstLine;
  stats::report(freq);

  // Neighbours: runs in which bins i and i+1 both fired are
  // Binomial(runs, p_i p_i+1) when the bins are independent; exact
  // intervals at alpha / pairs.
  std::size_t pairs = 0;
  for (std::size_t i = 0; i + 1 < N; ++i)
    pairs += b.p[i] > 0 && b.p[i] < 1 && b.p[i + 1] > 0 && b.p[i + 1] < 1;
  const double perPair = stats::kAlpha / static_cast<double>(pairs);
  pass = true;
  worst = 0;
  worstLine = "none";
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (!(b.p[i] > 0 && b.p[i] < 1 && b.p[i + 1] > 0 && b.p[i + 1] < 1)) continue;
    const double q = b.p[i] * b.p[i + 1];
    const stats::Interval in = stats::binomialInterval(static_cast<long>(runs), q, perPair);
    const double z = zScore(b.withNext[i], runs, q);
    const double bound = z < 0 ? -zScore(in.lo, runs, q) : zScore(in.hi, runs, q);
    pass = pass && in.holds(b.withNext[i]);
    if (std::fabs(z) / bound >= worst) {
      worst = std::fabs(z) / bound;
      worstLine = "bins " + std::to_string(i) + "," + std::to_string(i + 1) + " p*p=" + num(q) +
                  " z=" + num(z) + " bound=" + (z < 0 ? "-" : "+") + num(bound) + " sigma";
    }
  }
  stats::Verdict joint;
  joint.pass = pass;
  joint.line = "approx neighbours both fire: runs=" + std::to_string(runs) +
               " pairs=" + std::to_string(pairs) + " exact binomial at " + num(perPair) +
               " per pair; nearest its bound: " + worstLine;
  stats::report(joint);
}

}  // namespace

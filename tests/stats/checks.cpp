/*
 * Turns samples and counts into pass or fail verdicts, each with a printable line of its numbers.
 * The continuous and chi-square tests compare a statistic with a critical value, while the Poisson
 * total and the dispersion index must fall inside a two-sided acceptance range. A verdict starts
 * as failed, so a test that returns early for lack of data fails once it reaches report. Nothing
 * is kept between calls, and the tests themselves neither print nor raise a test failure; report
 * does both.
 */
#include "checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/constants/constants.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stats {

namespace bm = boost::math;

// The longest results, such as -1.235e-308, take 11 characters, well within the buffer.
std::string num(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", x);
  return text;
}

void report(const Verdict &v) {
  std::printf("[ stats    ] %s  %s\n", v.line.c_str(), v.pass ? "pass" : "FAIL");
  std::fflush(stdout);
  EXPECT_TRUE(v.pass) << v.line;
}

// Solves 2 exp(-2 x^2) = alpha for x. For alpha = 1e-6, ln(2e6) is about 14.51, half of it 7.25,
// and the root about 2.69.
double ksCritical(double alpha) { return std::sqrt(std::log(2.0 / alpha) / 2.0); }

double kolmogorovSurvival(double x) {
  // Also keeps x = 0 away from the divisions by x below.
  if (x <= 0) return 1.0;
  // Two forms of the same theta series, each used where it converges in
  // a few terms.
  if (x < 1.0) {
    const double pi = bm::constants::pi<double>();
    double cdf = 0;
    for (int k = 1; k <= 6; ++k) {
      // j runs over the odd numbers 1, 3, 5 and so on. Just below x = 1 the first term is about
      // 0.29 and the second about 1.5e-5, and smaller x makes them vanish faster still.
      const double j = 2.0 * k - 1.0;
      cdf += std::exp(-j * j * pi * pi / (8.0 * x * x));
    }
    return 1.0 - bm::constants::root_two_pi<double>() / x * cdf;
  }
  double tail = 0;
  // Signs alternate from plus at k = 1. At x = 1 the first two terms are about 0.2707 and -0.0007.
  for (int k = 1; k <= 8; ++k) tail += (k % 2 ? 2.0 : -2.0) * std::exp(-2.0 * k * k * x * x);
  return std::min(1.0, std::max(0.0, tail));
}

// The sample is taken by value because it is sorted here; the caller's order stays as it was.
Verdict ksTest(const std::string &what, std::vector<double> sample, const std::function<double(double)> &cdf,
               double alpha) {
  Verdict v;
  const std::size_t n = sample.size();
  if (n == 0) {
    v.line = what + ": empty sample";
    return v;
  }
  std::sort(sample.begin(), sample.end());
  double D = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double F = cdf(sample[i]);
    // The empirical distribution jumps from i/n to (i+1)/n at the i-th sorted point, so the
    // largest gap can lie on either side of the step. With n = 4, i = 1 and F = 0.4 the gaps are
    // 0.1 above and 0.15 below, and 0.15 counts.
    D = std::max({D, static_cast<double>(i + 1) / static_cast<double>(n) - F,
                  F - static_cast<double>(i) / static_cast<double>(n)});
  }
  const double rn = std::sqrt(static_cast<double>(n));
  const double scaled = D * rn, critical = ksCritical(alpha);
  // Only the printed p-value uses the corrected statistic. The verdict compares the plain sqrt(n)
  // D, so the two need not cross alpha at exactly the same point.
  v.p = kolmogorovSurvival(D * (rn + 0.12 + 0.11 / rn));
  v.pass = scaled <= critical;
  v.line = what + ": KS n=" + std::to_string(n) + " sqrt(n)D=" + num(scaled) + " critical=" + num(critical) +
           " p=" + num(v.p);
  return v;
}

Verdict ksUnitExponential(const std::string &what, std::vector<double> sample, double alpha) {
  const bm::exponential_distribution<double> unit(1.0);
  // Boost reports a domain error for a negative argument; returning 0 instead lets a negative
  // sample value enlarge D and count against the fit.
  return ksTest(
      what, std::move(sample), [&](double x) { return x <= 0 ? 0.0 : bm::cdf(unit, x); }, alpha);
}

double chiSquareSurvival(double x, double df) {
  return bm::cdf(bm::complement(bm::chi_squared_distribution<double>(df), std::max(x, 0.0)));
}

Verdict chiSquareTest(const std::string &what, const std::vector<double> &observed,
                      const std::vector<double> &expected, int fitted, double alpha) {
  Verdict v;
  double x2 = 0, smallest = expected.empty() ? 0 : expected[0];
  // Both vectors are read by the same index, so expected needs an entry for each observed cell,
  // and each must be positive because it divides.
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double d = observed[i] - expected[i];
    x2 += d * d / expected[i];
    smallest = std::min(smallest, expected[i]);
  }
  const int df = static_cast<int>(observed.size()) - 1 - fitted;
  if (df < 1) {
    v.line = what + ": too few cells for a chi-square test";
    return v;
  }
  const bm::chi_squared_distribution<double> dist(df);
  // The complement form works from the small tail alpha itself, which avoids the rounding in 1 -
  // alpha.
  const double critical = bm::quantile(bm::complement(dist, alpha));
  v.p = bm::cdf(bm::complement(dist, x2));
  v.pass = x2 <= critical;
  v.line = what + ": chi-square cells=" + std::to_string(observed.size()) + " df=" + std::to_string(df) +
           " (least expected " + num(smallest) + ") X2=" + num(x2) + " critical=" + num(critical) +
           " p=" + num(v.p);
  return v;
}

namespace {

// Widens Boost's outward-rounded quantiles until each tail outside the
// interval holds at most alpha/2, whatever the rounding policy did.
template <class Dist>
Interval exactInterval(const Dist &dist, double alpha, long top) {
  // The loops below step outwards one count at a time, and stop at 0 and at top so that the bounds
  // stay within the distribution's support.
  Interval in;
  in.lo = static_cast<long>(bm::quantile(dist, alpha / 2));
  in.hi = static_cast<long>(bm::quantile(bm::complement(dist, alpha / 2)));
  while (in.lo > 0 && bm::cdf(dist, static_cast<double>(in.lo - 1)) > alpha / 2) --in.lo;
  while (in.hi < top && bm::cdf(bm::complement(dist, static_cast<double>(in.hi))) > alpha / 2) ++in.hi;
  return in;
}

}  // namespace

Interval poissonInterval(double mean, double alpha) {
  if (mean <= 0) return {0, 0};
  return exactInterval(bm::poisson_distribution<double>(mean), alpha, std::numeric_limits<long>::max());
}

Interval binomialInterval(long trials, double p, double alpha) {
  if (p <= 0) return {0, 0};
  if (p >= 1) return {trials, trials};
  return exactInterval(bm::binomial_distribution<double>(static_cast<double>(trials), p), alpha, trials);
}

Verdict poissonTotal(const std::string &what, const std::vector<long> &counts, double mean, double alpha) {
  long total = 0;
  for (long k : counts) total += k;
  const double expected = mean * static_cast<double>(counts.size());
  const Interval in = poissonInterval(expected, alpha);
  Verdict v;
  v.pass = in.holds(total);
  const double below = bm::cdf(bm::poisson_distribution<double>(expected), static_cast<double>(total));
  // P(X >= total) is the complement at total - 1, which does not exist for total = 0, where the
  // tail is the whole distribution.
  const double above = total == 0 ? 1.0
                                  : bm::cdf(bm::complement(bm::poisson_distribution<double>(expected),
                                                           static_cast<double>(total - 1)));
  // Both tails include total itself, so twice the smaller one can exceed 1 and is capped.
  v.p = std::min(1.0, 2 * std::min(below, above));
  v.line = what + " total: exact Poisson runs=" + std::to_string(counts.size()) +
           " total=" + std::to_string(total) + " expected=" + num(expected) + " accepted=[" +
           std::to_string(in.lo) + ", " + std::to_string(in.hi) + "] p=" + num(v.p);
  return v;
}

Verdict poissonDispersion(const std::string &what, const std::vector<long> &counts, double alpha) {
  const double R = static_cast<double>(counts.size());
  double mean = 0;
  for (long k : counts) mean += static_cast<double>(k);
  mean /= R;
  double ss = 0;
  for (long k : counts) ss += (static_cast<double>(k) - mean) * (static_cast<double>(k) - mean);
  Verdict v;
  // With no counts the mean is 0/0, a NaN that passes the first comparison; the size test is what
  // catches it.
  if (mean <= 0 || counts.size() < 2) {
    v.line = what + " dispersion: no events";
    return v;
  }
  // Counts 1 and 3 have mean 2 and squared deviations summing to 2, so the index is 1 on one
  // degree of freedom.
  const double index = ss / mean;
  const bm::chi_squared_distribution<double> dist(R - 1);
  const double lo = bm::quantile(dist, alpha / 2), hi = bm::quantile(bm::complement(dist, alpha / 2));
  v.pass = lo <= index && index <= hi;
  v.p = std::min(1.0, 2 * std::min(bm::cdf(dist, index), bm::cdf(bm::complement(dist, index))));
  v.line = what + " variance/mean: dispersion runs=" + std::to_string(counts.size()) +
           " variance=" + num(ss / (R - 1)) + " mean=" + num(mean) + " index=" + num(index) + " accepted=[" +
           num(lo) + ", " + num(hi) + "] p=" + num(v.p);
  return v;
}

Verdict poissonFit(const std::string &what, const std::vector<long> &counts, double mean, double minExpected,
                   double alpha) {
  const bm::poisson_distribution<double> dist(mean);
  const double R = static_cast<double>(counts.size());
  const auto atLeast = [&](long k) {  // P(X >= k)
    return k <= 0 ? 1.0 : bm::cdf(bm::complement(dist, static_cast<double>(k - 1)));
  };
  // Cells [starts[j], starts[j+1]), the last one open above, each
  // expecting at least minExpected runs.
  std::vector<long> starts{0};
  double cell = 0;
  // Cells are closed from 0 upwards while the remaining tail could still fill two. For mean 1, 200
  // runs and minExpected 50, the cells are 0, 1 and 2 or more, expecting about 73.6, 73.6 and 52.8
  // runs. A last cell left too small is merged into the one before it.
  for (long k = 0; atLeast(k) * R >= 2 * minExpected; ++k) {
    cell += bm::pdf(dist, static_cast<double>(k)) * R;
    if (cell >= minExpected) {
      starts.push_back(k + 1);
      cell = 0;
    }
  }
  while (starts.size() > 1 && atLeast(starts.back()) * R < minExpected) starts.pop_back();
  std::vector<double> observed(starts.size(), 0), expected(starts.size(), 0);
  // The cell of x is the last start not above it. As the first start is 0, counts must not be
  // negative.
  for (long x : counts) {
    const auto above = std::upper_bound(starts.begin(), starts.end(), x);
    observed[static_cast<std::size_t>(above - starts.begin()) - 1] += 1;
  }
  for (std::size_t j = 0; j < starts.size(); ++j)
    expected[j] = (atLeast(starts[j]) - (j + 1 < starts.size() ? atLeast(starts[j + 1]) : 0.0)) * R;
  // The mean is given rather than estimated from the counts, so no degree of freedom is lost to
  // fitting. If merging leaves a single cell, the verdict is a failure.
  return chiSquareTest(what + " frequencies", observed, expected, 0, alpha);
}

}  // namespace stats

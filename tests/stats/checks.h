// Statistical checks with a bounded false-failure rate.  Each check is
// sized so that a correct generator fails it with probability at most
// kAlpha; distribution functions come from Boost.Math.  Every check prints
// one line: what it tests, the sample size, the statistic, the critical
// value and the verdict.
#ifndef TICKGEN_TESTS_STATS_CHECKS_H
#define TICKGEN_TESTS_STATS_CHECKS_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace stats {

// The largest probability with which a correct generator may fail one check.
constexpr double kAlpha = 1e-6;

struct Verdict {
  bool pass = false;
  double p = 0;      // p-value of the statistic (asymptotic where noted)
  std::string line;  // what was measured, as printed
};

// Prints the verdict's line, and fails the running test unless it passed.
void report(const Verdict &v);

// Kolmogorov-Smirnov of a sample against a continuous distribution
// function.  The critical value of sqrt(n) D comes from the
// Dvoretzky-Kiefer-Wolfowitz inequality with Massart's constant,
// P(sqrt(n) D > x) <= 2 exp(-2 x^2), which holds for every n, so the bound
// on the false-failure rate is exact rather than asymptotic.  The printed
// p-value uses the Kolmogorov limit with Stephens' finite-n correction.
Verdict ksTest(const std::string &what, std::vector<double> sample, const std::function<double(double)> &cdf,
               double alpha = kAlpha);
// The same against the exponential distribution of mean 1.
Verdict ksUnitExponential(const std::string &what, std::vector<double> sample, double alpha = kAlpha);

// sqrt(n) D at which the DKW-Massart bound reaches alpha.
double ksCritical(double alpha);
// P(K > x) for the Kolmogorov distribution K, the limit of sqrt(n) D.
double kolmogorovSurvival(double x);

// Pearson's chi-square of observed counts against expected counts known in
// advance (degrees of freedom: cells - 1 - fitted), rejected above the
// chi-square quantile at 1 - alpha.  Asymptotic: callers keep every
// expected count large.
Verdict chiSquareTest(const std::string &what, const std::vector<double> &observed,
                      const std::vector<double> &expected, int fitted = 0, double alpha = kAlpha);

// Acceptance intervals [lo, hi] holding a count with probability at least
// 1 - alpha: exact, from the discrete quantiles rounded outwards.
struct Interval {
  long lo = 0, hi = 0;
  bool holds(long k) const { return lo <= k && k <= hi; }
};
Interval poissonInterval(double mean, double alpha);
Interval binomialInterval(long trials, double p, double alpha);

// Counts that should be independent Poisson(mean) draws, one per run:
// - their total against Poisson(runs * mean), exactly;
Verdict poissonTotal(const std::string &what, const std::vector<long> &counts, double mean,
                     double alpha = kAlpha);
// - the index of dispersion sum (x - xbar)^2 / xbar, which compares the
//   variance with the mean, against chi-square(runs - 1), two-sided and
//   asymptotic;
Verdict poissonDispersion(const std::string &what, const std::vector<long> &counts, double alpha = kAlpha);
// - Pearson's chi-square of their frequencies, neighbouring values merged
//   until each cell expects at least minExpected runs.
Verdict poissonFit(const std::string &what, const std::vector<long> &counts, double mean,
                   double minExpected = 50, double alpha = kAlpha);

// The right tail of the chi-square distribution with df degrees of freedom.
double chiSquareSurvival(double x, double df);

// "%.4g"-style text for a number, for report lines.
std::string num(double x);

}  // namespace stats

#endif

// tickgen_renewal against the exact laws of its processes.
//
// For a constant rate r, dead time d and interval law X (mean 1, CV c), the
// free rate is lambda = r / (1 - r d) and every interval is Y = d + X/lambda:
// - event start: the intervals from 0 on are independent copies of Y, and
//   KS compares them with F_Y(y) = F_X(lambda (y - d));
// - equilibrium start: the first event is the forward-recurrence time, of
//   distribution function F_R(x) = r x for x <= d and
//   r (d + I(lambda (x - d)) / lambda) beyond, with
//   I(v) = integral from 0 to v of (1 - F_X) = v (1 - F_X(v)) + G(v), G the
//   distribution function of the length-biased X (checked here against
//   quadrature); the count in (0, t) has mean r t for every t, and over long
//   windows its variance over its mean tends to the squared CV of Y,
//   (c (1 - r d))^2.
// For a sampled rate, the integral of the free rate (negatives as 0) from
// the end of each dead time to the next event is X.
//
// 160 checks, each at alpha 5e-9: at most 1e-6 false failures in all (the
// two wrong-parameter checks must fail).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/inverse_gaussian.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "checks.h"
#include "host.h"
#include "sampler.h"

namespace {

namespace bm = boost::math;

constexpr double kCheckAlpha = 5e-9;

host::MexEntry renewalEntry() {
  static host::Module module = host::Module::besideProgram(TICKGEN_RENEWAL_MODULE_FILE);
  return module.entry();
}

struct Law {
  const char *name;  // the 'Interval' value
  double cv;
};

// The interval law: distribution function, and that of its length-biased form.
struct LawFunctions {
  std::function<double(double)> cdf, biasedCdf;
};

LawFunctions functions(const Law &law) {
  const double c2 = law.cv * law.cv;
  const std::string n = law.name;
  if (n == "exponential")
    return {[](double x) { return x <= 0 ? 0.0 : -std::expm1(-x); },
            [](double x) { return x <= 0 ? 0.0 : bm::gamma_p(2.0, x); }};
  if (n == "gamma") {
    const double a = 1 / c2;
    return {[a](double x) { return x <= 0 ? 0.0 : bm::gamma_p(a, a * x); },
            [a](double x) { return x <= 0 ? 0.0 : bm::gamma_p(a + 1, a * x); }};
  }
  if (n == "lognormal") {
    const double s2 = std::log1p(c2), s = std::sqrt(s2), mu = -s2 / 2;
    const bm::lognormal_distribution<double> x(mu, s), biased(mu + s2, s);
    return {[x](double v) { return v <= 0 ? 0.0 : bm::cdf(x, v); },
            [biased](double v) { return v <= 0 ? 0.0 : bm::cdf(biased, v); }};
  }
  // Inverse Gaussian of mean 1 and shape L = 1/c^2.  Its partial mean
  // E[X; X <= v] = Phi(sqrt(L/v)(v - 1)) - exp(2L) Phi(-sqrt(L/v)(v + 1)).
  const double L = 1 / c2;
  const bm::inverse_gaussian_distribution<double> x(1.0, L);
  const bm::normal_distribution<double> z;
  return {[x](double v) { return v <= 0 ? 0.0 : bm::cdf(x, v); },
          [L, z](double v) {
            if (v <= 0) return 0.0;
            const double q = std::sqrt(L / v);
            return bm::cdf(z, q * (v - 1)) - std::exp(2 * L) * bm::cdf(z, -q * (v + 1));
          }};
}

// Integral from 0 to v of (1 - F_X).
double survivalIntegral(const LawFunctions &f, double v) {
  if (v <= 0) return 0.0;
  return v * (1 - f.cdf(v)) + f.biasedCdf(v);
}

std::vector<host::Array> twoArgs(host::Array a, host::Array b) {
  std::vector<host::Array> out;
  out.push_back(std::move(a));
  out.push_back(std::move(b));
  return out;
}

// The calls of one process on one seeded stream.
class Renewals {
 public:
  Renewals(uint64_t seed, std::vector<host::Array> rateAndTime, const Law &law, double d, const char *start)
      : session_(seed), args_(std::move(rateAndTime)) {
    args_.push_back(host::string("Interval"));
    args_.push_back(host::string(law.name));
    if (std::string(law.name) != "exponential") {
      args_.push_back(host::string("CV"));
      args_.push_back(host::scalar(law.cv));
    }
    args_.push_back(host::string("DeadTime"));
    args_.push_back(host::scalar(d));
    args_.push_back(host::string("Start"));
    args_.push_back(host::string(start));
    for (const host::Array &a : args_) raw_.push_back(a.get());
    session_.watchArguments(false);
  }
  std::vector<double> next() {
    if (failed_) return {};
    host::CallResult r = session_.call(renewalEntry(), 1, raw_);
    if (!r.ok || !r.misuse.empty() || r.leftoverArrays || r.leftoverBlocks) {
      ADD_FAILURE() << "call failed: " << r.error;
      failed_ = true;
      return {};
    }
    return host::values(r.outputs[0].get());
  }
  bool failed() const { return failed_; }

 private:
  host::Session session_;
  std::vector<host::Array> args_;
  std::vector<const mxArray *> raw_;
  bool failed_ = false;
};

const Law kLaws[] = {{"exponential", 1}, {"gamma", 0.3},    {"gamma", 1},    {"gamma", 2},
                     {"lognormal", 0.3}, {"lognormal", 1},  {"lognormal", 2}, {"invgauss", 0.3},
                     {"invgauss", 1},    {"invgauss", 2}};

struct Case {
  Law law;
  double deadShare;  // r d
  uint64_t seed;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  uint64_t seed = 900;
  for (std::size_t k = 0; k < sizeof kLaws / sizeof kLaws[0]; ++k)
    for (double share : {0.0, 0.3}) out.push_back({kLaws[k], share, ++seed});
  return out;
}

std::string caseName(const Case &c) {
  char text[96];
  std::snprintf(text, sizeof text, "%s CV %g, r d = %g", c.law.name, c.law.cv, c.deadShare);
  return text;
}

void PrintTo(const Case &c, std::ostream *os) { *os << caseName(c); }

class RenewalLaw : public testing::TestWithParam<Case> {};

const double kRate = 4.0;  // events per unit time

// A mean over runs against its expected value: a z test with the sample
// variance, two-sided at alpha (asymptotic; many runs).
stats::Verdict meanTest(const std::string &what, const std::vector<double> &x, double expected) {
  const double n = double(x.size());
  double m = 0, ss = 0;
  for (double v : x) m += v;
  m /= n;
  for (double v : x) ss += (v - m) * (v - m);
  const double se = std::sqrt(ss / (n - 1) / n);
  const double z = (m - expected) / se;
  const double critical = bm::quantile(bm::complement(bm::normal_distribution<double>(), kCheckAlpha / 2));
  stats::Verdict v;
  v.pass = std::fabs(z) <= critical;
  v.p = 2 * bm::cdf(bm::complement(bm::normal_distribution<double>(), std::fabs(z)));
  v.line = what + ": mean runs=" + std::to_string(x.size()) + " mean=" + stats::num(m) +
           " expected=" + stats::num(expected) + " z=" + stats::num(z) + " critical=" + stats::num(critical) +
           " p=" + stats::num(v.p);
  return v;
}

// Intervals of the event start against F_Y.  Each run holds 2000 intervals
// and a window that 2000 intervals exceed with a chance far below 1e-12.
TEST_P(RenewalLaw, IntervalsHaveTheLawOfDeadTimePlusTheFreeInterval) {
  const Case &c = GetParam();
  const double r = kRate, d = c.deadShare / r, lambda = r / (1 - r * d);
  const std::size_t perRun = 2000, wanted = 100000 * stats::scale();
  const double T = 1.8 * double(perRun) / r;
  Renewals gen(c.seed, twoArgs(host::scalar(r), host::scalar(T)), c.law, d, "event");
  std::vector<double> y;
  std::size_t shortRuns = 0;
  while (y.size() < wanted && !gen.failed()) {
    const std::vector<double> t = gen.next();
    shortRuns += t.size() < perRun;
    for (std::size_t i = 0; i < perRun && i < t.size(); ++i) y.push_back(t[i] - (i ? t[i - 1] : 0.0));
  }
  ASSERT_FALSE(gen.failed());
  EXPECT_EQ(shortRuns, 0u);
  const LawFunctions f = functions(c.law);
  stats::report(stats::ksTest(caseName(c) + " intervals", y,
                              [&](double v) { return v <= d ? 0.0 : f.cdf(lambda * (v - d)); }, kCheckAlpha));
  EXPECT_GE(*std::min_element(y.begin(), y.end()), d * (1 - 1e-12)) << "an interval shorter than the dead time";
}

// Equilibrium start, long windows of about 1000 events: the mean count is
// r T and the variance over the mean the squared CV of Y.  The variance's
// check takes (runs - 1) s^2 / (cv_Y^2 r T) as chi-square(runs - 1); the
// windows are long enough that the variance's constant term moves the
// ratio by under 1 %, against a 5.7-sigma band of about 13 %.
TEST_P(RenewalLaw, LongWindowsHaveTheMeanRateAndTheFanoFactorOfTheIntervals) {
  const Case &c = GetParam();
  const double r = kRate, d = c.deadShare / r;
  const double T = 1000 / r;
  const std::size_t runs = 4000 * stats::scale();
  Renewals gen(c.seed + 5000, twoArgs(host::scalar(r), host::scalar(T)), c.law, d, "equilibrium");
  std::vector<double> counts;
  for (std::size_t k = 0; k < runs && !gen.failed(); ++k) counts.push_back(double(gen.next().size()));
  ASSERT_FALSE(gen.failed());
  stats::report(meanTest(caseName(c) + " count in (0, T), T = 1000/r", counts, r * T));

  const double cvY = c.law.cv * (1 - r * d);
  double ss = 0;
  for (double n : counts) ss += (n - r * T) * (n - r * T);
  const double fano = ss / double(runs) / (r * T);
  const bm::chi_squared_distribution<double> chi{double(runs)};
  const double lo = bm::quantile(chi, kCheckAlpha / 2) / double(runs) * cvY * cvY;
  const double hi = bm::quantile(bm::complement(chi, kCheckAlpha / 2)) / double(runs) * cvY * cvY;
  stats::Verdict v;
  v.pass = lo <= fano && fano <= hi;
  v.line = caseName(c) + " Fano factor: runs=" + std::to_string(runs) + " variance/mean=" + stats::num(fano) +
           " cv_Y^2=" + stats::num(cvY * cvY) + " accepted=[" + stats::num(lo) + ", " + stats::num(hi) + "]";
  stats::report(v);
}

// Equilibrium start, short windows: the first event against the
// forward-recurrence law (given an event in the window), and the counts
// in (0, 0.5/r) and (0, 3/r) of mean 0.5 and 3.
TEST_P(RenewalLaw, TheEquilibriumStartIsStationaryFromTheFirstInstant) {
  const Case &c = GetParam();
  const double r = kRate, d = c.deadShare / r, lambda = r / (1 - r * d);
  const double T = 3 / r, early = 0.5 / r;
  const std::size_t runs = 100000 * stats::scale();
  Renewals gen(c.seed + 7000, twoArgs(host::scalar(r), host::scalar(T)), c.law, d, "equilibrium");
  std::vector<double> firsts, countsEarly, counts;
  for (std::size_t k = 0; k < runs && !gen.failed(); ++k) {
    const std::vector<double> t = gen.next();
    if (!t.empty()) firsts.push_back(t[0]);
    counts.push_back(double(t.size()));
    countsEarly.push_back(double(std::lower_bound(t.begin(), t.end(), early) - t.begin()));
  }
  ASSERT_FALSE(gen.failed());
  const LawFunctions f = functions(c.law);
  const auto forward = [&](double x) {
    if (x <= 0) return 0.0;
    if (x <= d) return r * x;
    return r * (d + survivalIntegral(f, lambda * (x - d)) / lambda);
  };
  const double inWindow = forward(T);
  stats::report(stats::ksTest(caseName(c) + " first event | one in (0, 3/r)", firsts,
                              [&](double x) { return std::min(1.0, forward(x) / inWindow); }, kCheckAlpha));
  stats::report(meanTest(caseName(c) + " count in (0, 0.5/r)", countsEarly, r * early));
  stats::report(meanTest(caseName(c) + " count in (0, 3/r)", counts, r * T));
}

// A sampled rate with steps, zeros and negative samples: the integral of
// the free rate from each dead time's end to the next event is X.  Each
// run takes its first 400 intervals (the profile expects about 1000).
TEST_P(RenewalLaw, SampledRatesRescaleToTheIntervalLaw) {
  const Case &c = GetParam();
  std::vector<double> rate;
  const double dt = 0.01;
  for (int i = 0; i < 2800; ++i)
    rate.push_back(i % 350 < 50 ? -20.0 : i % 350 < 60 ? 0.0 : 45 + 35 * std::sin(i * 0.03));
  const double top = *std::max_element(rate.begin(), rate.end());
  const double d = c.deadShare / top;
  std::vector<double> freeRate(rate.size());
  for (std::size_t i = 0; i < rate.size(); ++i) freeRate[i] = rate[i] > 0 ? rate[i] / (1 - rate[i] * d) : 0.0;
  const stats::RateIntegral clock(freeRate, dt, true);
  const std::size_t perRun = 400, wanted = 100000 * stats::scale();
  Renewals gen(c.seed + 9000, twoArgs(host::row(rate), host::scalar(dt)), c.law, d, "event");
  std::vector<double> x;
  std::size_t shortRuns = 0, inDead = 0, outside = 0;
  while (x.size() < wanted && !gen.failed()) {
    const std::vector<double> t = gen.next();
    shortRuns += t.size() < perRun;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double from = (i ? t[i - 1] : 0.0) + d;
      inDead += t[i] < from * (1 - 1e-12);
      outside += !(t[i] > 0 && t[i] <= dt * double(rate.size()));
      if (i < perRun) x.push_back(clock.at(t[i]) - clock.at(from));
    }
  }
  ASSERT_FALSE(gen.failed());
  EXPECT_EQ(shortRuns, 0u);
  EXPECT_EQ(inDead, 0u) << "events inside a dead time";
  EXPECT_EQ(outside, 0u) << "events outside (0, T]";
  const LawFunctions f = functions(c.law);
  stats::report(stats::ksTest(caseName(c) + " sampled rate, rescaled intervals", x, f.cdf, kCheckAlpha));
}

// A sampled rate that is constant, with the equilibrium start: the first
// event is the forward-recurrence time, as for the constant rate.
TEST_P(RenewalLaw, SampledEquilibriumStartHasTheForwardRecurrenceLaw) {
  const Case &c = GetParam();
  const double r = kRate, d = c.deadShare / r, lambda = r / (1 - r * d), dt = 0.0175;
  const std::vector<double> rate(43, r);  // T = 0.7525, about 3/r
  const double T = dt * double(rate.size());
  const std::size_t runs = 50000 * stats::scale();
  Renewals gen(c.seed + 11000, twoArgs(host::row(rate), host::scalar(dt)), c.law, d, "equilibrium");
  std::vector<double> firsts;
  for (std::size_t k = 0; k < runs && !gen.failed(); ++k) {
    const std::vector<double> t = gen.next();
    if (!t.empty()) firsts.push_back(t[0]);
  }
  ASSERT_FALSE(gen.failed());
  const LawFunctions f = functions(c.law);
  const auto forward = [&](double x) {
    if (x <= 0) return 0.0;
    if (x <= d) return r * x;
    return r * (d + survivalIntegral(f, lambda * (x - d)) / lambda);
  };
  const double inWindow = forward(T);
  stats::report(stats::ksTest(caseName(c) + " sampled, first event | one in the window", firsts,
                              [&](double x) { return std::min(1.0, forward(x) / inWindow); }, kCheckAlpha));
}

INSTANTIATE_TEST_SUITE_P(Laws, RenewalLaw, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &tp) {
                           std::string n = caseName(tp.param);
                           for (char &ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The test's own formulas: I(v) against quadrature of 1 - F_X, for each law.
TEST(RenewalFormulas, TheSurvivalIntegralMatchesQuadrature) {
  for (std::size_t k = 0; k < sizeof kLaws / sizeof kLaws[0]; ++k) {
    const LawFunctions f = functions(kLaws[k]);
    for (double v : {0.05, 0.3, 1.0, 2.5, 7.0}) {
      const double q = bm::quadrature::gauss_kronrod<double, 61>::integrate(
          [&](double u) { return 1 - f.cdf(u); }, 0.0, v, 12, 1e-13);
      EXPECT_NEAR(survivalIntegral(f, v), q, 1e-9) << kLaws[k].name << " cv " << kLaws[k].cv << " v " << v;
    }
  }
}

// Power: the interval check tells a CV of 0.3 from one of 0.33, and the
// sampled check tells the lognormal from the gamma of the same CV.
TEST(RenewalPower, AWrongParameterFails) {
  const double r = kRate, T = 1.8 * 2000 / r;
  Renewals gen(77, twoArgs(host::scalar(r), host::scalar(T)), {"gamma", 0.3}, 0.0, "event");
  std::vector<double> y;
  while (y.size() < 100000 && !gen.failed()) {
    const std::vector<double> t = gen.next();
    for (std::size_t i = 0; i < 2000 && i < t.size(); ++i) y.push_back(t[i] - (i ? t[i - 1] : 0.0));
  }
  const LawFunctions wrong = functions({"gamma", 0.33});
  stats::Verdict v =
      stats::ksTest("gamma CV 0.3 intervals against CV 0.33", y, [&](double x) { return wrong.cdf(r * x); },
                    kCheckAlpha);
  v.pass = !v.pass;
  v.line += " (must exceed the critical value)";
  stats::report(v);

  Renewals lognormal(78, twoArgs(host::scalar(r), host::scalar(T)), {"lognormal", 1}, 0.0, "event");
  std::vector<double> z;
  while (z.size() < 100000 && !lognormal.failed()) {
    const std::vector<double> t = lognormal.next();
    for (std::size_t i = 0; i < 2000 && i < t.size(); ++i) z.push_back(r * (t[i] - (i ? t[i - 1] : 0.0)));
  }
  const LawFunctions exponential = functions({"exponential", 1});
  stats::Verdict w = stats::ksTest("lognormal CV 1 intervals against the exponential", z, exponential.cdf,
                                   kCheckAlpha);
  w.pass = !w.pass;
  w.line += " (must exceed the critical value)";
  stats::report(w);
}

}  // namespace

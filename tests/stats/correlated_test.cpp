// tickgen_correlated makes the ensembles it claims.  Each check is sized
// so that a correct module fails it with probability at most 1e-6 (exact
// where the statistic's law is known, else asymptotic and said so), and
// each model's key check is also run against a wrong parameter, which it
// must reject: the checks have the power to see a mistake of that size.
//
// - every train's count is Poisson with the train's rate (with jitter,
//   the rate less the copies moved out of the window: r s / 4 at each end);
// - mip and sip: exact coincidences of a pair are Poisson(c r T), and the
//   pair's count covariance is c r T (the correlation c), over many pairs;
// - cpp: how many trains each mother event reaches follows a (chi-square),
//   its mean is E[A], and an event of amplitude 2 picks every pair alike;
// - jitter: the cross-correlogram is the floor r^2 plus the triangle of
//   the difference of two shifts, in width (its second moment) and shape;
// - sampled rates: each train's PSTH follows its rate, with jitter the
//   rate averaged over [x - s, x + s].
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "checks.h"
#include "host.h"
#include "sampler.h"

namespace {

using stats::num;
using Trains = std::vector<std::vector<double>>;

host::MexEntry correlatedEntry() {
  static host::Module module = host::Module::besideProgram(TICKGEN_CORRELATED_MODULE_FILE);
  return module.entry();
}

struct Model {
  const char *model;
  int N;
  std::vector<double> rate;  // one value, or samples (S per train, S * columns)
  int columns;
  double window;  // T, or dt
  double c;
  std::vector<double> a;
  double jitter;
};

bool sampled(const Model &m) { return m.rate.size() > 1; }
int samples(const Model &m) { return static_cast<int>(m.rate.size()) / m.columns; }
double windowEnd(const Model &m) { return sampled(m) ? m.window * samples(m) : m.window; }

// Repeated calls with fixed arguments on one seeded stream.
class Ensembles {
 public:
  Ensembles(uint64_t seed, const Model &m) : session_(seed) {
    args_.push_back(host::scalar(m.N));
    if (!sampled(m))
      args_.push_back(host::scalar(m.rate[0]));
    else if (m.columns == 1)
      args_.push_back(host::row(m.rate));
    else
      args_.push_back(host::matrix(static_cast<std::size_t>(samples(m)), static_cast<std::size_t>(m.N), m.rate));
    args_.push_back(host::scalar(m.window));
    args_.push_back(host::string("Model"));
    args_.push_back(host::string(m.model));
    if (std::string(m.model) == "cpp") {
      args_.push_back(host::string("Amplitude"));
      args_.push_back(host::row(m.a));
    } else {
      args_.push_back(host::string("Correlation"));
      args_.push_back(host::scalar(m.c));
    }
    args_.push_back(host::string("Jitter"));
    args_.push_back(host::scalar(m.jitter));
    for (const host::Array &a : args_) raw_.push_back(a.get());
    session_.watchArguments(false);
  }
  Trains next() {
    host::CallResult r = session_.call(correlatedEntry(), 1, raw_);
    if (!r.ok || !r.misuse.empty() || r.leftoverArrays || r.leftoverBlocks) {
      ADD_FAILURE() << "call failed: " << r.error;
      failed_ = true;
      return {};
    }
    Trains out;
    const mxArray *cells = r.outputs[0].get();
    for (std::size_t i = 0; i < mxGetNumberOfElements(cells); ++i) out.push_back(host::values(mxGetCell(cells, i)));
    return out;
  }
  bool failed() const { return failed_; }

 private:
  host::Session session_;
  std::vector<host::Array> args_;
  std::vector<const mxArray *> raw_;
  bool failed_ = false;
};

std::size_t runs(std::size_t n) { return n * stats::scale(); }

// A two-sided asymptotic z-test at alpha.
stats::Verdict zTest(const std::string &what, double estimate, double expected, double se,
                     double alpha = stats::kAlpha) {
  const boost::math::normal_distribution<double> unit;
  const double critical = boost::math::quantile(boost::math::complement(unit, alpha / 2));
  const double z = (estimate - expected) / se;
  stats::Verdict v;
  v.pass = std::fabs(z) <= critical;
  v.p = 2 * boost::math::cdf(boost::math::complement(unit, std::fabs(z)));
  v.line = what + ": asymptotic z estimate=" + num(estimate) + " expected=" + num(expected) + " se=" + num(se) +
           " z=" + num(z) + " critical=" + num(critical) + " p=" + num(v.p);
  return v;
}

// The check must reject the wrong parameter.
void reportPower(const stats::Verdict &v) {
  std::printf("[ stats    ] power: %s  %s\n", v.line.c_str(), v.pass ? "NOT REJECTED" : "rejected, as it must be");
  std::fflush(stdout);
  EXPECT_FALSE(v.pass) << "a wrong parameter passed: " << v.line;
}

// ---- Marginal counts --------------------------------------------------

struct CountCase {
  const char *id;
  Model m;
  double mean;  // expected count of every train
  uint64_t seed;
};

const std::vector<CountCase> &countCases() {
  static const std::vector<CountCase> list = {
      {"mip", {"mip", 10, {5}, 1, 2, 0.3, {}, 0}, 10, 501},
      {"mip_jitter", {"mip", 10, {5}, 1, 2, 0.3, {}, 0.1}, 5 * (2 - 0.05), 502},
      {"sip_jitter", {"sip", 10, {5}, 1, 2, 0.4, {}, 0.2}, 0.6 * 10 + 0.4 * 5 * (2 - 0.1), 503},
      {"cpp", {"cpp", 8, {5}, 1, 2, 0, {0.5, 0.2, 0.1, 0.1, 0.05, 0, 0, 0.05}, 0}, 10, 504},
      {"cpp_long_jitter", {"cpp", 4, {5}, 1, 2, 0, {0.25, 0.25, 0.25, 0.25}, 3}, 5 * 4.0 / 6, 505},
  };
  return list;
}

class CorrelatedCounts : public testing::TestWithParam<CountCase> {};

// One train per run (train k mod N of run k), so the counts are
// independent: Poisson total (exact), dispersion, frequencies.
TEST_P(CorrelatedCounts, EveryTrainIsPoissonOfItsRate) {
  const CountCase &c = GetParam();
  Ensembles gen(c.seed, c.m);
  std::vector<long> counts;
  const std::size_t R = runs(20000);
  std::size_t unsorted = 0, outside = 0;
  for (std::size_t k = 0; k < R && !gen.failed(); ++k) {
    const Trains t = gen.next();
    for (const auto &x : t) {
      unsorted += !std::is_sorted(x.begin(), x.end());
      for (double e : x) outside += !(e > 0 && e < windowEnd(c.m));
    }
    counts.push_back(static_cast<long>(t[k % t.size()].size()));
  }
  ASSERT_FALSE(gen.failed());
  EXPECT_EQ(unsorted, 0u);
  EXPECT_EQ(outside, 0u);
  const std::string name = std::string("correlated ") + c.id + " counts";
  stats::report(stats::poissonTotal(name, counts, c.mean));
  stats::report(stats::poissonDispersion(name, counts));
  stats::report(stats::poissonFit(name, counts, c.mean));
  if (std::string(c.id) == "mip_jitter")  // without the edge loss the mean is wrong
    reportPower(stats::poissonTotal(name + " against r T, the mean without the edge loss", counts, 10));
}

INSTANTIATE_TEST_SUITE_P(Models, CorrelatedCounts, testing::ValuesIn(countCases()),
                         [](const testing::TestParamInfo<CountCase> &tp) { return tp.param.id; });

// ---- Pairs: coincidences and count covariance -------------------------

std::size_t coincidences(const std::vector<double> &x, const std::vector<double> &y) {
  std::size_t i = 0, j = 0, n = 0;
  while (i < x.size() && j < y.size()) {
    if (x[i] < y[j]) ++i;
    else if (y[j] < x[i]) ++j;
    else { ++n; ++i; ++j; }
  }
  return n;
}

struct PairCase {
  const char *id;
  Model m;
  double shared;  // expected coincidences of a pair in the window
  double mean;    // expected count of a train
  uint64_t seed;
};

double cppPairRate(const std::vector<double> &a, double r) {
  double ea = 0, eaa = 0;
  const double N = static_cast<double>(a.size());
  for (std::size_t j = 0; j < a.size(); ++j) {
    const double A = static_cast<double>(j + 1);
    ea += A * a[j];
    eaa += A * (A - 1) * a[j];
  }
  return (N * r / ea) * eaa / (N * (N - 1));
}

const std::vector<PairCase> &pairCases() {
  static const std::vector<double> a = {0.3, 0.3, 0.2, 0.1, 0.1, 0};
  static const std::vector<PairCase> list = {
      {"mip", {"mip", 12, {10}, 1, 1, 0.25, {}, 0}, 0.25 * 10, 10, 601},
      {"sip", {"sip", 12, {10}, 1, 1, 0.35, {}, 0}, 0.35 * 10, 10, 602},
      {"cpp", {"cpp", 6, {10}, 1, 1, 0, a, 0}, cppPairRate(a, 10), 10, 603},
  };
  return list;
}

class CorrelatedPairs : public testing::TestWithParam<PairCase> {};

// Pair (k mod N, (k + 1 + k / N) mod N), one per run: many pairs, and
// independent runs.  The exact coincidences are Poisson: thinned from one
// Poisson mother.  Their count is the shared part of both counts, so the
// covariance (n_i - m)(n_j - m) has mean equal to it: c r T for mip and
// sip, a correlation of c.
TEST_P(CorrelatedPairs, ShareTheirEventsAsTheModelSays) {
  const PairCase &c = GetParam();
  Ensembles gen(c.seed, c.m);
  const std::size_t R = runs(40000);
  std::vector<long> shared;
  double sum = 0, sumSq = 0;
  const int N = c.m.N;
  for (std::size_t k = 0; k < R && !gen.failed(); ++k) {
    const Trains t = gen.next();
    const std::size_t i = k % static_cast<std::size_t>(N);
    const std::size_t j = (i + 1 + (k / static_cast<std::size_t>(N)) % static_cast<std::size_t>(N - 1)) %
                          static_cast<std::size_t>(N);
    shared.push_back(static_cast<long>(coincidences(t[i], t[j])));
    const double p = (static_cast<double>(t[i].size()) - c.mean) * (static_cast<double>(t[j].size()) - c.mean);
    sum += p;
    sumSq += p * p;
  }
  ASSERT_FALSE(gen.failed());
  const std::string name = std::string("correlated ") + c.id + " pairs";
  stats::report(stats::poissonTotal(name + " exact coincidences", shared, c.shared));
  const double n = static_cast<double>(R), mean = sum / n;
  const double se = std::sqrt((sumSq / n - mean * mean) / n);
  stats::report(zTest(name + " count covariance", mean, c.shared, se));
  if (std::string(c.id) != "cpp") {
    stats::report(zTest(name + " count correlation", mean / c.mean, c.shared / c.mean, se / c.mean));
    reportPower(stats::poissonTotal(name + " exact coincidences against c + 0.05", shared,
                                    (c.m.c + 0.05) * c.mean));
    reportPower(zTest(name + " count correlation against c + 0.05", mean / c.mean, c.m.c + 0.05, se / c.mean));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CorrelatedPairs, testing::ValuesIn(pairCases()),
                         [](const testing::TestParamInfo<PairCase> &tp) { return tp.param.id; });

// ---- cpp: amplitudes and subsets --------------------------------------

TEST(CorrelatedCpp, AmplitudesFollowTheirDistributionAndPicksAreUniform) {
  const std::vector<double> a = {0.35, 0.25, 0.15, 0.1, 0.05, 0.05, 0.03, 0.02};
  const Model m{"cpp", 8, {20}, 1, 1, 0, a, 0};
  Ensembles gen(701, m);
  const int N = m.N;
  std::vector<double> reach(static_cast<std::size_t>(N), 0);
  std::map<std::pair<int, int>, double> pairs;
  double events = 0, sumA = 0;
  const std::size_t R = runs(4000);
  for (std::size_t k = 0; k < R && !gen.failed(); ++k) {
    const Trains t = gen.next();
    std::map<double, std::vector<int>> byTime;  // each exact time, and the trains that hold it
    for (int i = 0; i < N; ++i)
      for (double e : t[static_cast<std::size_t>(i)]) byTime[e].push_back(i);
    for (const auto &kv : byTime) {
      const std::size_t A = kv.second.size();
      reach[A - 1] += 1;
      events += 1;
      sumA += static_cast<double>(A);
      if (A == 2) pairs[{kv.second[0], kv.second[1]}] += 1;
    }
  }
  ASSERT_FALSE(gen.failed());
  double ea = 0, eaa = 0;
  std::vector<double> expected;
  for (int j = 0; j < N; ++j) {
    ea += (j + 1) * a[static_cast<std::size_t>(j)];
    eaa += (j + 1.0) * (j + 1.0) * a[static_cast<std::size_t>(j)];
    expected.push_back(events * a[static_cast<std::size_t>(j)]);
  }
  // Given the number of mother events, their amplitudes are multinomial.
  stats::report(stats::chiSquareTest("correlated cpp amplitudes of " + num(events) + " mother events", reach, expected));
  const double se = std::sqrt((eaa - ea * ea) / events);
  stats::report(zTest("correlated cpp mean amplitude E[A]", sumA / events, ea, se));
  reportPower(zTest("correlated cpp mean amplitude against E[A] + 0.02", sumA / events, ea + 0.02, se));
  std::vector<double> wrong;
  for (std::size_t j = 0; j < expected.size(); ++j) wrong.push_back(0.97 * expected[j] + 0.03 * events / N);
  reportPower(stats::chiSquareTest("correlated cpp amplitudes against 0.97 a + 0.03 uniform", reach, wrong));

  // Events of amplitude 2 pick each of the N (N - 1) / 2 pairs alike.
  std::vector<double> observed, even;
  const double per = reach[1] / (N * (N - 1) / 2.0);
  for (int i = 0; i < N; ++i)
    for (int j = i + 1; j < N; ++j) {
      observed.push_back(pairs[{i, j}]);
      even.push_back(per);
    }
  stats::report(stats::chiSquareTest("correlated cpp trains of amplitude-2 events", observed, even));
}

// ---- Jitter: the cross-correlogram ------------------------------------

struct JitterCase {
  const char *id;
  Model m;
  double pairRate;  // rate of events shared by a given pair
  uint64_t seed;
};

const std::vector<JitterCase> &jitterCases() {
  static const std::vector<double> a = {0.2, 0.4, 0.4};
  static const std::vector<JitterCase> list = {
      {"mip", {"mip", 3, {10}, 1, 20, 0.5, {}, 0.005}, 0.5 * 10, 801},
      {"sip", {"sip", 3, {10}, 1, 20, 0.5, {}, 0.005}, 0.5 * 10, 802},
      {"cpp", {"cpp", 3, {10}, 1, 20, 0, a, 0.005}, cppPairRate(a, 10), 803},
  };
  return list;
}

class CorrelatedJitter : public testing::TestWithParam<JitterCase> {};

// Lags d = y - x of train 2's events y after train 1's events x, for x in
// the interior [L + s, T - L - s], where neither the window's edges nor
// their loss of copies reach, and |d| < L.  The pair density there is
// r^2 + k tri(d), k the pair's shared rate and tri the density of the
// difference of two uniform shifts, (2 s - |d|) / (4 s^2) on [-2 s, 2 s].
// So, over the interior's length Lambda, a run's sum of d^2 over
// |d| < W = 2.5 s has mean Lambda (r^2 2 W^3 / 3 + k 2 s^2 / 3), and its count of lags in a bin B
// Lambda (r^2 |B| + k tri(B)).  Runs are independent, so each mean is
// tested by its studentized average (asymptotic), the bins together by
// their largest |z| at alpha over the number of bins.
TEST_P(CorrelatedJitter, CrossCorrelogramIsTheTriangleOfTwoShifts) {
  const JitterCase &c = GetParam();
  const double s = c.m.jitter, T = c.m.window, r = c.m.rate[0], L = 6 * s;
  const double from = L + s, to = T - L - s, Lambda = to - from;
  const int bins = 24;  // of width L / 12 over (-L, L)
  const double width = 2 * L / bins;
  const auto triCdf = [&](double d) {  // P(delta1 - delta2 <= d)
    const double u = std::min(std::max(d, -2 * s), 2 * s);
    return u <= 0 ? (2 * s + u) * (2 * s + u) / (8 * s * s) : 1 - (2 * s - u) * (2 * s - u) / (8 * s * s);
  };
  const double W = 2.5 * s;  // the second moment over |d| < W, which holds the triangle of any shift up to 1.25 s
  const auto secondMoment = [&](double shift) {
    return Lambda * (r * r * 2 * W * W * W / 3 + c.pairRate * 2 * shift * shift / 3);
  };
  std::vector<double> expectedBin(bins);
  for (int b = 0; b < bins; ++b) {
    const double lo = -L + b * width, hi = lo + width;
    expectedBin[static_cast<std::size_t>(b)] = Lambda * (r * r * width + c.pairRate * (triCdf(hi) - triCdf(lo)));
  }

  Ensembles gen(c.seed, c.m);
  const std::size_t R = runs(3000);
  double m2 = 0, m2sq = 0;
  std::vector<double> sumBin(bins, 0), sumBinSq(bins, 0);
  for (std::size_t k = 0; k < R && !gen.failed(); ++k) {
    const Trains t = gen.next();
    const std::vector<double> &x = t[0], &y = t[1];
    double d2 = 0;
    std::vector<double> inBin(bins, 0);
    std::size_t lo = 0;
    for (double e : x) {
      if (e < from || e > to) continue;
      while (lo < y.size() && y[lo] <= e - L) ++lo;
      for (std::size_t j = lo; j < y.size() && y[j] < e + L; ++j) {
        const double d = y[j] - e;
        if (std::fabs(d) < W) d2 += d * d;
        inBin[static_cast<std::size_t>(std::min(bins - 1, static_cast<int>((d + L) / width)))] += 1;
      }
    }
    m2 += d2;
    m2sq += d2 * d2;
    for (int b = 0; b < bins; ++b) {
      sumBin[static_cast<std::size_t>(b)] += inBin[static_cast<std::size_t>(b)];
      sumBinSq[static_cast<std::size_t>(b)] += inBin[static_cast<std::size_t>(b)] * inBin[static_cast<std::size_t>(b)];
    }
  }
  ASSERT_FALSE(gen.failed());
  const double n = static_cast<double>(R);
  const std::string name = std::string("correlated ") + c.id + " jitter s=" + num(s);
  const double mean = m2 / n, se = std::sqrt((m2sq / n - mean * mean) / n);
  stats::report(zTest(name + " correlogram second moment over |d| < 2.5 s", mean, secondMoment(s), se));
  reportPower(zTest(name + " correlogram second moment against s * 1.25", mean, secondMoment(1.25 * s), se));
  double worst = 0, worstWrong = 0;
  for (int b = 0; b < bins; ++b) {
    const double mb = sumBin[static_cast<std::size_t>(b)] / n;
    const double sb = std::sqrt((sumBinSq[static_cast<std::size_t>(b)] / n - mb * mb) / n);
    worst = std::max(worst, std::fabs(mb - expectedBin[static_cast<std::size_t>(b)]) / sb);
    const double flat = Lambda * (r * r * width + c.pairRate * width / (2 * L));  // the same pairs spread evenly
    worstWrong = std::max(worstWrong, std::fabs(mb - flat) / sb);
  }
  const boost::math::normal_distribution<double> unit;
  const double critical = boost::math::quantile(boost::math::complement(unit, stats::kAlpha / (2 * bins)));
  stats::Verdict shape;
  shape.pass = worst <= critical;
  shape.line = name + " correlogram in " + std::to_string(bins) + " bins: asymptotic largest |z|=" + num(worst) +
               " critical=" + num(critical);
  stats::report(shape);
  stats::Verdict flat;
  flat.pass = worstWrong <= critical;
  flat.line = name + " correlogram against no peak (the same pairs spread evenly): largest |z|=" + num(worstWrong) +
              " critical=" + num(critical);
  reportPower(flat);
}

INSTANTIATE_TEST_SUITE_P(Models, CorrelatedJitter, testing::ValuesIn(jitterCases()),
                         [](const testing::TestParamInfo<JitterCase> &tp) { return tp.param.id; });

// ---- Sampled rates: the PSTH ------------------------------------------

// Integral of a piecewise-constant rate (bins of dt from 0), and its
// integral again, so that the rate averaged over [x - s, x + s] within the
// window integrates exactly over any bin of the PSTH.
class Integrals {
 public:
  Integrals(std::vector<double> rate, double dt) : rate_(std::move(rate)), dt_(dt) {
    G_.push_back(0);
    H_.push_back(0);
    for (double r : rate_) {
      const double g = G_.back();
      G_.push_back(g + r * dt_);
      H_.push_back(H_.back() + g * dt_ + r * dt_ * dt_ / 2);
    }
  }
  double T() const { return dt_ * static_cast<double>(rate_.size()); }
  double G(double x) const {  // 0 before the window, the total after it
    if (x <= 0) return 0;
    if (x >= T()) return G_.back();
    const std::size_t b = static_cast<std::size_t>(x / dt_);
    const double u = x - static_cast<double>(b) * dt_;
    return G_[b] + rate_[b] * u;
  }
  double H(double x) const {  // integral of G from 0
    if (x <= 0) return 0;
    if (x >= T()) return H_.back() + G_.back() * (x - T());
    const std::size_t b = static_cast<std::size_t>(x / dt_);
    const double u = x - static_cast<double>(b) * dt_;
    return H_[b] + G_[b] * u + rate_[b] * u * u / 2;
  }
  // Expected events in [lo, hi): without jitter G(hi) - G(lo); with s,
  // the integral over [lo, hi) of (G(x + s) - G(x - s)) / (2 s).
  double expected(double lo, double hi, double s) const {
    if (s == 0) return G(hi) - G(lo);
    return (H(hi + s) - H(lo + s) - H(hi - s) + H(lo - s)) / (2 * s);
  }

 private:
  std::vector<double> rate_;
  double dt_;
  std::vector<double> G_, H_;
};

struct PsthCase {
  const char *id;
  Model m;
  uint64_t seed;
};

std::vector<double> wave(int S, double mean, double depth, double dt, double phase) {
  std::vector<double> r(static_cast<std::size_t>(S));
  for (int b = 0; b < S; ++b) r[static_cast<std::size_t>(b)] = mean + depth * std::sin(2 * 3.141592653589793 * (2 * b * dt + phase));
  return r;
}

std::vector<double> joined(const std::vector<std::vector<double>> &cols) {
  std::vector<double> out;
  for (const auto &c : cols) out.insert(out.end(), c.begin(), c.end());
  return out;
}

const std::vector<PsthCase> &psthCases() {
  static const std::vector<double> w = wave(1000, 20, 30, 1e-3, 0);  // negative troughs, read as 0
  static const std::vector<double> perTrain = joined({wave(1000, 20, 15, 1e-3, 0), wave(1000, 30, 35, 1e-3, 0.3),
                                                      std::vector<double>(1000, 8.0)});
  static const std::vector<PsthCase> list = {
      {"mip", {"mip", 3, w, 1, 1e-3, 0.4, {}, 0}, 901},
      {"mip_jitter", {"mip", 3, w, 1, 1e-3, 0.4, {}, 0.05}, 902},
      {"sip_jitter", {"sip", 3, w, 1, 1e-3, 0.5, {}, 0.05}, 903},
      {"cpp", {"cpp", 3, w, 1, 1e-3, 0, {0.3, 0.3, 0.4}, 0}, 904},
      {"mip_per_train", {"mip", 3, perTrain, 3, 1e-3, 0.5, {}, 0}, 905},
      {"sip_per_train", {"sip", 3, perTrain, 3, 1e-3, 0.5, {}, 0}, 906},
  };
  return list;
}

class CorrelatedPsth : public testing::TestWithParam<PsthCase> {};

// Pearson's chi-square over the bins that expect at least 50 events, the
// others pooled into one more cell; where the rate is 0 throughout, no
// event may be.
stats::Verdict psthTest(const std::string &what, const std::vector<double> &observed,
                        const std::vector<double> &expected) {
  std::vector<double> o, e;
  double restO = 0, restE = 0;
  for (std::size_t b = 0; b < observed.size(); ++b) {
    if (expected[b] >= 50) {
      o.push_back(observed[b]);
      e.push_back(expected[b]);
    } else {
      restO += observed[b];
      restE += expected[b];
    }
  }
  if (restE > 0) {
    o.push_back(restO);
    e.push_back(restE);
  } else {
    EXPECT_EQ(restO, 0) << what << ": events where the rate is 0";
  }
  return stats::chiSquareTest(what, o, e);
}

// A train's counts in disjoint bins are independent Poisson, so each
// train's PSTH over the runs is checked by Pearson's chi-square against
// its expected counts (every bin expects thousands).  The trains of one
// ensemble are not independent, so each gets its own check.
TEST_P(CorrelatedPsth, EachTrainFollowsItsRate) {
  const PsthCase &c = GetParam();
  const int S = samples(c.m), N = c.m.N, bins = 25;
  const double T = windowEnd(c.m), width = T / bins;
  const std::size_t R = runs(3000);
  std::vector<std::vector<double>> observed(static_cast<std::size_t>(N), std::vector<double>(bins, 0));
  Ensembles gen(c.seed, c.m);
  for (std::size_t k = 0; k < R && !gen.failed(); ++k) {
    const Trains t = gen.next();
    for (int i = 0; i < N; ++i)
      for (double e : t[static_cast<std::size_t>(i)])
        observed[static_cast<std::size_t>(i)][static_cast<std::size_t>(std::min(bins - 1, static_cast<int>(e / width)))] += 1;
  }
  ASSERT_FALSE(gen.failed());
  for (int i = 0; i < N; ++i) {
    std::vector<double> own(static_cast<std::size_t>(S)), least(static_cast<std::size_t>(S));
    for (int b = 0; b < S; ++b) {
      const auto at = [&](int j) {
        return std::max(0.0, c.m.rate[static_cast<std::size_t>(c.m.columns > 1 ? j : 0) * static_cast<std::size_t>(S) +
                                      static_cast<std::size_t>(b)]);
      };
      own[static_cast<std::size_t>(b)] = at(i);
      double m = at(0);
      for (int j = 1; j < c.m.columns; ++j) m = std::min(m, at(j));
      least[static_cast<std::size_t>(b)] = m;
    }
    // What moves: all of it (mip, cpp), or the shared part (sip).
    std::vector<double> moving = own, still(static_cast<std::size_t>(S), 0);
    if (std::string(c.m.model) == "sip")
      for (int b = 0; b < S; ++b) {
        moving[static_cast<std::size_t>(b)] = c.m.c * least[static_cast<std::size_t>(b)];
        still[static_cast<std::size_t>(b)] = own[static_cast<std::size_t>(b)] - moving[static_cast<std::size_t>(b)];
      }
    const Integrals mv(moving, c.m.window), st(still, c.m.window), whole(own, c.m.window);
    std::vector<double> expected, unmoved;
    for (int b = 0; b < bins; ++b) {
      const double lo = b * width, hi = lo + width;
      expected.push_back(static_cast<double>(R) * (mv.expected(lo, hi, c.m.jitter) + st.expected(lo, hi, 0)));
      unmoved.push_back(static_cast<double>(R) * whole.expected(lo, hi, 0));
    }
    const std::string name = std::string("correlated ") + c.id + " train " + std::to_string(i + 1) + " PSTH";
    stats::report(psthTest(name, observed[static_cast<std::size_t>(i)], expected));
    if (c.m.jitter > 0 && i == 0)
      reportPower(psthTest(name + " against the rate without jitter", observed[0], unmoved));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, CorrelatedPsth, testing::ValuesIn(psthCases()),
                         [](const testing::TestParamInfo<PsthCase> &tp) { return tp.param.id; });

}  // namespace

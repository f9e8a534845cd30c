// The constant-rate form is a homogeneous Poisson process on (0, T):
// unit-exponential gaps on the clock r t, Poisson(rT) counts, and a first
// event that is exponential given that there is one.
#include <gtest/gtest.h>

#include <cmath>

#include "checks.h"
#include "sampler.h"

namespace {

struct ConstantCase {
  const char *id;
  const char *name;
  double r, T;
  std::size_t runs;  // calls for the count, range and first-event checks
  std::size_t gaps;  // gaps for the KS check; more calls are made if the runs fall short
  uint64_t seed;
};

// From many events per run, where the store grows and the batch is
// refilled, to runs that are mostly empty, where most gaps span runs.
const ConstantCase kCases[] = {
    {"unit", "r=1 T=10", 1.0, 10.0, 100000, 1000000, 101},
    {"growing", "r=3.7 T=300, the store grows", 3.7, 300.0, 5000, 1000000, 102},
    {"sparse", "r=0.05 T=3, most runs empty", 0.05, 3.0, 500000, 100000, 103},
    {"fast", "r=2000 T=0.25", 2000.0, 0.25, 10000, 1000000, 104},
};

void PrintTo(const ConstantCase &c, std::ostream *os) { *os << c.name; }

class Homogeneous : public testing::TestWithParam<ConstantCase> {};

TEST_P(Homogeneous, IsAPoissonProcessOnTheWindow) {
  const ConstantCase &c = GetParam();
  const std::size_t runs = c.runs * stats::scale(), wanted = c.gaps * stats::scale();
  const double lambda = c.r * c.T;
  stats::Generator gen(c.seed, c.r, c.T);
  stats::GapChain chain(wanted);
  std::vector<long> counts;
  std::vector<double> firsts;  // first event times of the runs that have one
  std::size_t outside = 0, unordered = 0;
  for (std::size_t k = 0; (k < runs || !chain.full()) && !gen.failed(); ++k) {
    std::vector<double> t = gen.next();
    for (std::size_t i = 0; i < t.size(); ++i) {
      outside += !(t[i] > 0 && t[i] < c.T);
      unordered += i > 0 && t[i] < t[i - 1];
    }
    if (k < runs) {
      counts.push_back(static_cast<long>(t.size()));
      if (!t.empty()) firsts.push_back(t[0]);
    }
    std::vector<double> clock(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) clock[i] = c.r * t[i];
    chain.addRun(clock, c.r * (c.T - (t.empty() ? 0.0 : t.back())));
  }
  ASSERT_FALSE(gen.failed());
  const std::string name = std::string("constant ") + c.name;

  // Every event inside the open window, in order: a hard rule, no statistics.
  EXPECT_EQ(outside, 0u) << "events at or before 0, or at or after T";
  EXPECT_EQ(unordered, 0u) << "times decrease";

  // Gaps on the clock r t are unit exponential.  n = c.gaps (1e6, 1e5 for
  // the sparse case); reject when sqrt(n) D > 2.693.
  stats::report(stats::ksUnitExponential(name + " gaps r*(t_k - t_k-1)", chain.gaps()));

  // Counts over c.runs calls are Poisson(rT):
  // - their total is Poisson(runs rT): exact interval, about +-4.9 sigma;
  // - variance over mean: index of dispersion inside the two-sided
  //   chi-square(runs - 1) interval at 1e-6;
  // - frequencies: Pearson chi-square over cells expecting >= 50 runs,
  //   against the chi-square quantile at 1 - 1e-6 (for example 65.4 at
  //   df 20).
  stats::report(stats::poissonTotal(name + " counts", counts, lambda));
  stats::report(stats::poissonDispersion(name + " counts", counts));
  stats::report(stats::poissonFit(name + " counts", counts, lambda));

  // The first event, given that there is one, has the distribution
  // function (1 - exp(-r x)) / (1 - exp(-rT)) on (0, T).  n = the runs with
  // an event; reject when sqrt(n) D > 2.693.
  const double some = -std::expm1(-lambda);
  stats::report(stats::ksTest(name + " first event | one exists", firsts,
                              [&](double x) { return x <= 0 ? 0.0 : -std::expm1(-c.r * x) / some; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, Homogeneous, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ConstantCase> &tp) { return tp.param.id; });

}  // namespace

// "transform" and "integ&fire" by the time-rescaling theorem.  With
// Lambda the integral of the rate, each event fires when Lambda has risen
// by a fresh unit-exponential threshold since the previous event, so the
// gaps Lambda(t_k) - Lambda(t_k-1) are independent unit exponentials.
// "transform" uses the rate with negative samples read as 0; "integ&fire"
// uses the signed rate, whose integral between two events is exactly the
// threshold that fired the second (the accumulator may dip below zero and
// must climb back first).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "checks.h"
#include "profiles.h"
#include "sampler.h"

namespace {

struct RescaledCase {
  const char *method;
  stats::Profile profile;
  bool signedClock;  // integrate the signed rate, or the rate with negatives as 0
  uint64_t seed;
  std::size_t gaps;  // KS sample size
};

std::vector<RescaledCase> cases() {
  return {
      {"transform", stats::steps(), false, 301, 1000000},
      {"transform", stats::wave(), false, 302, 1000000},
      {"transform", stats::sparse(), false, 303, 200000},  // several runs per gap
      {"transform", stats::deepNegative(), false, 304, 1000000},
      {"integ&fire", stats::steps(), true, 311, 1000000},
      {"integ&fire", stats::wave(), true, 312, 1000000},
      {"integ&fire", stats::sparse(), true, 313, 200000},
      {"integ&fire", stats::deepNegative(), true, 314, 1000000},
  };
}

void PrintTo(const RescaledCase &c, std::ostream *os) { *os << c.method << " " << c.profile.name; }

class Rescaled : public testing::TestWithParam<RescaledCase> {};

TEST_P(Rescaled, GapsOnTheIntegratedRateAreUnitExponential) {
  const RescaledCase &c = GetParam();
  const std::size_t wanted = c.gaps * stats::scale();
  const stats::RateIntegral clock(c.profile.rate, c.profile.dt, !c.signedClock);
  const stats::RescaledRuns s =
      stats::rescaledRuns(c.seed, c.profile.rate, c.profile.dt, c.method, clock, wanted);
  ASSERT_FALSE(s.failed);
  EXPECT_EQ(s.outside, 0u) << "events at or before 0, or after T";
  EXPECT_EQ(s.unordered, 0u) << "times decrease";
  EXPECT_EQ(s.offRate, 0u) << "events in bins whose sample is not positive";
  // n = c.gaps; critical value of sqrt(n) D 2.693 (alpha 1e-6).
  const std::string name = std::string(c.method) + " " + c.profile.name + " (" + std::to_string(s.runs) +
                           " runs, " + (c.signedClock ? "signed" : "clipped") + " integral)";
  stats::report(stats::ksUnitExponential(name, s.gaps));
}

INSTANTIATE_TEST_SUITE_P(Profiles, Rescaled, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<RescaledCase> &tp) {
                           std::string n = std::string(tp.param.signedClock ? "integfire_" : "transform_") +
                                           tp.param.profile.name;
                           for (char &ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// For non-negative rates the two methods are one: the same host stream
// gives the same times, bit for bit.
TEST(IntegFire, EqualsTransformWithoutNegativeSamples) {
  for (const stats::Profile &p : stats::nonNegative()) {
    stats::Generator transform(401, p.rate, p.dt, "transform"), integFire(401, p.rate, p.dt, "integ&fire");
    std::size_t differing = 0, events = 0;
    const std::size_t runs = 2000;
    for (std::size_t k = 0; k < runs; ++k) {
      const std::vector<double> a = transform.next(), b = integFire.next();
      differing += a != b;
      events += a.size();
    }
    EXPECT_EQ(differing, 0u) << p.name;
    std::printf("[ stats    ] integ&fire equals transform, %s: runs=%zu events=%zu differing runs=%zu  %s\n",
                p.name.c_str(), runs, events, differing, differing == 0 ? "pass" : "FAIL");
  }
}

// The signed and clipped integrals are told apart: integrate-and-fire
// with deep negative stretches does not fit the clipped integral.  Shows
// that the check above has the power to see the negative samples.
TEST(IntegFire, DoesNotFitTheClippedIntegral) {
  const stats::Profile p = stats::deepNegative();
  const stats::RateIntegral clipped(p.rate, p.dt, true);
  const stats::RescaledRuns s = stats::rescaledRuns(402, p.rate, p.dt, "integ&fire", clipped, 20000);
  ASSERT_FALSE(s.failed);
  stats::Verdict v = stats::ksUnitExponential("integ&fire deep negative on the clipped integral", s.gaps);
  v.pass = !v.pass;
  v.line += " (must exceed the critical value)";
  stats::report(v);
}

}  // namespace

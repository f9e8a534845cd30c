// The generation methods on scripted and seeded streams: known answers,
// the batches each asks for, and the invariants of every result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support.h"

using support::args;
using support::uniformFor;

namespace {

using Sizes = std::vector<std::vector<double>>;

// A scripted stream: the given numbers, then `fill` up to n in all.
std::vector<double> script(std::vector<double> first, std::size_t n, double fill = 0.5) {
  first.resize(std::max(n, first.size()), fill);
  return first;
}

host::CallResult sampled(host::Session &s, const std::vector<double> &rate, double dt, const char *method) {
  return support::run(s, args(host::row(rate), host::scalar(dt), host::string(method)));
}

TEST(Homogeneous, GapsAreMinusLogUOverRate) {
  host::Session s;
  const std::vector<double> u = {uniformFor(0.4), uniformFor(0.6), uniformFor(0.2), uniformFor(1.0)};
  s.script(script(u, 100));
  const std::vector<double> t = support::times(support::run(s, args(host::scalar(2), host::scalar(1))));
  const double t1 = -std::log(u[0]) / 2, t2 = t1 + -std::log(u[1]) / 2, t3 = t2 + -std::log(u[2]) / 2;
  EXPECT_EQ(t, (std::vector<double>{t1, t2, t3}));  // the fourth, at 1.1, is past T
  EXPECT_NEAR(t3, 0.6, 1e-12);
}

TEST(Homogeneous, AnEventExactlyAtTIsNotReturned) {
  const double u0 = uniformFor(0.25), T = -std::log(u0) / 4;
  host::Session s;
  s.script(script({uniformFor(0.1), u0}, 100));
  const std::vector<double> t = support::times(support::run(s, args(host::scalar(4), host::scalar(T))));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_LT(t[0], T);
}

TEST(Approx, EventsSitAtAccumulatedBinStarts) {
  host::Session s(4);
  host::CallResult r = sampled(s, {0, 0, 0, 10, 0}, 0.1, "approx");
  const std::vector<double> t = support::times(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], 0.1 + 0.1 + 0.1);
  EXPECT_NE(t[0], 0.3);
  EXPECT_EQ(r.randSizes, (Sizes{{1, 5}}));
}

TEST(Approx, FiresAlwaysAtProbabilityOneAndNeverAtRateZeroOrBelow) {
  std::vector<double> rate;
  for (int i = 0; i < 600; ++i) rate.push_back(i % 3 == 0 ? 10.0 + i : (i % 3 == 1 ? -5.0 * i : 0.0));
  const double dt = 0.1;
  host::Session s(11);
  const std::vector<double> t = support::times(sampled(s, rate, dt, "approx"));
  std::vector<double> starts;
  double start = 0;
  for (double r : rate) {
    if (r * dt >= 1) starts.push_back(start);
    start += dt;
  }
  EXPECT_EQ(t, starts);
}

// A bin holds at most one event, so the store never holds more than N.
TEST(Approx, DrawsOneBatchOfNAndNeverGrowsPastN) {
  struct Case {
    const char *name;
    std::vector<double> rate;
    double dt;
    double u;  // every number from "rand"
    long growths;
  };
  const Case cases[] = {
      // A capacity of exactly 150: the last bin fills the store, and nothing is left to hold.
      {"estimate N, every bin fires", std::vector<double>(150, 8), 0.125, 0.5, 0},
      // Probability 0.01 in each of 1000 bins, every number below it: an
      // estimate of 10 events, so a store of 100 grown by 100s up to N.
      {"estimate below N, every bin fires", std::vector<double>(1000, 1), 0.01, 1e-3, 9},
      {"estimate above N", std::vector<double>(1000, 1e6), 1, 0.5, 0},
      {"estimate beyond 32 bits", std::vector<double>(10, 3e9), 1, 0.5, 0},
      {"N below 100", std::vector<double>(7, 1e3), 0.5, 0.5, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s;
    s.script(std::vector<double>(c.rate.size(), c.u));
    host::CallResult r = sampled(s, c.rate, c.dt, "approx");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(support::times(r).size(), c.rate.size());
    EXPECT_EQ(r.randSizes, (Sizes{{1, double(c.rate.size())}}));
    EXPECT_EQ(r.calls(host::Fallible::GrowRealloc), c.growths);
    EXPECT_EQ(r.largestBlock, c.rate.size() * sizeof(double)) << "the store or the batch";
  }
}

TEST(Rescaling, ThresholdsFireInsideTheirBins) {
  // Thresholds 5, 3, 4, 20: two events in bin 0, one in bin 1.
  const std::vector<double> u = {uniformFor(0.5), uniformFor(0.3), uniformFor(0.4), uniformFor(2.0)};
  for (const char *method : {"transform", "integ&fire"}) {
    SCOPED_TRACE(method);
    host::Session s;
    s.script(script(u, 100));
    const std::vector<double> t = support::times(sampled(s, {10, 10}, 0.1, method));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], 0.05, 1e-12);
    EXPECT_NEAR(t[1], 0.08, 1e-12);
    EXPECT_NEAR(t[2], 0.12, 1e-12);
  }
}

TEST(Rescaling, NegativeSamplesDelayIntegrateAndFireOnly) {
  struct Case {
    const char *method;
    double first;
  };
  for (const Case &c : {Case{"integ&fire", 0.175}, Case{"transform", 0.125}}) {
    SCOPED_TRACE(c.method);
    host::Session s;
    s.script(script({uniformFor(0.5)}, 100, uniformFor(50)));
    const std::vector<double> t = support::times(sampled(s, {-10, 20}, 0.1, c.method));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0], c.first, 1e-12);
  }
}

TEST(Rescaling, TransformLeavesTheCallersSamplesAlone) {
  host::Session s(1);
  host::Array rate = host::row({-10, 20, -30});
  const mxArray *raw[] = {rate.get()};
  host::Array dt = host::scalar(0.1), name = host::string("transform");
  host::CallResult r = s.call(support::tickgen(), 1, {raw[0], dt.get(), name.get()});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(host::values(rate.get()), (std::vector<double>{-10, 20, -30}));
}

TEST(Rescaling, AnEventAtTheAccumulatedEndPastTIsTrimmed) {
  // 20 bins of 0.1 end at 2.0000000000000004 while T = 2; a threshold equal
  // to the last bin's sample fires exactly at that end.
  double end = 0;
  for (int i = 0; i < 20; ++i) end += 0.1;
  ASSERT_EQ(end, 2.0000000000000004);
  const double u = std::exp(-1.0);
  ASSERT_EQ(-std::log(u) / 0.1, 10.0);
  std::vector<double> rate(20, 0.0);
  rate[19] = 10;
  for (const char *method : {"transform", "integ&fire"}) {
    SCOPED_TRACE(method);
    host::Session s;
    s.script(script({u}, 100));
    host::CallResult r = sampled(s, rate, 0.1, method);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(mxGetNumberOfElements(r.outputs[0].get()), 0u);
  }
}

// A number just below 1 gives a threshold below the rounding of acc: the
// interpolation as computed lands at 0, below 0 or before the previous
// event, and the time is kept just after its bin's start instead.
TEST(Rescaling, TinyThresholdsKeepTimesInTheirBinAndInOrder) {
  const double nearOne = 1.0 - 0x1.0p-53;
  struct Case {
    const char *name;
    std::vector<double> rate;
    const char *method;
    std::vector<double> first;
  };
  const Case cases[] = {
      {"would be at 0", {20, 20}, "transform", {nearOne}},
      {"would be below 0", {24, 24}, "integ&fire", {nearOne}},
      {"would precede the previous event", {41, 41, 41}, "transform", {0.016572675401761234, nearOne}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s;
    s.script(script(c.first, 100));
    const std::vector<double> t = support::times(sampled(s, c.rate, 0.1, c.method));
    ASSERT_FALSE(t.empty());
    EXPECT_GT(t.front(), 0.0);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
  }
}

TEST(Rescaling, BatchesAreTheCapacityThenEachGrowthAndRunOutWithTheStore) {
  // Rate 1000 with thresholds of 0.5: 2000 events a bin, so the store
  // grows many times; each growth is the estimate after the event that
  // filled the store, and the batch of that size follows at once.
  const std::vector<double> rate(10, 1000);
  for (const char *method : {"transform", "integ&fire"}) {
    SCOPED_TRACE(method);
    host::Session s;
    s.script(std::vector<double>(40000, uniformFor(0.05)));
    host::CallResult r = sampled(s, rate, 0.1, method);
    const std::vector<double> t = support::times(r);
    ASSERT_EQ(t.size(), 20000u);
    ASSERT_GT(r.randSizes.size(), 3u);
    EXPECT_EQ(r.randSizes[0], (std::vector<double>{1, 1000}));
    std::size_t filled = 0;
    for (std::size_t k = 1; k < r.randSizes.size(); ++k) {
      filled += static_cast<std::size_t>(r.randSizes[k - 1][1]);
      const float estimate = static_cast<float>(1000.0 * (1.0 - t[filled - 1]));
      EXPECT_EQ(r.randSizes[k][1], std::trunc(std::max(100.0f, estimate))) << "batch " << k;
    }
    // 20001 numbers were drawn (a threshold per event and the first): the
    // last batch was needed, and no batch was asked for early.
    filled += static_cast<std::size_t>(r.randSizes.back()[1]);
    EXPECT_GE(filled, 20001u);
    EXPECT_LT(filled - static_cast<std::size_t>(r.randSizes.back()[1]), 20001u);
  }
}

TEST(Methods, NoPositiveRateGivesTheEmptyResult) {
  for (const char *method : {"approx", "transform", "integ&fire"}) {
    for (double level : {0.0, -7.0}) {
      SCOPED_TRACE(std::string(method) + " at " + std::to_string(level));
      host::Session s(6);
      host::CallResult r = sampled(s, std::vector<double>(30, level), 0.1, method);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
      EXPECT_EQ(mxGetN(r.outputs[0].get()), 0u);
      EXPECT_EQ(r.randSizes, (Sizes{{1, std::string(method) == "approx" ? 30.0 : 100.0}}));
    }
  }
}

TEST(Methods, TransformAndIntegrateAndFireAgreeOnPositiveRates) {
  std::vector<double> rate;
  for (int i = 0; i < 500; ++i) rate.push_back(20 + 15 * std::sin(i / 20.0) + (i % 7 == 0 ? 300 : 0));
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    host::Session a(seed), b(seed);
    EXPECT_EQ(support::times(sampled(a, rate, 0.01, "transform")), support::times(sampled(b, rate, 0.01, "integ&fire")));
  }
}

// Every result, whatever the stream: a non-decreasing row inside the
// method's window; "approx" stamps bin starts and holds at most N events.
TEST(Methods, ResultsHoldTheirInvariantsOnManySeeds) {
  std::vector<double> rate;
  for (int i = 0; i < 300; ++i) rate.push_back(40 * std::sin(i / 15.0) + (i % 50 == 0 ? 2000 : 10));
  const double dt = 0.01, T = dt * 300;
  std::vector<double> starts;
  for (double b = 0; starts.size() < rate.size(); b += dt) starts.push_back(b);
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    for (const char *method : {"approx", "transform", "integ&fire", "constant"}) {
      SCOPED_TRACE(std::string(method) + " seed " + std::to_string(seed));
      host::Session s(seed);
      const bool constant = std::string(method) == "constant";
      host::CallResult r = constant ? support::run(s, args(host::scalar(300), host::scalar(T)))
                                    : sampled(s, rate, dt, method);
      const std::vector<double> t = support::times(r);
      if (t.empty()) {
        EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
        continue;
      }
      EXPECT_EQ(mxGetM(r.outputs[0].get()), 1u);
      EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
      if (std::string(method) == "approx") {
        EXPECT_LE(t.size(), rate.size());
        for (double x : t) EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), x)) << x;
      } else if (constant) {
        EXPECT_GT(t.front(), 0.0);
        EXPECT_LT(t.back(), T);
      } else {
        EXPECT_GT(t.front(), 0.0);
        EXPECT_LE(t.back(), T);
      }
    }
  }
}

}  // namespace

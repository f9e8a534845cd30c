// Run buffers as the host sees them: the batches asked of "rand" and the
// numbers they hold, growth of the store, the hand-over of the result and
// its failure paths, and the polls that let the host stop a long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "support.h"

using host::Fallible;
using support::args;
using support::uniformFor;
using support::messages::shown;

namespace {

using Sizes = std::vector<std::vector<double>>;

// Rate 50 on (0, 10) with every gap 0.01: the store of 500 fills at t = 5,
// 7.5, 8.75 and 9.75, and 1000 gaps add up to just under 10, so 1000
// events are kept.
host::CallResult steadyFifty(host::Session &s) {
  s.script(std::vector<double>(2000, uniformFor(0.5)));
  return support::run(s, args(host::scalar(50), host::scalar(10)));
}

TEST(Run, GrowsByTheRemainingEstimateAndRefillsTheSameCount) {
  host::Session s;
  host::CallResult r = steadyFifty(s);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.randSizes, (Sizes{{1, 500}, {1, 250}, {1, 125}, {1, 100}, {1, 100}}));
  EXPECT_EQ(support::times(r).size(), 1000u);
  EXPECT_EQ(r.calls(Fallible::GrowRealloc), 4);
}

TEST(Run, HandsTheStoreOverWithoutCopying) {
  host::Session s;
  host::CallResult r = steadyFifty(s);
  ASSERT_TRUE(r.ok);
  const mxArray *t = r.outputs[0].get();
  EXPECT_EQ(mxGetM(t), 1u);
  EXPECT_EQ(mxGetN(t), 1000u);
  EXPECT_TRUE(r.resultAdopted) << "the result's data is not the store's own block";
  EXPECT_EQ(r.calls(Fallible::ShrinkRealloc), 1);
}

TEST(Run, CapacityFollowsTheSinglePrecisionMean) {
  // 0.1 enters the mean as 0.100000001490116..., so 2000 of it needs 201
  // slots where the double 0.1 would give 200.
  host::Session s(5);
  host::CallResult r = support::run(s, args(host::scalar(0.1), host::scalar(2000)));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.randSizes, (Sizes{{1, 201}}));

  // 100.2 expected events: the ceiling gives 101.
  host::CallResult c = support::run(s, args(host::scalar(100.2), host::scalar(1)));
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.randSizes.front(), (std::vector<double>{1, 101}));
}

TEST(Run, NoEventsGiveTheEmptyArrayAndReleaseEverything) {
  for (double r0 : {0.0, -2.0}) {
    SCOPED_TRACE(r0);
    host::Session s(2);
    host::CallResult r = support::run(s, args(host::scalar(r0), host::scalar(1)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
    EXPECT_EQ(mxGetN(r.outputs[0].get()), 0u);
    EXPECT_EQ(r.randSizes, (Sizes{{1, 100}}));  // the host's stream moves all the same
  }
}

TEST(Run, FailedGrowthEndsWithOutOfMemoryAndTheHostReclaimsAll) {
  for (long nth : {1, 3}) {
    SCOPED_TRACE(nth);
    host::Session s;
    s.setFaults({false, Fallible::GrowRealloc, nth, false});
    host::CallResult r = steadyFifty(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(support::errorOf(r), shown(support::messages::kOutOfMemory));
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_GT(r.leftoverBlocks + r.leftoverArrays, 0u);  // reclaimed by the host
  }
}

TEST(Run, FailedShrinkKeepsTheFullStoreWithANaNTail) {
  host::Session s;
  s.setFaults({false, Fallible::ShrinkRealloc, 1, false});
  host::CallResult r = steadyFifty(s);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.printed, "Nout = 1000; NoutMax = 1075\n");
  EXPECT_EQ(support::warningsOf(r), (std::vector<std::string>{shown(support::messages::kShrinkWarning)}));
  const std::vector<double> t = support::times(r);
  ASSERT_EQ(t.size(), 1075u);
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(std::isnan(t[i]), i >= 1000) << "slot " << i;
  EXPECT_TRUE(r.resultAdopted);
}

TEST(Run, HostFailuresEndTheCallWithTheHostsError) {
  for (Fallible kind : {Fallible::Calloc, Fallible::CreateArray, Fallible::CallFunction}) {
    SCOPED_TRACE(host::name(kind));
    host::Session s;
    s.setFaults({false, kind, 1, false});
    host::CallResult r = steadyFifty(s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Host);
  }
}

// A user's own "rand" earlier on the path may return anything.
TEST(Run, RefusesABatchThatIsNotWhatWasAskedFor) {
  struct Bad {
    const char *name;
    std::function<mxArray *(std::size_t k)> make;
  };
  const Bad bad[] = {
      {"one number short", [](std::size_t k) { return mxCreateDoubleMatrix(1, k - 1, mxREAL); }},
      {"single precision", [](std::size_t k) { return mxCreateNumericMatrix(1, k, mxSINGLE_CLASS, mxREAL); }},
      {"complex", [](std::size_t k) { return mxCreateDoubleMatrix(1, k, mxCOMPLEX); }},
      {"nothing", [](std::size_t) { return static_cast<mxArray *>(nullptr); }},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.name);
    host::Session s;
    s.define("rand", [&b](int, mxArray *plhs[], int, mxArray *prhs[]) {
      plhs[0] = b.make(static_cast<std::size_t>(mxGetPr(prhs[0])[1]));
    });
    host::CallResult r = support::run(s, args(host::scalar(5), host::scalar(1)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(support::errorOf(r), shown(support::messages::kBadRand));
  }
}

// Rates beyond single precision's range are infinite there; the store is
// sized from the double-precision mean instead, and the rescaling integral
// of two samples near the largest double does not overflow.
TEST(Run, RatesBeyondSinglePrecisionRunFromTheDoubleEstimate) {
  struct Case {
    const char *name;
    std::vector<double> rate;
    double second;
    const char *method;  // null: constant rate
    std::vector<double> u;
    double event;  // the one event the numbers give
  };
  const double kMax = std::numeric_limits<double>::max();
  const Case cases[] = {
      // Gaps of 0.4 / r and 0.7 / r: one event inside T = 1 / r.
      {"constant 1e39", {1e39}, 1e-39, nullptr, {uniformFor(0.4), uniformFor(0.7)}, 0.4 / 1e39},
      {"constant 1e300", {1e300}, 1e-300, nullptr, {uniformFor(0.4), uniformFor(0.7)}, 0.4 / 1e300},
      // A threshold of half a bin's integral, then one of 10 bins.
      {"transform 1e39", {1e39, 1e39}, 1e-40, "transform", {uniformFor(0.05), uniformFor(1)}, 0.5e-40},
      // A threshold of 1.5 bins: the integral reaches 2e308 in bin 1.
      {"transform 1e308", {1e308, 1e308}, 1e-308, "transform", {uniformFor(1.5), uniformFor(5)}, 1.5e-308},
      {"integ&fire 1e308", {1e308, 1e308}, 1e-308, "integ&fire", {uniformFor(1.5), uniformFor(5)}, 1.5e-308},
      {"integ&fire near the largest double", {kMax, kMax, kMax}, 1e-308, "integ&fire",
       {uniformFor(kMax * 1e-308 * 2.5), uniformFor(5)}, 2.5e-308},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s;
    std::vector<double> u = c.u;
    u.resize(100, 0.5);
    s.script(u);
    host::CallResult r =
        c.method ? support::run(s, args(host::row(c.rate), host::scalar(c.second), host::string(c.method)))
                 : support::run(s, args(host::scalar(c.rate[0]), host::scalar(c.second)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.randSizes, (Sizes{{1, 100}}));
    const std::vector<double> t = support::times(r);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0] / c.event, 1.0, 1e-12) << t[0];
  }
}

// Every number from "rand" must lie in (0, 1): wherever a bad one sits in a
// batch, read by a block or not, the call ends as soon as the batch holding
// it is checked, before any further batch, and leaves nothing behind.
TEST(Run, RefusesANumberOutsideTheOpenUnitInterval) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Form {
    const char *name;
    std::function<std::vector<host::Array>()> make;
    std::size_t numbers;  // numbers of the first batch
  };
  const Form forms[] = {
      {"constant rate", [] { return args(host::scalar(20), host::scalar(1)); }, 100},
      {"constant rate 0", [] { return args(host::scalar(0), host::scalar(1)); }, 100},
      {"approx", [] { return args(host::row(std::vector<double>(300, 10)), host::scalar(0.01)); }, 300},
      {"transform",
       [] { return args(host::row(std::vector<double>(300, 10)), host::scalar(0.01), host::string("transform")); },
       100},
      {"integ&fire",
       [] { return args(host::row(std::vector<double>(300, 10)), host::scalar(0.01), host::string("integ&fire")); },
       100},
  };
  struct Bad {
    const char *name;
    double value;
    std::size_t at;  // its place in the stream
  };
  const Bad bads[] = {
      {"1 first", 1.0, 0},  {"2 first", 2.0, 0},       {"Inf first", kInf, 0}, {"NaN first", NAN, 0},
      {"0 first", 0.0, 0},  {"-1 first", -1.0, 0},     {"-0 first", -0.0, 0},  {"-Inf first", -kInf, 0},
      {"1 in the batch", 1.0, 7},  // drawn among the first events
      {"1 last", 1.0, 99},         // past the numbers the run reads ahead
  };
  for (const Form &f : forms) {
    for (const Bad &b : bads) {
      SCOPED_TRACE(std::string(f.name) + ", " + b.name);
      std::vector<double> u(f.numbers, 0.5);
      u[b.at] = b.value;
      host::Session s;
      s.script(u);
      host::CallResult r = support::run(s, f.make());
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.source, host::ErrorSource::Module);
      EXPECT_EQ(support::errorOf(r), shown(support::messages::kRandRange));
      EXPECT_EQ(r.randSizes.size(), 1u);
      EXPECT_TRUE(r.outputs.empty());
    }
  }
}

TEST(Run, ABadNumberInALaterBatchEndsTheCallThere) {
  // The steady stream of steadyFifty: batches of 500, 250, 125, 100 and 100.
  struct Case {
    std::size_t at;
    std::size_t batches;
  };
  for (const Case &c : {Case{600, 2}, Case{1074, 5}}) {  // drawn by a block; past the ending event
    SCOPED_TRACE(c.at);
    std::vector<double> u(2000, uniformFor(0.5));
    u[c.at] = 1.0;
    host::Session s;
    s.script(u);
    host::CallResult r = support::run(s, args(host::scalar(50), host::scalar(10)));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(support::errorOf(r), shown(support::messages::kRandRange));
    EXPECT_EQ(r.randSizes.size(), c.batches);
  }
}

// The numbers nearest the ends of (0, 1) are valid, the host's own rand
// gives 1 - 2^-53, and a user's may give the least subnormal.
TEST(Run, AcceptsTheNumbersNearestZeroAndOne) {
  for (double u : {1.0 - 0x1.0p-53, 0x1.0p-1074, 0x1.0p-53}) {
    SCOPED_TRACE(u);
    for (const char *method : {"constant", "approx", "transform", "integ&fire"}) {
      SCOPED_TRACE(method);
      host::Session s;
      std::vector<double> numbers(400, 0.5);
      std::fill(numbers.begin(), numbers.begin() + 3, u);
      s.script(numbers);
      host::CallResult r = std::string(method) == "constant"
                               ? support::run(s, args(host::scalar(20), host::scalar(1)))
                               : support::run(s, args(host::row({5, 10, 20}), host::scalar(0.1), host::string(method)));
      EXPECT_TRUE(r.ok) << r.error;
    }
  }
}

// Polls of the host (mexEvalString), which let it act on Ctrl-C: a long
// run makes them at a steady pace of work, a small call makes none, and an
// interrupt at a poll ends the call with nothing left behind.  (Outside the
// Run suite: these calls are too long for the memcheck pass.)
struct LongCall {
  const char *name;
  std::function<std::vector<host::Array>()> make;
  double work;  // numbers fetched and drawn, and bins walked, at the least
};

const std::vector<LongCall> &longCalls() {
  constexpr std::size_t kBins = std::size_t(1) << 23;
  static const std::vector<LongCall> calls = {
      {"constant rate, 5e6 events", [] { return args(host::scalar(5e6), host::scalar(1)); }, 1e7},
      {"approx, 2^23 bins", [] { return args(host::row(std::vector<double>(kBins, 0.5)), host::scalar(1e-3)); },
       2.0 * kBins},
      {"transform, 2^23 bins",
       [] { return args(host::row(std::vector<double>(kBins, 0.5)), host::scalar(1e-3), host::string("transform")); },
       double(kBins)},
      {"integ&fire, 2^23 bins",
       [] {
         return args(host::row(std::vector<double>(kBins, -0.5)), host::scalar(1e-3), host::string("integ&fire"));
       },
       double(kBins)},
  };
  return calls;
}

TEST(Poll, LongRunsPollAtLeastOncePer2To23UnitsOfWork) {
  for (const LongCall &c : longCalls()) {
    SCOPED_TRACE(c.name);
    host::Session s(3);
    host::CallResult r = support::run(s, c.make());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GE(double(r.calls(Fallible::EvalString)), std::floor(c.work / double(1 << 23)));
  }
}

TEST(Poll, SmallCallsNeverPoll) {
  const std::vector<double> rate(100000, 20);
  for (const char *method : {"constant", "approx", "transform", "integ&fire"}) {
    SCOPED_TRACE(method);
    host::Session s(4);
    host::CallResult r = std::string(method) == "constant"
                             ? support::run(s, args(host::scalar(1e5), host::scalar(10)))
                             : support::run(s, args(host::row(rate), host::scalar(1e-3), host::string(method)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.calls(Fallible::EvalString), 0);
  }
}

TEST(Poll, AnInterruptAtAPollEndsTheCallAndLeavesNothing) {
  for (const LongCall &c : longCalls()) {
    SCOPED_TRACE(c.name);
    host::Session s(3);
    s.setFaults({false, Fallible::EvalString, 1, false});
    host::CallResult r = support::run(s, c.make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Host);
    EXPECT_EQ(r.calls(Fallible::EvalString), 1);
    EXPECT_TRUE(r.outputs.empty());
  }
}

}  // namespace

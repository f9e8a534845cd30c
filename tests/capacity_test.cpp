// Capacity arithmetic: the mean positive rate and the estimates that size
// the store, both passing through single precision; the method table's
// rows and the plans they give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "methods.h"
#include "run.h"

namespace {

TEST(Capacity, EstimatesAreSinglePrecisionTruncatedAndAtLeast100) {
  struct Case {
    double x;
    int32_t count;
  };
  const Case cases[] = {
      {0, 100},
      {-5, 100},
      {-INFINITY, 100},
      {99.99, 100},
      {100, 100},
      {std::ceil(100.2), 101},
      {150.9, 150},                 // truncation, not rounding
      {16777217.0, 16777216},       // 2^24 + 1 has no single-precision value
      {2147483520.0, 2147483520},   // the largest single below 2^31
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(estimateCapacity(c.x), c.count);
  }
}

TEST(Capacity, EstimatesWithoutA32BitCountAreRefused) {
  for (double x : {2147483647.0, 2147483648.0, 1e300, double(INFINITY), double(NAN)}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(estimateCapacity(x), -1);
  }
}

TEST(Capacity, MeanCountsPositivePartsInSinglePrecision) {
  const double mixed[] = {-3, 0, 3};
  EXPECT_EQ(meanPositiveRate(mixed, 3), 1.0);

  const double tenth[] = {0.1};
  EXPECT_EQ(meanPositiveRate(tenth, 1), static_cast<double>(0.1f));
  EXPECT_NE(meanPositiveRate(tenth, 1), 0.1);

  const double negativeZero[] = {-0.0, -1};
  EXPECT_FALSE(std::signbit(meanPositiveRate(negativeZero, 2)));

  const double withNaN[] = {1, NAN};
  EXPECT_TRUE(std::isnan(meanPositiveRate(withNaN, 2)));
}

TEST(Capacity, DoubleMeanIsThePlainMeanUnlessTheSumOverflows) {
  const double small[] = {0.1, -4, 0.2, 0.7};
  EXPECT_EQ(meanPositiveRateDouble(small, 4), (0.1 + 0.2 + 0.7) / 4);

  // The plain sum of these is infinite; their mean is not.
  const double kMax = std::numeric_limits<double>::max();
  const double huge[] = {1e308, 1e308, -1e308};
  EXPECT_DOUBLE_EQ(meanPositiveRateDouble(huge, 3), 1e308 / 3 * 2);
  const double largest[] = {kMax, kMax};
  EXPECT_EQ(meanPositiveRateDouble(largest, 2), kMax);
  const double single[] = {1e39};
  EXPECT_EQ(meanPositiveRateDouble(single, 1), 1e39);
  EXPECT_EQ(meanPositiveRate(single, 1), INFINITY);  // beyond single precision
}

// Every method has its row, found by its value; the sampled-rate methods
// are found by their whole names and nothing else is.
TEST(MethodTable, EveryMethodHasOneRowAndTheNamesSelectOnlyTheirOwn) {
  const Method all[] = {Homogeneous, Approx, Transform, IntegFire};
  for (Method m : all) EXPECT_EQ(methodOf(m)->method, m);
  EXPECT_EQ(methodOf(Homogeneous)->kind, SCALAR_RATE);
  struct Named {
    const char *name;
    Method method;
  };
  const Named named[] = {{"approx", Approx}, {"transform", Transform}, {"integ&fire", IntegFire}};
  for (const Named &n : named) {
    SCOPED_TRACE(n.name);
    const MethodEntry *m = methodNamed(n.name, SAMPLED_RATE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->method, n.method);
    EXPECT_LE(std::strlen(n.name), static_cast<size_t>(METHOD_NAME_CHARS));
    EXPECT_EQ(methodNamed(n.name, SCALAR_RATE), nullptr);
  }
  for (const char *other : {"", "Approx", "approx ", "homogeneous", "integ"})
    EXPECT_EQ(methodNamed(other, SAMPLED_RATE), nullptr) << other;
}

// The rows' rules as the plans show them: "approx" holds at most one event
// per sample and reads one number per sample first; the others start with
// one number per slot, sized by the mean rate alone.
TEST(MethodTable, PlansFollowEachRowsBoundAndFirstBatch) {
  const double rate[] = {5e3, 5e3, 5e3, 5e3};
  SimulationRequest req = {};
  req.rate = rate;
  req.N = 4;
  req.dt = 1.0;
  req.T = 4.0;
  req.method = Approx;
  StorePlan plan = {};
  planStore(&plan, &req);
  EXPECT_EQ(plan.NoutMax, 4);
  EXPECT_EQ(plan.first, 4);
  EXPECT_EQ(plan.expected, 4.0);
  for (Method m : {Transform, IntegFire}) {
    req.method = m;
    planStore(&plan, &req);
    EXPECT_EQ(plan.NoutMax, 20000);
    EXPECT_EQ(plan.first, 20000);
    EXPECT_EQ(plan.expected, 20000.0);
  }
}

}  // namespace

// Argument checking: each malformed call ends with the first failing
// check's message, and nothing the call obtained is left behind.
#include <gtest/gtest.h>

#include "support.h"

using host::Array;
using support::args;
using namespace support::messages;

namespace {

using support::ErrorCase;
using support::tickgenErrorCases;

TEST(Gateway, EachMalformedCallEndsWithItsMessage) {
  for (const ErrorCase &c : tickgenErrorCases()) {
    SCOPED_TRACE(c.name);
    host::Session s(1);
    host::CallResult r = support::run(s, c.make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(r.error, c.message);
  }
}

TEST(Gateway, ArgumentErrorsDrawNoRandomNumbers) {
  for (const ErrorCase &c : tickgenErrorCases()) {
    if (std::string(c.message).find("events") != std::string::npos) continue;  // decided at set-up
    SCOPED_TRACE(c.name);
    host::Session s(1);
    EXPECT_TRUE(support::run(s, c.make()).randSizes.empty());
  }
}

TEST(Gateway, AcceptsEveryMethodNameAndNoResultSlot) {
  for (const char *name : {"approx", "transform", "integ&fire"}) {
    SCOPED_TRACE(name);
    host::Session s(1);
    host::CallResult r = support::run(s, args(host::row({5, 10}), host::scalar(0.1), host::string(name)), 0);
    EXPECT_TRUE(r.ok) << r.error;
  }
}

TEST(Gateway, ColumnAndRowSamplesGiveTheSameEvents) {
  const std::vector<double> rate = {50, 0, 200, 10, 80, 300};
  for (const char *name : {"approx", "transform", "integ&fire"}) {
    SCOPED_TRACE(name);
    host::Session a(9), b(9);
    auto rowTimes = support::times(support::run(a, args(host::row(rate), host::scalar(0.01), host::string(name))));
    auto colTimes = support::times(support::run(b, args(host::column(rate), host::scalar(0.01), host::string(name))));
    EXPECT_EQ(rowTimes, colTimes);
  }
}

TEST(Gateway, OneSampleAlwaysTakesTheScalarPath) {
  // A one-element column is a constant rate: the second argument is T, and
  // the homogeneous batch of 100 numbers is drawn.
  host::Session s(3);
  host::CallResult r = support::run(s, args(host::column({40}), host::scalar(0.5)));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.randSizes.size(), 1u);
  EXPECT_EQ(r.randSizes[0], (std::vector<double>{1, 100}));
}

TEST(Gateway, NoSamplesGiveTheEmptyResultWithoutDrawing) {
  for (bool asRow : {true, false}) {
    host::Session s(1);
    host::CallResult r =
        support::run(s, args(asRow ? host::matrix(1, 0, {}) : host::matrix(0, 1, {}), host::scalar(0.1)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
    EXPECT_EQ(mxGetN(r.outputs[0].get()), 0u);
    EXPECT_TRUE(r.randSizes.empty());
  }
}

}  // namespace

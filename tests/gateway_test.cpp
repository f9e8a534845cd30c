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
    EXPECT_EQ(support::errorOf(r), shown(c.message));
  }
}

TEST(Gateway, ArgumentErrorsDrawNoRandomNumbers) {
  for (const ErrorCase &c : tickgenErrorCases()) {
    if (std::string(c.message.text).find("events") != std::string::npos) continue;  // decided at set-up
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

// A 1x1 string object ("transform" in MATLAB) is the same method as the
// char array: the same numbers drawn, the same events, and the converted
// array released.
TEST(Gateway, AStringObjectNamesTheSameMethodAsItsCharText) {
  const std::vector<double> rate = {50, 0, 200, 10, 80, 300};
  for (const char *name : {"approx", "transform", "integ&fire"}) {
    SCOPED_TRACE(name);
    host::Session a(4), b(4);
    host::CallResult fromChars =
        support::run(a, args(host::row(rate), host::scalar(0.01), host::string(name)));
    host::CallResult fromString =
        support::run(b, args(host::row(rate), host::scalar(0.01), host::stringObject(name)));
    ASSERT_TRUE(fromString.ok) << fromString.error;
    EXPECT_EQ(fromString.randSizes, fromChars.randSizes);
    EXPECT_EQ(support::times(fromString), support::times(fromChars));
    EXPECT_FALSE(support::times(fromString).empty());
  }
}

// The conversion goes through the host's "char", which a user may shadow:
// anything but a char array back names no method, and an error inside it
// ends the call as any host function's error does.
TEST(Gateway, AStringIsConvertedByTheHostsCharFunction) {
  struct Reply {
    const char *name;
    std::function<mxArray *()> make;  // what "char" returns
    bool ok;
    support::messages::Message message;
  };
  const Reply replies[] = {
      {"the name as a char row", [] { return mxCreateString("integ&fire"); }, true, {}},
      {"another name", [] { return mxCreateString("transforms"); }, false, kName},
      {"a double", [] { return mxCreateDoubleScalar(1); }, false, kThird},
      {"the string object again", [] { return host::stringObject("approx").release(); }, false, kThird},
      {"nothing", [] { return static_cast<mxArray *>(nullptr); }, false, kThird},
  };
  for (const Reply &reply : replies) {
    SCOPED_TRACE(reply.name);
    host::Session s(1);
    std::vector<std::string> given;
    s.define("char", [&](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
      for (int i = 0; i < nrhs; ++i) given.emplace_back(mxGetClassName(prhs[i]));
      if (nlhs == 1) plhs[0] = reply.make();
    });
    host::CallResult r =
        support::run(s, args(host::row({5, 10}), host::scalar(0.1), host::stringObject("approx")));
    EXPECT_EQ(given, std::vector<std::string>{"string"});
    EXPECT_EQ(r.ok, reply.ok) << r.error;
    if (!reply.ok) EXPECT_EQ(support::errorOf(r), shown(reply.message));
  }

  host::Session s(1);
  s.define("char", [](int, mxArray *[], int, mxArray *[]) { host::fail("char: broken"); });
  host::CallResult r =
      support::run(s, args(host::row({5, 10}), host::scalar(0.1), host::stringObject("approx")));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.source, host::ErrorSource::Host);
  EXPECT_EQ(support::errorOf(r), "[] char: broken");
  EXPECT_TRUE(r.randSizes.empty());
}

TEST(Gateway, ColumnAndRowSamplesGiveTheSameEvents) {
  const std::vector<double> rate = {50, 0, 200, 10, 80, 300};
  for (const char *name : {"approx", "transform", "integ&fire"}) {
    SCOPED_TRACE(name);
    host::Session a(9), b(9);
    auto rowTimes =
        support::times(support::run(a, args(host::row(rate), host::scalar(0.01), host::string(name))));
    auto colTimes =
        support::times(support::run(b, args(host::column(rate), host::scalar(0.01), host::string(name))));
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

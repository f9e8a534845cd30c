// Argument checking: each malformed call ends with the first failing
// check's message, and nothing the call obtained is left behind.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support.h"

using host::Array;
using support::args;
using namespace support::messages;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ErrorCase {
  const char *name;
  std::function<std::vector<Array>()> make;
  support::messages::Message message;
};

Array pair() { return host::row({5, 10}); }

// A character row that may hold NULs and 16-bit characters, which
// host::string cannot.
Array chars(const std::u16string &text) {
  Array a(mxCreateNumericMatrix(1, text.size(), mxCHAR_CLASS, mxREAL));
  auto *c = static_cast<mxChar *>(mxGetData(a.get()));
  for (std::size_t i = 0; i < text.size(); ++i) c[i] = text[i];
  return a;
}

Array strings(std::size_t m, std::size_t n, const std::vector<std::u16string> &texts) {
  return host::stringArray(m, n, texts);
}

const std::vector<ErrorCase> &errorCases() {
  static const std::vector<ErrorCase> cases = {
      {"no argument", [] { return args(); }, kNargs},
      {"one argument", [] { return args(host::scalar(5)); }, kNargs},
      {"four arguments",
       [] { return args(pair(), host::scalar(0.1), host::string("approx"), host::scalar(1)); }, kNargs},
      {"2x2 rate",
       [] {
         return args(host::matrix(2, 2, {1, 2, 3, 4}), host::scalar(1));
       },
       kFirst},
      {"complex rate",
       [] {
         return args(host::complexRow({1, 2}, {0, 1}), host::scalar(1));
       },
       kFirst},
      {"int32 rate",
       [] {
         return args(host::int32Row({1, 2}), host::scalar(1));
       },
       kFirst},
      {"char rate", [] { return args(host::string("ab"), host::scalar(1)); }, kFirst},
      {"0x0 rate", [] { return args(host::matrix(0, 0, {}), host::scalar(1)); }, kFirst},
      {"sparse rate",
       [] {
         return args(host::sparse(1, 1000000, {{0, 3}}, 5), host::scalar(0.001));
       },
       kFirst},
      {"scalar rate with a method name",
       [] { return args(host::scalar(5), host::scalar(1), host::string("approx")); }, kScalarThird},
      {"scalar rate, 1x2 time",
       [] {
         return args(host::scalar(5), host::row({1, 2}));
       },
       kSecond},
      {"scalar rate, complex time", [] { return args(host::scalar(5), host::complexRow({1}, {1})); },
       kSecond},
      {"scalar rate, int32 time", [] { return args(host::scalar(5), host::int32Row({1})); }, kSecond},
      {"T = 0", [] { return args(host::scalar(5), host::scalar(0)); }, kTime},
      {"T = -1", [] { return args(host::scalar(5), host::scalar(-1)); }, kTime},
      {"T = NaN", [] { return args(host::scalar(5), host::scalar(kNaN)); }, kTime},
      {"T = Inf", [] { return args(host::scalar(5), host::scalar(kInf)); }, kTimeFinite},
      {"rate = Inf", [] { return args(host::scalar(kInf), host::scalar(1)); }, kRateFinite},
      {"rate = NaN", [] { return args(host::scalar(kNaN), host::scalar(1)); }, kRateFinite},
      {"numeric method", [] { return args(pair(), host::scalar(0.1), host::scalar(1)); }, kThird},
      {"empty method", [] { return args(pair(), host::scalar(0.1), host::string("")); }, kThird},
      {"11-character method", [] { return args(pair(), host::scalar(0.1), host::string("integ&fires")); },
       kThird},
      {"16-bit character", [] { return args(pair(), host::scalar(0.1), chars(u"appro\u03b1")); },
       kUnreadable},
      {"capital A", [] { return args(pair(), host::scalar(0.1), host::string("Approx")); }, kName},
      {"trailing blank", [] { return args(pair(), host::scalar(0.1), host::string("approx ")); }, kName},
      {"prefix", [] { return args(pair(), host::scalar(0.1), host::string("integ")); }, kName},
      {"NUL after a name",
       [] { return args(pair(), host::scalar(0.1), chars(std::u16string(u"approx\0x", 8))); }, kName},
      // MATLAB string objects: a 1x1 one is read as its text; any other
      // size, or a text that names no method, keeps the char messages.
      {"1x2 string array",
       [] {
         return args(pair(), host::scalar(0.1), strings(1, 2, {u"approx", u"approx"}));
       },
       kThird},
      {"0x0 string array", [] { return args(pair(), host::scalar(0.1), strings(0, 0, {})); }, kThird},
      {"empty string", [] { return args(pair(), host::scalar(0.1), host::stringObject("")); }, kThird},
      {"11-character string",
       [] { return args(pair(), host::scalar(0.1), host::stringObject("integ&fires")); }, kThird},
      {"string with a 16-bit character",
       [] { return args(pair(), host::scalar(0.1), strings(1, 1, {u"appro\u03b1"})); }, kUnreadable},
      {"string, capital A", [] { return args(pair(), host::scalar(0.1), host::stringObject("Approx")); },
       kName},
      {"string with a NUL after a name",
       [] { return args(pair(), host::scalar(0.1), strings(1, 1, {std::u16string(u"approx\0x", 8)})); },
       kName},
      {"string, then a 1x2 period",
       [] {
         return args(pair(), host::row({0.1, 0.2}), host::stringObject("transform"));
       },
       kSecond},
      {"scalar rate with a string method",
       [] { return args(host::scalar(5), host::scalar(1), host::stringObject("approx")); }, kScalarThird},
      {"string rate", [] { return args(host::stringObject("5"), host::scalar(1)); }, kFirst},
      {"string time", [] { return args(host::scalar(5), host::stringObject("1")); }, kSecond},
      {"valid name, then a 1x2 period",
       [] {
         return args(pair(), host::row({0.1, 0.2}), host::string("transform"));
       },
       kSecond},
      {"bad name before a bad period",
       [] {
         return args(pair(), host::row({0.1, 0.2}), host::string("x"));
       },
       kName},
      {"dt = 0", [] { return args(pair(), host::scalar(0)); }, kPeriod},
      {"dt = NaN", [] { return args(pair(), host::scalar(kNaN)); }, kPeriod},
      {"dt = Inf", [] { return args(pair(), host::scalar(kInf)); }, kPeriodFinite},
      {"T = N dt overflows", [] { return args(pair(), host::scalar(1e308)); }, kTimeFinite},
      {"NaN sample",
       [] {
         return args(host::row({1, kNaN, 3}), host::scalar(0.1));
       },
       kRateFinite},
      {"-Inf sample",
       [] {
         return args(host::row({1, -kInf}), host::scalar(0.1), host::string("integ&fire"));
       },
       kRateFinite},
      {"capacity beyond 32 bits", [] { return args(host::scalar(1e10), host::scalar(1)); }, kTooLarge},
      {"sampled capacity beyond 32 bits",
       [] {
         return args(host::row({3e9, 3e9}), host::scalar(1), host::string("transform"));
       },
       kTooLarge},
      // Rates below the single-precision range estimate no events at all.
      {"tiny rate, huge T", [] { return args(host::scalar(1e-46), host::scalar(1e300)); }, kTooLarge},
      {"tiny samples, huge dt",
       [] {
         return args(host::row({1e-290, 0}), host::scalar(1e307), host::string("transform"));
       },
       kTooLarge},
  };
  return cases;
}

TEST(Gateway, EachMalformedCallEndsWithItsMessage) {
  for (const ErrorCase &c : errorCases()) {
    SCOPED_TRACE(c.name);
    host::Session s(1);
    host::CallResult r = support::run(s, c.make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(support::errorOf(r), shown(c.message));
  }
}

TEST(Gateway, ArgumentErrorsDrawNoRandomNumbers) {
  for (const ErrorCase &c : errorCases()) {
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

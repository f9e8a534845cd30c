// tickgen_trials' argument checks: its own (output and argument counts,
// the number of trials, the seeds, the rate matrix) first, then tickgen's
// on the arguments after K with tickgen's messages; no malformed call
// draws a number or touches the host's generator.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "support.h"

using host::Array;
using support::args;
using namespace support::messages;

namespace {

// Table-driven checks of how tickgen_trials refuses bad calls. A table row holds a builder for the
// argument arrays and the error it must give; a loop runs the row in its own host::Session,
// compares that error and checks that no random numbers were requested. One table covers the
// function's own arguments, one its options, and one is tickgen's shared list of error cases,
// replayed with K put in front. Rows with two faults at once pin down which check comes first. The
// last test is the counterpart: valid calls at the edges of the same rules, which must succeed.
const Message kOutputs = kTrialsOutputs;
const Message kInputs = kTrialsInputs;
const Message kTrials = kTrialCount;
const Message kColumns = kRateColumns;

const double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with everything, so a test such as k < 0 || k > max would let it through; K
// and the seeds therefore each have a NaN row.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The arguments are stored as a builder, not as arrays: the static table then holds no host
// memory, and a row's arrays exist only while that row runs.
struct Case {
  const char *name;
  int nlhs;
  std::function<std::vector<Array>()> make;
  Message message;
};

// Takes doubles, so that values no seed may have, such as -1, 0.5 or 2^32, can be passed as well.
Array seeds(std::vector<double> s) { return host::row(s); }
Array name(const char *n) { return host::string(n); }
Array K(double k) { return host::scalar(k); }
// A character row that may hold NULs, which host::string cannot.
Array chars(const std::u16string &text) {
  // The length comes from text.size(), so NULs count as characters. A caller must build the string
  // with an explicit length, as in u16string(u"Se\0ds", 5); from the pointer alone it would stop
  // at "Se".
  Array a(mxCreateNumericMatrix(1, text.size(), mxCHAR_CLASS, mxREAL));
  auto *c = static_cast<mxChar *>(mxGetData(a.get()));
  for (std::size_t i = 0; i < text.size(); ++i) c[i] = text[i];
  return a;
}
// Returns a bare mxArray, which the caller must wrap in an Array at once. mxCreateDoubleScalar
// cannot make a single, hence the 1x1 numeric matrix.
mxArray *singleScalar(float v) {
  mxArray *a = mxCreateNumericMatrix(1, 1, mxSINGLE_CLASS, mxREAL);
  *static_cast<float *>(mxGetData(a)) = v;
  return a;
}

// The list is built on the first call, from inside a test, so the message constants it copies have
// been initialised by then.
const std::vector<Case> &cases() {
  static const std::vector<Case> list = {
      {"three outputs", 3, [] { return args(K(2), host::scalar(5), host::scalar(1)); }, kOutputs},
      {"three outputs before a bad K", 3, [] { return args(K(-1)); }, kOutputs},
      {"no argument", 1, [] { return args(); }, kInputs},
      {"K alone", 1, [] { return args(K(2)); }, kInputs},
      {"K and a rate", 2, [] { return args(K(2), host::scalar(5)); }, kInputs},
      {"K = -1", 1, [] { return args(K(-1), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K = 1.5", 1, [] { return args(K(1.5), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K = NaN", 1, [] { return args(K(kNaN), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K = Inf", 1, [] { return args(K(kInf), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K = 2^31", 1, [] { return args(K(2147483648.0), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K a 1x2 row", 1,
       [] {
         // Both elements would be valid counts on their own, so only the shape can be the reason
         // for the refusal.
         return args(host::row({1, 2}), host::scalar(5), host::scalar(1));
       },
       kTrials},
      {"K int32 -1", 1, [] { return args(host::int32Row({-1}), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K single 1.5", 1,
       [] { return args(Array(singleScalar(1.5f)), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K logical", 1, [] { return args(Array(mxCreateLogicalMatrix(1, 1)), host::scalar(5), host::scalar(1)); },
       kTrials},
      {"K complex", 1, [] { return args(host::complexRow({3}, {1}), host::scalar(5), host::scalar(1)); },
       kTrials},
      {"K char", 1, [] { return args(name("3"), host::scalar(5), host::scalar(1)); }, kTrials},
      {"K checked before a bad rate", 1, [] { return args(K(-2), host::string("x"), host::scalar(1)); },
       kTrials},
      {"one seed too few", 1,
       [] {
         // Both seeds are valid values; two seeds for K = 3 is the only fault.
         return args(K(3), host::scalar(5), host::scalar(1), name("Seeds"), seeds({1, 2}));
       },
       kSeeds},
      {"one seed too many", 1,
       [] {
         return args(K(1), host::scalar(5), host::scalar(1), name("Seeds"), seeds({1, 2}));
       },
       kSeeds},
      {"seed -1", 1,
       [] {
         // The bad seed comes second and the next row's comes first, so a check that looks at one
         // end of the list only would fail one of the two.
         return args(K(2), host::scalar(5), host::scalar(1), name("Seeds"), seeds({1, -1}));
       },
       kSeeds},
      {"seed 2^32", 1,
       [] {
         // 4294967296 is one more than the largest seed accepted, 4294967295, which the last test
         // passes.
         return args(K(2), host::scalar(5), host::scalar(1), name("Seeds"), seeds({4294967296.0, 1}));
       },
       kSeeds},
      {"seed 0.5", 1,
       [] { return args(K(1), host::scalar(5), host::scalar(1), name("Seeds"), seeds({0.5})); }, kSeeds},
      {"seed NaN", 1,
       [] { return args(K(1), host::scalar(5), host::scalar(1), name("Seeds"), seeds({kNaN})); }, kSeeds},
      {"int32 seed -1", 1,
       [] {
         // int32 is an accepted class for seeds, so it is the value -1 that must be caught here,
         // after reading the array by its own class.
         return args(K(2), host::scalar(5), host::scalar(1), name("Seeds"), host::int32Row({1, -1}));
       },
       kSeeds},
      {"logical seeds", 1,
       [] {
         // The single element is false, which would be the valid seed 0 if read as a number; the
         // class alone is refused.
         return args(K(1), host::scalar(5), host::scalar(1), name("Seeds"), Array(mxCreateLogicalMatrix(1, 1)));
       },
       kSeeds},
      {"complex seeds", 1,
       [] { return args(K(1), host::scalar(5), host::scalar(1), name("Seeds"), host::complexRow({1}, {1})); },
       kSeeds},
      {"sparse seeds", 1,
       [] {
         // The 1x2 shape gives the two elements K = 2 asks for, so the count is not what fails.
         return args(K(2), host::scalar(5), host::scalar(1), name("seeds"), host::sparse(1, 2, {{0, 0}}, 3));
       },
       kSeeds},
      {"seeds for no trial", 1,
       [] { return args(K(0), host::scalar(5), host::scalar(1), name("SEEDS"), seeds({1})); }, kSeeds},
      {"seeds checked before the rate matrix", 1,
       [] {
         // Two faults: one seed for three trials, and two rate columns for three trials. The
         // seeds' message must win.
         return args(K(3), host::matrix(2, 2, {1, 2, 3, 4}), host::scalar(1), name("Seeds"), seeds({1}));
       },
       kSeeds},
      {"2x2 rate for 3 trials", 1,
       [] {
         return args(K(3), host::matrix(2, 2, {1, 2, 3, 4}), host::scalar(0.1));
       },
       kColumns},
      {"rate columns checked before tickgen's checks", 1,
       [] {
         // Three faults: two columns for K = 1, a step of -1 and an unknown method. The column
         // count must be reported first.
         return args(K(1), host::matrix(3, 2, {1, 2, 3, 4, 5, 6}), host::scalar(-1), name("bad"));
       },
       kColumns},
      {"complex 2x2 rate", 1,
       [] { return args(K(2), Array(mxCreateDoubleMatrix(2, 2, mxCOMPLEX)), host::scalar(0.1)); }, kFirst},
      {"sparse 2x2 rate", 1,
       [] {
         // Two columns match K = 2, so the call passes the column check and reaches tickgen's
         // check of its first argument.
         return args(K(2), host::sparse(2, 2, {{0, 0}}, 1), host::scalar(0.1));
       },
       kFirst},
      // Text after the method is an option: extra numbers are tickgen's.
      {"a method and seeds: five arguments after K", 1,
       [] {
         // A number directly after the method gives the argument-count message, whereas a number
         // after a complete name and value pair is reported as a bad option name, as in the
         // options table below.
         return args(K(1), host::row({5, 6}), host::scalar(0.1), name("approx"), host::scalar(1),
                     name("Seeds"), seeds({1}));
       },
       kNargs},
      {"a matrix whose trials expect too many events", 1,
       [] {
         // The values are column-major: trial 1 has rates 1 and 1, trial 2 has 3e9 and 3e9. With a
         // step of 1 the second trial alone expects 6e9 events, so a check of the first column
         // only would miss it.
         return args(K(2), host::matrix(2, 2, {1, 1, 3e9, 3e9}), host::scalar(1), name("transform"));
       },
       kTooLarge},
  };
  return list;
}

TEST(TrialsErrors, EachMalformedCallEndsWithItsMessageAndDrawsNothing) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    // A new session for each row keeps one row's error or stream position from affecting the next.
    host::Session s(1);
    host::CallResult r = support::run(support::tickgenTrials(), s, c.make(), c.nlhs);
    EXPECT_FALSE(r.ok);
    // Module means the function raised the error itself; a failure inside the host would carry
    // ErrorSource::Host.
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(support::errorOf(r), shown(c.message));
    EXPECT_TRUE(r.randSizes.empty());
    // Stricter than the line above: no host function may be called at all, not just rand.
    EXPECT_EQ(r.calls(host::Fallible::CallFunction), 0) << "called the host";
  }
}

// Malformed options: each names the option, or the text or argument
// given in its place, with its own identifier, before anything is drawn.
struct OptionCase {
  const char *name;
  std::function<std::vector<Array>()> make;
  // A finished string, since the text depends on the option's name or position; it is compared
  // without shown().
  std::string message;
};

TEST(TrialsErrors, EachMalformedOptionIsNamedInItsOwnMessage) {
  using support::messages::badOptionName;
  using support::messages::misplacedOption;
  using support::messages::optionWithoutValue;
  using support::messages::repeatedOption;
  using support::messages::unknownOption;
  // Known options are named in their standard spelling however they were typed, so "SEEDS" is
  // reported as "Seeds". Unknown names are quoted as given, and those that are not plain single
  // text appear as "...". badOptionName(6) counts K as argument 1: K, rate, T, "Seeds", its value,
  // then the number 5.
  const OptionCase list[] = {
      {"'Seed' for 'Seeds'", [] { return args(K(3), host::scalar(20), host::scalar(1), name("Seed"), seeds({1, 2, 3})); },
       unknownOption("Seed")},
      {"'seedss'", [] { return args(K(1), host::row({1, 2}), host::scalar(0.1), name("approx"), name("seedss"), seeds({1})); },
       unknownOption("seedss")},
      {"an unknown name after the method", [] { return args(K(1), host::row({1, 2}), host::scalar(0.1), name("approx"), name("Colour"), seeds({1})); },
       unknownOption("Colour")},
      {"a NUL in the name", [] { return args(K(1), host::scalar(20), host::scalar(1), name("Seeds"), seeds({1}), chars(std::u16string(u"Se\0ds", 5)), seeds({1})); },
       unknownOption("...")},
      {"'Seeds' before the method",
       [] { return args(K(3), host::row({1, 2}), host::scalar(0.1), name("Seeds"), seeds({1, 2, 3}), name("transform")); },
       misplacedOption("Seeds")},
      {"'Seeds' in the place of T", [] { return args(K(3), host::scalar(20), name("Seeds"), seeds({1, 2, 3})); },
       misplacedOption("Seeds")},
      {"'Seeds' with no value", [] { return args(K(3), host::scalar(20), host::scalar(1), name("Seeds")); },
       optionWithoutValue("Seeds")},
      {"'Seeds' with no value after the method", [] { return args(K(3), host::row({1, 2}), host::scalar(0.1), name("approx"), name("SEEDS")); },
       optionWithoutValue("Seeds")},
      {"'PerTrial' with no value", [] { return args(K(3), host::row({1, 2, 3}), host::scalar(1), name("pertrial")); },
       optionWithoutValue("PerTrial")},
      {"'Seeds' twice",
       [] { return args(K(1), host::scalar(20), host::scalar(1), name("Seeds"), seeds({1}), name("seeds"), seeds({2})); },
       repeatedOption("Seeds")},
      {"a number where a name should be",
       [] { return args(K(1), host::scalar(20), host::scalar(1), name("Seeds"), seeds({1}), host::scalar(5)); },
       badOptionName(6)},
      {"a 1x2 string object as a name",
       [] { return args(K(1), host::scalar(20), host::scalar(1), name("Seeds"), seeds({1}), host::stringArray(1, 2, {u"a", u"b"}), seeds({1})); },
       unknownOption("...")},
      {"a string object 'Seed'",
       [] { return args(K(1), host::scalar(20), host::scalar(1), host::stringObject("Seed"), seeds({1})); },
       unknownOption("Seed")},
      // The options are read before their values are checked.
      {"bad seeds, then an unknown option",
       [] { return args(K(1), host::scalar(20), host::scalar(1), name("Seeds"), seeds({-1}), name("Seed"), seeds({1})); },
       unknownOption("Seed")},
  };
  for (const OptionCase &c : list) {
    SCOPED_TRACE(c.name);
    host::Session s(1);
    host::CallResult r = support::run(support::tickgenTrials(), s, c.make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(support::errorOf(r), c.message);
    // Host calls are not counted here, because some rows pass string objects, whose text is read
    // through the host's "char".
    EXPECT_TRUE(r.randSizes.empty());
  }
}

// Makes the host's "rng" and "tickgen_rng_guard" note each call and end
// it, so that a test sees whether the generator was touched.  (A string
// method calls the host's "char", which is no generator.)
std::shared_ptr<std::vector<std::string>> recordGeneratorCalls(host::Session &s) {
  // Shared ownership, because the functions stored in the session keep writing to the list after
  // this helper has returned.
  auto called = std::make_shared<std::vector<std::string>>();
  for (const char *fn : {"rng", "tickgen_rng_guard"})
    s.define(fn, [called, fn](int, mxArray *[], int, mxArray *[]) {
      // The name must be noted before host::fail, which ends the call.
      called->emplace_back(fn);
      host::fail("the generator was touched");
    });
  return called;
}

// Every tickgen error, with its arguments after K (and after them the
// seeds, which change nothing): the same message and identifier as
// tickgen's, before any number is drawn or the generator touched.  Calls with fewer than two tickgen arguments are short
// of tickgen_trials' own count (with seeds they are other calls, checked
// above); a 2x2 rate is a matrix of one rate per trial.
TEST(TrialsErrors, TickgensChecksKeepTheirMessagesAndOrder) {
  for (const support::ErrorCase &c : support::tickgenErrorCases()) {
    SCOPED_TRACE(c.name);
    // Built only to look at the shape and count; the runs below build their own arrays, since
    // those are moved into the call.
    const std::vector<Array> probe = c.make();
    // Both dimensions must be at least 2: a 1x5 row is still one shared rate and is tested, a 3x2
    // matrix is skipped.
    const bool matrix = !probe.empty() && mxGetM(probe[0].get()) >= 2 && mxGetN(probe[0].get()) >= 2;
    if (matrix) continue;
    const bool short_ = probe.size() < 2;
    // Short cases run without seeds only. With one tickgen argument the seeded call would be K,
    // rate, "Seeds", {7, 8}, which puts the option's name in the place of T and gives a different
    // error.
    for (int withSeeds = 0; withSeeds < (short_ ? 1 : 2); ++withSeeds) {
      std::vector<Array> a = args(K(2));
      for (Array &x : c.make()) a.push_back(std::move(x));
      if (withSeeds) {
        a.push_back(name("Seeds"));
        // Two valid seeds for K = 2, so the seeds add no fault of their own.
        a.push_back(seeds({7, 8}));
      }
      host::Session s(1);
      const auto calledGenerator = recordGeneratorCalls(s);
      host::CallResult r = support::run(support::tickgenTrials(), s, std::move(a));
      EXPECT_FALSE(r.ok);
      // A case with one tickgen argument makes two with K, below the minimum, so the input-count
      // message replaces tickgen's.
      EXPECT_EQ(support::errorOf(r), shown(short_ ? kInputs : c.message)) << (withSeeds ? "with seeds" : "");
      EXPECT_TRUE(r.randSizes.empty());
      EXPECT_EQ(*calledGenerator, std::vector<std::string>{}) << (withSeeds ? "with seeds" : "");
    }
  }
}

TEST(TrialsErrors, AcceptsEveryFormOfItsOwnArguments) {
  const std::function<std::vector<Array>()> calls[] = {
      [] { return args(K(0), host::scalar(5), host::scalar(1)); },
      [] {
        // 0 and 4294967295 are the two ends of the seed range; the mixed-case name and the column
        // shape must be accepted too.
        return args(K(3), host::scalar(5), host::scalar(1), name("sEeDs"),
                    host::column({0, 1, 4294967295.0}));
      },
      [] {
        return args(K(2), host::matrix(2, 2, {1, 2, 3, 4}), host::scalar(0.1), name("integ&fire"));
      },
      [] {
        return args(K(2), host::matrix(3, 2, {1, 2, 3, 4, 5, 6}), host::scalar(0.1), name("Seeds"),
                    seeds({3, 4}));
      },
      [] {
        // A column vector is one rate shared by all trials, so neither its single column nor its
        // three samples need match K = 4.
        return args(K(4), host::column({1, 2, 3}), host::scalar(0.1));
      },
      // Any real numeric class for K and the seeds, and "Seeds" as a string object.
      [] { return args(host::int32Row({3}), host::scalar(5), host::scalar(1)); },
      [] { return args(Array(singleScalar(2.0f)), host::scalar(5), host::scalar(1)); },
      [] {
        return args(K(2), host::scalar(5), host::scalar(1), host::stringObject("Seeds"), host::int32Row({1, 2}));
      },
      [] { return args(K(0), host::scalar(5), host::scalar(1), name("Seeds"), host::matrix(0, 0, {})); },
      // One sparse double is a scalar, for K as for T.
      [] {
        return args(host::sparse(1, 1, {{0, 0}}, 2), host::scalar(5), host::sparse(1, 1, {{0, 0}}, 3));
      },
  };
  for (const auto &make : calls) {
    // With nlhs = 0 a MEX function may still return its first output, for ans, so a call without
    // outputs must succeed as well.
    for (int nlhs : {0, 1, 2}) {
      host::Session s(1);
      host::CallResult r = support::run(support::tickgenTrials(), s, make(), nlhs);
      EXPECT_TRUE(r.ok) << r.error;
    }
  }
}

}  // namespace

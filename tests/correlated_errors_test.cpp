// tickgen_correlated's argument checks: its own first (output and argument
// counts, the number of trains, the options one by one, what the model
// needs, the rate matrix), then tickgen's on the rate and T or dt with
// tickgen's messages.  No malformed call draws a number or touches the
// host's generator.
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

// The two non-finite values feed the range checks on N, T, the jitter, the correlation, the
// amplitudes and the rate samples. NaN needs its own cases because every ordered comparison with
// it is false, so a test written as "v < 0 || v > 1" lets it through.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One malformed call and the message it must end with. The table stores a function that builds the
// arguments, not the arguments themselves, so the static list owns no host arrays and a call gets
// fresh ones when its test runs.
struct Case {
  const char *name;
  // Outputs asked for: 3 in the case that checks the output count, 1 in the others, so that no
  // output error can hide the argument error under test.
  int nlhs;
  std::function<std::vector<Array>()> make;
  std::string message;  // as shown() shows it
};

// Short spellings for a text and a scalar argument, to keep a table row readable as the call it
// stands for.
Array s(const char *text) { return host::string(text); }
Array x(double v) { return host::scalar(v); }

// N = 3 trains of rate 20 on (0, 1), then the given options.
template <class... A>
std::vector<Array> call(A &&...options) {
  // The options start at argument 4, which is why the bad option name below is reported as
  // "Argument 4". Forwarding keeps an array passed with std::move an rvalue on its way to args.
  return args(x(3), x(20), x(1), std::forward<A>(options)...);
}

// The rows run roughly in the order of the checks, and some prove that order: "N = 2.5" has no
// model either, yet must report the train count. A new row should hold a single fault, or a second
// one that is checked later. The list is built on the first call and returned by reference.
const std::vector<Case> &cases() {
  static const std::vector<Case> list = {
      {"three outputs", 3, [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5)); }, shown(kCorrOutputs)},
      {"no argument", 1, [] { return args(); }, shown(kCorrInputs)},
      {"N and a rate", 1, [] { return args(x(3), x(20)); }, shown(kCorrInputs)},
      {"N = 0", 1, [] { return args(x(0), x(20), x(1), s("Model"), s("mip"), s("Correlation"), x(0.5)); },
       shown(kTrainCount)},
      {"N = 2.5", 1, [] { return args(x(2.5), x(20), x(1)); }, shown(kTrainCount)},
      {"N = NaN", 1, [] { return args(x(kNaN), x(20), x(1)); }, shown(kTrainCount)},
      {"N = 2^31", 1, [] { return args(x(2147483648.0), x(20), x(1)); }, shown(kTrainCount)},
      {"N a row", 1, [] { return args(host::row({2, 3}), x(20), x(1)); }, shown(kTrainCount)},
      {"N complex", 1, [] { return args(host::complexRow({3}, {1}), x(20), x(1)); }, shown(kTrainCount)},
      {"N as text", 1, [] { return args(s("3"), x(20), x(1)); }, shown(kTrainCount)},
      {"no model", 1, [] { return call(); }, shown(kNoModel)},
      {"no model, a correlation", 1, [] { return call(s("Correlation"), x(0.5)); }, shown(kNoModel)},
      {"unknown option", 1, [] { return call(s("Model"), s("mip"), s("Correlations"), x(0.5)); },
       correlatedUnknownOption("Correlations")},
      {"option name not text", 1, [] { return call(x(1), x(2)); },
       correlatedOption("badOptionName", "Argument 4 must be an option name.")},
      {"option name with a NUL", 1,
       [] {
         // The name is built by hand because a C string would end at the NUL and arrive as plain
         // "model", a valid option. Here the NUL is a sixth character of the array, so the name
         // must not match.
         Array name(mxCreateNumericMatrix(1, 6, mxCHAR_CLASS, mxREAL));
         auto *c = static_cast<mxChar *>(mxGetData(name.get()));
         const char text[] = "model\0";
         // Six characters are copied: indices 0 to 4 hold "model" and index 5 holds the NUL
         // written in the literal. The literal's own terminator, at index 6, stays out.
         for (int i = 0; i < 6; ++i) c[i] = static_cast<mxChar>(text[i]);
         return call(std::move(name), s("mip"));
       },
       correlatedUnknownOption("...")},
      {"option without value", 1, [] { return call(s("Model"), s("mip"), s("Correlation")); },
       correlatedOption("optionWithoutValue", "The option 'Correlation' has no value.")},
      {"option in the place of T", 1, [] { return args(x(3), x(20), s("model"), s("mip")); },
       correlatedOption("misplacedOption", "The option 'Model' must come after N, the rate and T or dt.")},
      {"option in the place of the rate", 1, [] { return args(x(3), s("Jitter"), x(1)); },
       correlatedOption("misplacedOption", "The option 'Jitter' must come after N, the rate and T or dt.")},
      {"option given twice", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("correlation"), x(0.2)); },
       correlatedOption("repeatedOption", "The option 'Correlation' is given twice.")},
      {"unknown model", 1, [] { return call(s("Model"), s("poisson"), s("Correlation"), x(0.5)); }, shown(kModel)},
      {"model a number", 1, [] { return call(s("Model"), x(1)); }, shown(kModel)},
      {"model empty", 1, [] { return call(s("Model"), s("")); }, shown(kModel)},
      {"correlation 1.5", 1, [] { return call(s("Model"), s("sip"), s("Correlation"), x(1.5)); }, shown(kCorrelation)},
      {"correlation -0.1", 1, [] { return call(s("Model"), s("sip"), s("Correlation"), x(-0.1)); }, shown(kCorrelation)},
      {"correlation NaN", 1, [] { return call(s("Model"), s("sip"), s("Correlation"), x(kNaN)); }, shown(kCorrelation)},
      {"correlation a row", 1,
       [] { return call(s("Model"), s("sip"), s("Correlation"), host::row({0.1, 0.2})); }, shown(kCorrelation)},
      {"mip correlation 0", 1, [] { return call(s("Model"), s("mip"), s("Correlation"), x(0)); }, shown(kCorrelation)},
      {"jitter -1", 1, [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Jitter"), x(-1)); },
       shown(kJitter)},
      {"jitter Inf", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Jitter"), x(kInf)); }, shown(kJitter)},
      {"jitter NaN", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Jitter"), x(kNaN)); }, shown(kJitter)},
      {"jitter text", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Jitter"), s("0.1")); }, shown(kJitter)},
      {"seed -1", 1, [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Seeds"), x(-1)); },
       shown(kSeed)},
      {"seed 2^32", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Seeds"), x(4294967296.0)); }, shown(kSeed)},
      {"seed 1.5", 1, [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Seeds"), x(1.5)); },
       shown(kSeed)},
      {"two seeds", 1,
       [] { return call(s("Model"), s("mip"), s("Correlation"), x(0.5), s("Seeds"), host::row({1, 2})); }, shown(kSeed)},
      {"mip without correlation", 1, [] { return call(s("Model"), s("mip")); }, shown(kMissingParameter)},
      {"cpp without amplitude", 1, [] { return call(s("Model"), s("cpp"), s("Jitter"), x(0.1)); },
       shown(kMissingParameter)},
      {"cpp with a correlation", 1,
       [] { return call(s("Model"), s("cpp"), s("Correlation"), x(0.5), s("Amplitude"), host::row({1, 0, 0})); },
       shown(kNotForModel)},
      {"sip with an amplitude", 1,
       [] { return call(s("Model"), s("sip"), s("Correlation"), x(0.5), s("Amplitude"), host::row({1, 0, 0})); },
       shown(kNotForModel)},
      {"amplitude of the wrong length", 1,
       [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::row({0.5, 0.5})); }, shown(kAmplitude)},
      {"amplitude summing to 0.9", 1,
       [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::row({0.5, 0.3, 0.1})); }, shown(kAmplitude)},
      {"amplitude with a negative", 1,
       [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::row({1.2, -0.2, 0})); }, shown(kAmplitude)},
      {"amplitude with NaN", 1,
       [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::row({kNaN, 0.5, 0.5})); }, shown(kAmplitude)},
      {"amplitude a matrix", 1,
       [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::matrix(3, 3, std::vector<double>(9, 1.0 / 9))); },
       shown(kAmplitude)},
      {"amplitude as text", 1, [] { return call(s("Model"), s("cpp"), s("Amplitude"), s("abc")); }, shown(kAmplitude)},
      {"amplitude in single", 1,
       [] {
         // mxCreateNumericMatrix fills the array with zeros, so setting the first element gives 1,
         // 0, 0. Those values would be a valid amplitude for three trains in double; the class
         // alone is at fault.
         host::Array a(mxCreateNumericMatrix(1, 3, mxSINGLE_CLASS, mxREAL));
         static_cast<float *>(mxGetData(a.get()))[0] = 1.0f;
         return call(s("Model"), s("cpp"), s("Amplitude"), std::move(a));
       },
       shown(kAmplitude)},
      {"cpp with a rate per train", 1,
       [] {
         // Two samples for each of three trains: the shape fits N and the amplitude is valid, so
         // the refusal can come only from cpp being given more than one rate.
         return args(x(3), host::matrix(2, 3, std::vector<double>(6, 10.0)), x(0.1), s("Model"), s("cpp"),
                     s("Amplitude"), host::row({1, 0, 0}));
       },
       shown(kRatePerTrain)},
      {"rate matrix of two columns for three trains", 1,
       [] {
         // Two columns are neither one shared rate nor one rate for each of the three trains.
         return args(x(3), host::matrix(4, 2, std::vector<double>(8, 10.0)), x(0.1), s("Model"), s("mip"),
                     s("Correlation"), x(0.5));
       },
       shown(kTrainColumns)},
      // tickgen's checks, with its messages.
      {"T = 0", 1, [] { return args(x(3), x(20), x(0), s("Model"), s("mip"), s("Correlation"), x(0.5)); }, shown(kTime)},
      {"T infinite", 1,
       [] { return args(x(3), x(20), x(kInf), s("Model"), s("mip"), s("Correlation"), x(0.5)); }, shown(kTimeFinite)},
      {"rate as text", 1,
       [] { return args(x(3), s("ab"), x(1), s("Model"), s("mip"), s("Correlation"), x(0.5)); }, shown(kFirst)},
      {"NaN sample", 1,
       [] {
         // The NaN is the second sample, so a check that looks at the first sample alone would
         // miss it.
         return args(x(3), host::row({1, kNaN}), x(0.1), s("Model"), s("sip"), s("Correlation"), x(0.5));
       },
       shown(kRateFinite)},
      {"dt = -1", 1,
       [] { return args(x(3), host::row({1, 2}), x(-1), s("Model"), s("sip"), s("Correlation"), x(0.5)); },
       shown(kPeriod)},
      {"mother expects too many events", 1,
       [] { return args(x(3), x(1e9), x(1), s("Model"), s("mip"), s("Correlation"), x(0.25)); }, shown(kTooLarge)},
      {"a private train expects too many events", 1,
       [] { return args(x(3), x(3e9), x(1), s("Model"), s("sip"), s("Correlation"), x(0.2)); }, shown(kTooLarge)},
      {"cpp mother expects too many events", 1,
       [] {
         // No single train is too large here, but the mother is: with a = (1, 0, 0) the mean
         // amplitude is 1, so it expects 3 * 1e9 / 1 = 3e9 events, more than a 32-bit count holds.
         return args(x(3), x(1e9), x(1), s("Model"), s("cpp"), s("Amplitude"), host::row({1, 0, 0}));
       },
       shown(kTooLarge)},
  };
  return list;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing test then prints the row's name instead of its raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class CorrelatedErrors : public testing::TestWithParam<Case> {};

TEST_P(CorrelatedErrors, EndWithTheirMessageDrawingNothing) {
  const Case &c = GetParam();
  // Both sessions start from seed 7, but the module sees only the first. The second shows where
  // the stream stands when nothing has touched it.
  host::Session session(7), untouched(7);
  const host::CallResult r = support::run(support::module("tickgen_correlated"), session, c.make(), c.nlhs);
  ASSERT_FALSE(r.ok);
  // The error must be one the module raised itself, not one that came up from a host function it
  // called.
  EXPECT_EQ(r.source, host::ErrorSource::Module);
  EXPECT_EQ(support::errorOf(r), c.message);
  EXPECT_TRUE(r.randSizes.empty()) << "drew numbers before failing";
  // The empty request list above shows that rand was not called; this also catches a generator
  // that was reseeded or moved in another way. It draws from both sessions, so it comes after the
  // other checks.
  EXPECT_EQ(support::nextNumbers(session, 3), support::nextNumbers(untouched, 3));
}

// GoogleTest allows only letters, digits and underscores in these names, and the rows' names hold
// spaces and signs, so the index is used. Inserting a row renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Cases, CorrelatedErrors, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &tp) { return "case" + std::to_string(tp.index); });

// Integer classes are numbers too, and option names and models take any case.
TEST(CorrelatedArguments, IntegerClassesAndAnyCase) {
  // Equal seeds make the two calls comparable: any difference in the trains must come from how the
  // arguments are written.
  host::Session a(4), b(4);
  // Besides case and class, this call gives a jitter of 0 where the second leaves the option out,
  // so the comparison also shows that a zero jitter changes no train.
  const host::CallResult r = support::run(support::module("tickgen_correlated"), a,
                                          args(host::int32Row({3}), x(20), x(1), s("MODEL"), s("Cpp"),
                                               s("amplitude"), host::row({0.5, 0.5, 0}), s("JITTER"),
                                               host::int32Row({0})));
  const host::CallResult q = support::run(
      support::module("tickgen_correlated"), b,
      args(x(3), x(20), x(1), s("Model"), s("cpp"), s("Amplitude"), host::row({0.5, 0.5, 0})));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(q.ok) << q.error;
  // The times are compared exactly, with no tolerance, since both calls should read the same
  // numbers in the same way.
  EXPECT_EQ(support::trains(r.outputs[0].get()), support::trains(q.outputs[0].get()));
}

// The seeding is checked before anything is made: a guard that is missing,
// is no onCleanup object or puts another state back, or an rng that
// returns no state, ends a seeded call with the seeding's message under
// tickgen_correlated's identifier, at most the guard's two probe numbers
// drawn, and the caller's stream as it was.
TEST(CorrelatedSeeds, ABadSeedingEndsTheCallBeforeAnyTrainIsMade) {
  // One way for the seeding to go wrong. setUp replaces functions of the session before the module
  // runs, and the module then meets the faulty ones.
  struct SeedingCase {
    const char *name;
    std::function<void(host::Session &)> setUp;
    std::string message;
    std::size_t drawn;  // numbers drawn before the error
  };
  const SeedingCase cases[] = {
      {"no guard on the path",
       [](host::Session &h) {
         // In MATLAB exist returns 0 for a name it cannot find, so the guard looks absent whatever
         // the session defines.
         h.define("exist", [](int, mxArray *plhs[], int, mxArray *[]) { plhs[0] = mxCreateDoubleScalar(0); });
       },
       shown(kCorrNoRngGuard), 0},
      {"an rng that returns no state",
       [](host::Session &h) { h.define("rng", [](int, mxArray *[], int, mxArray *[]) {}); }, shown(kCorrBadRng), 0},
      {"a guard that returns 7",
       [](host::Session &h) {
         h.define("tickgen_rng_guard", [](int, mxArray *plhs[], int, mxArray *[]) { plhs[0] = mxCreateDoubleScalar(7); });
       },
       shown(kCorrBadRngGuard), 0},
      {"a guard that returns nothing",
       [](host::Session &h) {
         // The guard returns without an error but leaves its output slot null, so the module has
         // to test the pointer before it looks at the object's class.
         h.define("tickgen_rng_guard", [](int, mxArray *plhs[], int, mxArray *[]) { plhs[0] = nullptr; });
       },
       shown(kCorrBadRngGuard), 0},
      {"an onCleanup guard of another state",
       [](host::Session &h) {
         // Both functions are copied out before the guard is redefined. Looking the guard up
         // inside the replacement would find the replacement itself and recurse.
         const host::HostFunction guard = *h.find("tickgen_rng_guard"), rng = *h.find("rng");
         // The state passed in by the module is ignored. The result is a real cleanup object, so a
         // check of its class cannot tell it from a good guard; the probe numbers have to.
         h.define("tickgen_rng_guard", [guard, rng](int nlhs, mxArray *plhs[], int, mxArray *[]) {
           // Leaves the stream as it was, and guards the state of seed 99.
           mxArray *current = nullptr, *other = nullptr, *seed = mxCreateDoubleScalar(99);
           rng(1, &current, 0, nullptr);
           rng(0, nullptr, 1, &seed);
           rng(1, &other, 0, nullptr);
           // The stream goes back to its own state before the guard is made, which leaves the
           // guarded state as the one thing that is wrong.
           rng(0, nullptr, 1, &current);
           guard(nlhs, plhs, 1, &other);
           mxDestroyArray(other);
           mxDestroyArray(current);
           mxDestroyArray(seed);
         });
       },
       shown(kCorrBadRngGuard), 2},
  };
  for (const SeedingCase &c : cases) {
    for (const char *model : {"mip", "sip"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + model);
      host::Session session(12), untouched(12);
      c.setUp(session);
      // The rest of the call is valid for both models, so the seeding asked for by Seeds is the
      // only thing that can fail.
      const host::CallResult r = support::run(support::module("tickgen_correlated"), session,
                                              call(s("Model"), s(model), s("Correlation"), x(0.5), s("Seeds"), x(1)));
      ASSERT_FALSE(r.ok);
      EXPECT_EQ(r.source, host::ErrorSource::Module);
      EXPECT_EQ(support::errorOf(r), c.message);
      // This counts requests to rand. The foreign guard is found out with two, one for each probe
      // number, and a mother train would add at least one more.
      EXPECT_EQ(r.randSizes.size(), c.drawn) << "a train was made";
      EXPECT_EQ(support::nextNumbers(session, 4), support::nextNumbers(untouched, 4)) << "the caller's stream moved";
    }
  }
}

// A malformed seeded call is refused by its own check before the seeding
// touches the generator: no rng, no guard.
TEST(CorrelatedSeeds, ArgumentErrorsComeBeforeTheSeeding) {
  // Three faults found at different depths: an option's value, amplitudes that sum to 3, and a
  // mother train of 1e9 / 0.25 = 4e9 expected events. The last shows up only once the rates are
  // worked out, so that step too must precede the seeding.
  const std::function<std::vector<Array>()> calls[] = {
      [] { return call(s("Model"), s("mip"), s("Correlation"), x(0), s("Seeds"), x(1)); },
      [] { return call(s("Model"), s("cpp"), s("Amplitude"), host::row({1, 1, 1}), s("Seeds"), x(1)); },
      [] { return args(x(3), x(1e9), x(1), s("Model"), s("mip"), s("Correlation"), x(0.25), s("Seeds"), x(1)); },
  };
  for (const auto &make : calls) {
    host::Session session(3);
    // The count is shared because each host function keeps its own copy of the lambda; with a
    // shared pointer both copies raise the same number.
    auto touched = std::make_shared<int>(0);
    for (const char *fn : {"rng", "tickgen_rng_guard"})
      session.define(fn, [touched](int, mxArray *[], int, mxArray *[]) {
        // The count goes up before the failure, since host::fail does not return here.
        ++*touched;
        host::fail("the generator was touched");
      });
    const host::CallResult r = support::run(support::module("tickgen_correlated"), session, make());
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module) << r.error;
    // Checked apart from the error's source, so that a call to rng or the guard is noticed even if
    // its failure were replaced by a later error of the module.
    EXPECT_EQ(*touched, 0);
    EXPECT_TRUE(r.randSizes.empty());
  }
}

}  // namespace

// tickgen_renewal over the stand-in host: the Poisson process of tickgen
// number for number, the batches the other laws ask for, the hard rules of
// every train (window, order, dead time), and every argument error with
// its message, drawing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

#include "support.h"

using support::args;
using support::messages::shown;

namespace {

// Passed as option values, rate samples or scripted numbers; neither is ever an expected result,
// which matters because NaN would compare unequal even to itself.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The period is counted in samples, not seconds, and sin starts at phase 0. A depth above the mean
// makes negative samples: sine(2000, 20, 60, 250) swings between -40 and 80, so callers use it to
// reach negative rates as well.
std::vector<double> sine(std::size_t n, double mean, double depth, double period) {
  const double pi = 3.14159265358979323846;
  std::vector<double> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = mean + depth * std::sin(2 * pi * double(i) / period);
  return r;
}

// The options of a Poisson process: none, the exponential law, a gamma of
// CV 1, no dead time, and either start.
std::vector<std::vector<std::string>> poissonOptions() {
  // Each inner list alternates name and value, the form withOptions expects. The empty list covers
  // the defaults, and the mixed spellings show that names and laws are matched without regard to
  // case.
  return {{},
          {"Interval", "exponential"},
          {"Interval", "gamma", "CV", "1"},
          {"CV", "1", "Start", "event"},
          {"Start", "equilibrium", "DeadTime", "0"},
          {"interval", "EXPONENTIAL", "start", "Event", "deadtime", "0"},
          {"Interval", "exponential", "CV", "1", "DeadTime", "-0", "Start", "equilibrium"}};
}

// Options written as text: numeric values parsed, names and laws as chars.
std::vector<host::Array> withOptions(std::vector<host::Array> a, const std::vector<std::string> &options) {
  // Even positions are names and odd ones their values. A value becomes a number only if the name
  // before it is spelled exactly as listed here, so another spelling such as "DEADTIME" would send
  // its value as text. "-0" parses to negative zero, which must count as no dead time.
  for (std::size_t k = 0; k < options.size(); ++k) {
    const bool numeric = k % 2 == 1 && (options[k - 1] == "CV" || options[k - 1] == "DeadTime" ||
                                        options[k - 1] == "deadtime");
    a.push_back(numeric ? host::scalar(std::stod(options[k])) : host::string(options[k]));
  }
  return a;
}

// Everything two runs are compared by: the result with its record of requested batches, and where
// the stream stood afterwards.
struct Outcome {
  host::CallResult r;
  std::vector<double> next;  // the stream's next numbers after the call
};

// Each call gets a session of its own, so two calls with one seed see the same numbers. The run
// must come before nextNumbers, which itself advances the stream; four equal numbers then show
// that both runs stopped at the same place.
Outcome call(host::MexEntry entry, uint64_t seed, std::vector<host::Array> a) {
  host::Session s(seed);
  Outcome o{support::run(entry, s, std::move(a)), {}};
  o.next = support::nextNumbers(s, 4);
  return o;
}

// The reduction: the Poisson process is tickgen's, bit for bit, with the
// same batches and the stream left where tickgen leaves it.
TEST(RenewalPoisson, ConstantRateIsTickgenNumberForNumber) {
  // Zero and negative rates stand beside ordinary ones, so the two functions must also agree on
  // rates that are not positive.
  const double rates[] = {0.0, 0.5, 3.0, 20.0, 150.0, 1000.0, -2.0};
  const double windows[] = {0.37, 1.0, 10.0};
  long runs = 0, events = 0;
  for (uint64_t seed = 1; seed <= 60; ++seed)
    for (double r : rates)
      for (double T : windows)
        for (const auto &options : poissonOptions()) {
          // Bounds the work by the expected number of events. Of these pairs only 1000 over 10 is
          // skipped, with 10000 expected events, while 150 over 10 stays with 1500.
          if (r * T > 3000) continue;
          const Outcome a = call(support::tickgen(), seed, args(host::scalar(r), host::scalar(T)));
          const Outcome b =
              call(support::tickgenRenewal(), seed, withOptions(args(host::scalar(r), host::scalar(T)), options));
          // An ASSERT rather than an EXPECT, because the lines below read outputs[0], which a
          // failed call need not have.
          ASSERT_TRUE(a.r.ok && b.r.ok) << b.r.error;
          const std::vector<double> ta = host::values(a.r.outputs[0].get());
          // Plain equality of doubles, with no tolerance: a formula that is equal on paper but
          // rounds differently fails here.
          ASSERT_EQ(host::values(b.r.outputs[0].get()), ta) << "seed " << seed << " rate " << r << " T " << T;
          // The values alone can't tell a 0x0 result from a 1x0 one, so the row count is compared
          // as well.
          EXPECT_EQ(mxGetM(b.r.outputs[0].get()), mxGetM(a.r.outputs[0].get()));
          // Equal times could still come from numbers fetched in other portions; this pins the
          // size of every request, in order.
          EXPECT_EQ(b.r.randSizes, a.r.randSizes);
          EXPECT_EQ(b.next, a.next);
          runs += 1;
          events += long(ta.size());
        }
  std::printf("constant-rate reductions: %ld calls, %ld events, all equal\n", runs, events);
}

TEST(RenewalPoisson, SampledRateIsTransformNumberForNumber) {
  // The profiles mix zeros, negative samples, runs of equal samples and a jump to 2000 between
  // zeros, so events must be placed correctly across stretches of no rate and within a single
  // steep sample.
  std::vector<double> steps = {0, 0, 5, 5, 20, 0, -10, -10, -30, 40, 2, 0, 2000, -1, 80, 0.5, 300, 0, -5, 10};
  const std::vector<std::pair<std::vector<double>, double>> profiles = {
      {steps, 0.05}, {sine(2000, 20, 60, 250), 0.01}, {sine(500, 400, 390, 77), 0.003}, {{0.6, -0.4, 0.2}, 0.5}};
  long runs = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed)
    for (const auto &p : profiles)
      for (const auto &options : poissonOptions()) {
        // tickgen is told its method by name, while tickgen_renewal gets none: it takes only
        // option names after the second argument and refuses "transform" as an unknown one.
        const Outcome a = call(support::tickgen(), seed,
                               args(host::row(p.first), host::scalar(p.second), host::string("transform")));
        const Outcome b = call(support::tickgenRenewal(), seed,
                               withOptions(args(host::row(p.first), host::scalar(p.second)), options));
        ASSERT_TRUE(a.r.ok && b.r.ok) << b.r.error;
        ASSERT_EQ(host::values(b.r.outputs[0].get()), host::values(a.r.outputs[0].get())) << "seed " << seed;
        EXPECT_EQ(b.r.randSizes, a.r.randSizes);
        EXPECT_EQ(b.next, a.next);
        runs += 1;
      }
  std::printf("sampled-rate reductions: %ld calls, all equal\n", runs);
}

// A process of every other kind: law, CV, dead time and start.
struct Kind {
  const char *law;
  // Not passed for the exponential law, where 1 only describes it: kindArgs leaves the option out.
  double cv;
  double deadTimes;  // the dead time in units of the largest sample's interval 1/rate
  const char *start;
};

// Every dead time is below 1 in these units, since a rate times dead time of 1 or more is refused.
// The CVs of 0.001 and 1000 strain the laws at nearly regular and extremely irregular trains; 1000
// is accepted and 1001 is an error.
const Kind kKinds[] = {
    {"exponential", 1, 0.3, "equilibrium"}, {"exponential", 1, 0.3, "event"}, {"gamma", 0.3, 0, "equilibrium"},
    {"gamma", 2, 0.3, "event"},             {"gamma", 0.5, 0.6, "equilibrium"}, {"lognormal", 0.3, 0, "event"},
    {"lognormal", 2, 0.3, "equilibrium"},   {"invgauss", 0.3, 0.3, "event"},    {"invgauss", 2, 0, "equilibrium"},
    {"gamma", 0.001, 0.1, "event"},         {"gamma", 1000, 0, "equilibrium"}, {"invgauss", 1000, 0.2, "event"},
    {"lognormal", 1000, 0, "event"},        {"invgauss", 0.001, 0, "equilibrium"}, {"gamma", 1000, 0, "event"},
};

// Takes the leading rate and T or dt by value and appends the options to them. The dead time d is
// in seconds here, so the caller has already divided k.deadTimes by its largest rate.
std::vector<host::Array> kindArgs(std::vector<host::Array> a, const Kind &k, double d) {
  a.push_back(host::string("Interval"));
  a.push_back(host::string(k.law));
  // Leaving CV out lets the exponential kinds run on the default CV, which must then be compatible
  // with that law.
  if (std::string(k.law) != "exponential") {
    a.push_back(host::string("CV"));
    a.push_back(host::scalar(k.cv));
  }
  a.push_back(host::string("DeadTime"));
  a.push_back(host::scalar(d));
  a.push_back(host::string("Start"));
  a.push_back(host::string(k.start));
  return a;
}

// Every train lies in its window, in order, with at least the dead time
// between events; the first batch is the store's capacity, as tickgen's,
// and a call leaves the stream after its last batch: the next call on the
// stream starts at the next number.
TEST(Renewal, TrainsKeepTheWindowTheOrderAndTheDeadTime) {
  // Runs from -5 to 85, with the peak hit exactly at sample 100, a quarter of the period. At 0.001
  // per sample the window is 3 long, the end used for the sampled train below.
  const std::vector<double> wave = sine(3000, 40, 45, 400);
  for (const Kind &k : kKinds) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::string(k.law) + " cv " + std::to_string(k.cv) + " " + k.start);
      // A constant rate, and a sampled one (its largest sample 85).
      const double rate = 30, T = 20, dConst = k.deadTimes / rate, dSampled = k.deadTimes / 85.0;
      // One session serves both calls, so the sampled run starts on whatever the constant run left
      // of the stream instead of at the seed's first number.
      host::Session s(seed);
      host::CallResult c = support::run(support::tickgenRenewal(), s,
                                        kindArgs(args(host::scalar(rate), host::scalar(T)), k, dConst));
      ASSERT_TRUE(c.ok) << c.error;
      host::CallResult v = support::run(support::tickgenRenewal(), s,
                                        kindArgs(args(host::row(wave), host::scalar(0.001)), k, dSampled));
      ASSERT_TRUE(v.ok) << v.error;
      ASSERT_FALSE(c.randSizes.empty());
      // 600 is rate times T, 30 * 20, and holds for each kind: neither the CV nor the dead time
      // changes the first request.
      EXPECT_EQ(c.randSizes[0], (std::vector<double>{1, 600}));
      // Both results go through the same checks as tuples of result, window end and dead time. The
      // results are held by pointer, so they aren't copied.
      for (const auto &[r, end, d] : {std::tuple{&c, T, dConst}, std::tuple{&v, 3.0, dSampled}}) {
        const std::vector<double> t = host::values(r->outputs[0].get());
        // A train may well be empty, above all at CV 1000, and front() and back() must not be
        // called on it. An empty train has to have no rows, against one row otherwise.
        if (t.empty()) {
          EXPECT_EQ(mxGetM(r->outputs[0].get()), 0u);
          continue;
        }
        EXPECT_EQ(mxGetM(r->outputs[0].get()), 1u);
        EXPECT_GT(t.front(), 0.0);
        EXPECT_LE(t.back(), end);
        // True only for the constant rate, as 20 differs from 3.0. There an event at T itself is
        // excluded, while a sampled train may end exactly on its window's end.
        if (end == T) EXPECT_LT(t.back(), end);
        for (std::size_t i = 1; i < t.size(); ++i) {
          // Equal neighbours are allowed here, because without a dead time a tiny interval can
          // vanish when it is added to a much larger time. With a dead time the next check rules
          // them out.
          ASSERT_GE(t[i], t[i - 1]);
          // The times are rounded sums, so their difference can fall short of d by a few last
          // bits. The slack is relative to d: for d = 0.01 it is 1e-14.
          ASSERT_GE(t[i] - t[i - 1], d * (1 - 1e-12)) << "an event inside the dead time";
        }
        // The event start puts an event at time 0, so the first interval carries the dead time
        // too. From equilibrium the first event may come sooner, hence no such check.
        if (std::string(k.start) == "event") EXPECT_GE(t.front(), d * (1 - 1e-12));
      }
    }
  }
}

// Every number a run receives is checked, the undrawn ones included, by
// the laws that take their numbers one at a time too.
TEST(Renewal, ANumberOutsideTheUnitIntervalEndsTheCall) {
  for (const Kind &k : kKinds) {
    // Both ends count as bad, so the accepted interval is open: 0 and 1 are refused just as NaN,
    // -0.5 and 2 are.
    for (double bad : {0.0, 1.0, kNaN, -0.5, 2.0}) {
      // With rate 30 and T 20 the first batch holds 600 numbers, so all three positions lie inside
      // it: the very first, an early one, and one that a run may never get to use.
      for (std::size_t at : {std::size_t(0), std::size_t(3), std::size_t(550)}) {
        std::vector<double> numbers(5000, 0.5);
        // Overwrites the 0.5 fill with values spread over 0.05 up to 0.95, such as 0.05 + 0.9 *
        // 0.618034 = 0.606 at index 1. All are valid, so the one replaced below is the only
        // possible cause of the error.
        for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = 0.05 + 0.9 * std::fmod(i * 0.618034, 1.0);
        numbers[at] = bad;
        host::Session s;
        // The session hands out these numbers in place of a seeded stream, which puts the bad one
        // at a known position.
        s.script(numbers);
        host::CallResult r = support::run(support::tickgenRenewal(), s,
                                          kindArgs(args(host::scalar(30), host::scalar(20)), k, 0.3 * k.deadTimes / 30));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(support::errorOf(r), shown(support::messages::kRandRange)) << k.law << " at " << at;
      }
    }
  }
}

// No samples: the 0x0 result, nothing drawn, whatever the options.
TEST(Renewal, NoSamplesGiveTheEmptyResultAndDrawNothing) {
  // The options are valid and ask for a law that would need random numbers, so an empty request
  // record shows that the missing samples alone end the work.
  host::Session s(3);
  host::CallResult r = support::run(support::tickgenRenewal(), s,
                                    args(host::row({}), host::scalar(0.1), host::string("Interval"),
                                         host::string("lognormal"), host::string("CV"), host::scalar(0.5)));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
  EXPECT_EQ(mxGetN(r.outputs[0].get()), 0u);
  EXPECT_TRUE(r.randSizes.empty());
}

// Each malformed call ends with its one message, drawing nothing.
struct RenewalError {
  const char *name;
  // Builds the arguments when the case runs, so the table holds recipes and not live arrays.
  std::function<std::vector<host::Array>()> make;
  std::string message;  // as support::errorOf shows it
};

std::vector<RenewalError> errorCases() {
  using namespace support::messages;
  // The valid base call, rate 20 over T = 1. Most cases append options to it, so whatever error
  // follows comes from the options alone.
  const auto r = [] { return args(host::scalar(20), host::scalar(1)); };
  // Captures r by value, and the cases capture this lambda by value in turn, because they run
  // after errorCases has returned and its locals are gone.
  const auto with = [r](std::vector<host::Array> extra) {
    std::vector<host::Array> a = r();
    for (host::Array &e : extra) a.push_back(std::move(e));
    return a;
  };
  using host::scalar;
  using host::string;
  // Limits are hit on purpose: 20 * 0.05 is exactly 1, and 101 * 0.01 = 1.01 fails although its
  // neighbours pass. The free rate is r / (1 - r d): 1e308 * 5e-309 = 0.5 doubles 1e308 past the
  // largest double. The last entries carry two errors each and fix which one is reported: T before
  // options, option names before values, and CV before Start whatever their order in the call.
  return {
      {"no argument", [] { return args(); }, shown(kRenewalInputs)},
      {"one argument", [] { return args(scalar(20)); }, shown(kRenewalInputs)},
      {"bad rate", [] { return args(host::complexRow({1}, {1}), scalar(1)); }, shown(kFirst)},
      {"T = 0", [] { return args(scalar(20), scalar(0)); }, shown(kTime)},
      {"NaN sample", [] { return args(host::row({1, kNaN}), scalar(0.1)); }, shown(kRateFinite)},
      {"a method name", [] { return args(host::row({1, 2}), scalar(0.1), string("transform")); },
       renewalUnknownOption("transform")},
      {"odd options", [with] { return with(args(string("CV"), scalar(2), string("Start"))); },
       renewalOptionWithoutValue("Start")},
      {"unknown option", [with] { return with(args(string("Law"), string("gamma"))); }, renewalUnknownOption("Law")},
      {"option prefix", [with] { return with(args(string("Dead"), scalar(0))); }, renewalUnknownOption("Dead")},
      {"numeric name", [with] { return with(args(scalar(1), scalar(0))); }, renewalBadOptionName(3)},
      {"empty name", [with] { return with(args(string(""), scalar(0))); }, renewalUnknownOption("...")},
      {"name with NUL",
       [with] {
         // Three characters, C, V and a zero. Code that stopped reading at the zero would take
         // this for a valid "CV"; the expected message shows that the full length counts.
         host::Array a(mxCreateNumericMatrix(1, 3, mxCHAR_CLASS, mxREAL));
         auto *c = static_cast<mxChar *>(mxGetData(a.get()));
         c[0] = 'C';
         c[1] = 'V';
         c[2] = 0;
         return with(args(std::move(a), scalar(2)));
       },
       renewalUnknownOption("...")},
      {"option twice", [with] { return with(args(string("CV"), scalar(2), string("cv"), scalar(2))); },
       renewalRepeatedOption("CV")},
      {"unknown law", [with] { return with(args(string("Interval"), string("weibull"))); }, shown(kRenewalLaw)},
      {"numeric law", [with] { return with(args(string("Interval"), scalar(2))); }, shown(kRenewalLaw)},
      {"CV 0", [with] { return with(args(string("CV"), scalar(0))); }, shown(kRenewalCV)},
      {"CV -1", [with] { return with(args(string("CV"), scalar(-1))); }, shown(kRenewalCV)},
      {"CV NaN", [with] { return with(args(string("CV"), scalar(kNaN))); }, shown(kRenewalCV)},
      {"CV Inf", [with] { return with(args(string("CV"), scalar(kInf))); }, shown(kRenewalCV)},
      {"CV complex", [with] { return with(args(string("CV"), host::complexRow({1}, {1}))); }, shown(kRenewalCV)},
      {"CV 1x2", [with] { return with(args(string("CV"), host::row({1, 2}))); }, shown(kRenewalCV)},
      {"CV text", [with] { return with(args(string("CV"), string("1"))); }, shown(kRenewalCV)},
      {"CV single",
       [with] {
         // The value 2 would be a fine CV, so only the single class can be the reason for the
         // refusal.
         host::Array a(mxCreateNumericMatrix(1, 1, mxSINGLE_CLASS, mxREAL));
         *static_cast<float *>(mxGetData(a.get())) = 2.0f;
         return with(args(string("CV"), std::move(a)));
       },
       shown(kRenewalCV)},
      {"CV beyond 1000", [with] { return with(args(string("CV"), scalar(1001))); }, shown(kRenewalCV)},
      {"exponential of CV 2",
       [with] { return with(args(string("CV"), scalar(2), string("Interval"), string("exponential"))); },
       shown(kRenewalExponentialCV)},
      {"dead time -1", [with] { return with(args(string("DeadTime"), scalar(-1))); }, shown(kRenewalDeadTime)},
      {"dead time NaN", [with] { return with(args(string("DeadTime"), scalar(kNaN))); }, shown(kRenewalDeadTime)},
      {"dead time Inf", [with] { return with(args(string("DeadTime"), scalar(kInf))); }, shown(kRenewalDeadTime)},
      {"dead time complex", [with] { return with(args(string("DeadTime"), host::complexRow({0}, {1}))); },
       shown(kRenewalDeadTime)},
      {"rate d = 1", [with] { return with(args(string("DeadTime"), scalar(0.05))); }, shown(kRenewalDeadTooLong)},
      {"free rate beyond the largest double", [] { return args(scalar(1e308), scalar(1e-306), string("DeadTime"), scalar(5e-309)); },
       shown(kRenewalFreeRateLarge)},
      {"free rate beyond the largest double in one sample",
       [] { return args(host::row({1, 1.7976931348623157e308, 2}), scalar(1e-310), string("DeadTime"), scalar(5e-324)); },
       shown(kRenewalFreeRateLarge)},
      {"rate d > 1 in one sample",
       [] { return args(host::row({1, -50, 90, 101}), scalar(0.1), string("DeadTime"), scalar(0.01)); },
       shown(kRenewalDeadTooLong)},
      {"unknown start", [with] { return with(args(string("Start"), string("stationary"))); }, shown(kRenewalStart)},
      {"string-object law",
       [with] { return with(args(host::stringObject("Interval"), host::stringObject("normal"))); }, shown(kRenewalLaw)},
      {"rate check before options",
       [] { return args(scalar(20), scalar(-1), string("CV"), scalar(0)); }, shown(kTime)},
      {"the form of every option before any value",
       [with] { return with(args(string("CV"), scalar(0), string("Law"), scalar(1))); }, renewalUnknownOption("Law")},
      {"values in a fixed order",
       [with] { return with(args(string("Start"), string("x"), string("CV"), scalar(0))); }, shown(kRenewalCV)},
  };
}

TEST(RenewalErrors, EachMalformedCallEndsWithItsMessageAndDrawsNothing) {
  // A new session for each case keeps an earlier request from showing up in the record of the next
  // one.
  for (const RenewalError &c : errorCases()) {
    host::Session s(1);
    host::CallResult r = support::run(support::tickgenRenewal(), s, c.make());
    EXPECT_FALSE(r.ok) << c.name;
    // Tells an error raised by the function under test from one the host raised on its own, which
    // could otherwise end the call just as well.
    EXPECT_EQ(r.source, host::ErrorSource::Module) << c.name;
    EXPECT_EQ(support::errorOf(r), c.message) << c.name;
    EXPECT_TRUE(r.randSizes.empty()) << c.name;
  }
}

// A second output is refused before anything is read or drawn, whatever the
// arguments (else the host would complain only after the whole run).
TEST(RenewalErrors, TwoOutputsEndTheCallFirstAndDrawNothing) {
  using namespace support::messages;
  for (int nlhs : {2, 3}) {
    // The plus turns each lambda into a plain function pointer, giving the three one common type
    // to loop over. The calls are a valid one, one short of an argument and one with a bad CV; all
    // must report the outputs, so that check precedes the others.
    for (auto make : {+[] { return args(host::scalar(20), host::scalar(1)); },
                      +[] { return args(host::scalar(20)); },
                      +[] { return args(host::scalar(20), host::scalar(1), host::string("CV"), host::scalar(0)); }}) {
      host::Session s(1);
      host::CallResult r = support::run(support::tickgenRenewal(), s, make(), nlhs);
      EXPECT_FALSE(r.ok) << nlhs;
      EXPECT_EQ(support::errorOf(r), shown(kRenewalOutputs)) << nlhs;
      EXPECT_TRUE(r.randSizes.empty()) << nlhs;
    }
  }
}

// String objects name the options and laws as their text does.
TEST(Renewal, StringObjectsReadAsTheirText) {
  // Two sessions with one seed, so any difference between the trains can come only from how the
  // texts were passed.
  for (uint64_t seed : {1, 2}) {
    host::Session a(seed), b(seed);
    host::CallResult x = support::run(support::tickgenRenewal(), a,
                                      args(host::scalar(20), host::scalar(3), host::string("Interval"),
                                           host::string("invgauss"), host::string("CV"), host::scalar(0.4)));
    host::CallResult y =
        support::run(support::tickgenRenewal(), b,
                     args(host::scalar(20), host::scalar(3), host::stringObject("Interval"),
                          host::stringObject("invgauss"), host::stringObject("CV"), host::scalar(0.4)));
    ASSERT_TRUE(x.ok && y.ok) << y.error;
    EXPECT_EQ(host::values(x.outputs[0].get()), host::values(y.outputs[0].get()));
  }
}

}  // namespace

namespace {

// Long calls let the host act on an interrupt, and an interrupt at a poll
// ends the call with nothing left behind.
TEST(RenewalPoll, LongCallsPollTheHostAndStopAtAnInterrupt) {
  // Builds the arguments anew for each loop below, since run takes them by move. The first call is
  // long in events, about 3 million; the second is long in samples, 5242880 of them, yet expects
  // only some 2600 events. Polling must therefore happen both while events are made and while
  // samples are walked.
  const auto longCalls = [] {
    std::vector<std::vector<host::Array>> calls;
    calls.push_back(args(host::scalar(3e6), host::scalar(1), host::string("CV"), host::scalar(0.5)));
    calls.push_back(args(host::row(std::vector<double>(std::size_t(5) << 20, 0.5)), host::scalar(1e-3),
                         host::string("Interval"), host::string("invgauss"), host::string("DeadTime"),
                         host::scalar(0.01)));
    return calls;
  };
  for (std::vector<host::Array> &a : longCalls()) {
    host::Session s(4);
    host::CallResult r = support::run(support::tickgenRenewal(), s, std::move(a));
    ASSERT_TRUE(r.ok) << r.error;
    // Polls go through the host's EvalString, so at least one recorded call to it means the host
    // had a chance to act.
    EXPECT_GE(r.calls(host::Fallible::EvalString), 1);
  }
  for (std::vector<host::Array> &a : longCalls()) {
    host::Session s(4);
    // Makes EvalString fail, which plays the part of an interrupt arriving at a poll. The first
    // loop has shown that both calls get that far.
    s.setFaults({false, host::Fallible::EvalString, 1, false});
    host::CallResult r = support::run(support::tickgenRenewal(), s, std::move(a));
    EXPECT_FALSE(r.ok);
    // The host's own error must come through as it is, not replaced by one of the module's
    // messages, and no partial train may be returned.
    EXPECT_EQ(r.source, host::ErrorSource::Host);
    EXPECT_TRUE(r.outputs.empty());
  }
}

}  // namespace

namespace {

// The exponential law with dead time, from the event start, is the sum of
// d + (-log u) / lambda over the stream's numbers in order, bit for bit,
// however the intervals are computed, through growths of the store and
// replaced batches.
TEST(Renewal, ExponentialWithDeadTimeSumsItsIntervalsInStreamOrder) {
  std::vector<double> numbers(20000);
  // Values from 0.02 up to 0.99, so the logarithm is always finite. The script is far longer than
  // either rate needs over T = 30.
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = 0.02 + 0.97 * std::fmod(double(i) * 0.754877666, 1.0);
  for (double r : {50.0, 2.0}) {
    // The rate of the exponential part that keeps the overall rate at r. For r = 50, r d = 0.2 and
    // lambda = 62.5, so the mean interval is 0.004 + 0.016 = 0.02 = 1 / 50.
    const double d = 0.004, T = 30, lambda = r / (1 - r * d);
    host::Session s;
    s.script(numbers);
    host::CallResult c = support::run(
        support::tickgenRenewal(), s,
        args(host::scalar(r), host::scalar(T), host::string("Interval"), host::string("exponential"),
             host::string("DeadTime"), host::scalar(d), host::string("Start"), host::string("event")));
    ASSERT_TRUE(c.ok) << c.error;
    std::vector<double> expected;
    // With the event start the first interval is a full one, dead time included. For r = 50 it is
    // 0.004 + 3.912 / 62.5, about 0.0666.
    double t = d + (-std::log(numbers[0])) / lambda;
    for (std::size_t i = 1; T > t; ++i) {
      expected.push_back(t);
      // The grouping matters: floating-point addition isn't associative, and t + (d + x) can
      // differ in the last bit, which the exact comparison below would report.
      t = (t + d) + (-std::log(numbers[i])) / lambda;
    }
    EXPECT_EQ(host::values(c.outputs[0].get()), expected) << "rate " << r;
    // At rate 50 the expected count is 1500, but these numbers average a little under the law's
    // mean and give nearly 1600 events, so one batch of 1500 can't be enough. At rate 2 a single
    // batch may do.
    EXPECT_GE(c.randSizes.size(), r > 10 ? 2u : 1u);
  }
}

}  // namespace

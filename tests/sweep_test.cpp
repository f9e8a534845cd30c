// Every failure point of the host: for each method, on inputs that grow the
// store several times, each fallible host call of a clean run is failed in
// turn, once and from there on, and every run must end in the one outcome
// that call's failure allows, with nothing left alive but the result.  The
// same for tickgen_trials over several trials in both forms, seeded or
// not: a failure in any trial ends the call, and with seeds the caller's
// stream is put back whatever the outcome.  And for tickgen_correlated,
// each model, cells and flat, seeded or not, with trains that grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "support.h"

using host::ErrorSource;
using host::Fallible;
using support::args;
using support::uniformFor;
using support::messages::kOutOfMemory;
using support::messages::kShrinkWarning;
using support::messages::shown;

namespace {

struct Input {
  const char *name;
  long growths;                                 // at least this many growths of the store
  std::function<void(host::Session &)> stream;  // the numbers behind "rand"
  std::function<std::vector<host::Array>()> make;
  bool trials = false;  // a call of tickgen_trials, else of tickgen
  int nlhs = 1;
  bool seeded = false;  // trials with seeds: the caller's stream comes back
  bool renewal = false; // a call of tickgen_renewal
  bool correlated = false;  // a call of tickgen_correlated (trials and renewal false)
};

host::Array method(const char *name) { return host::string(name); }

host::Array seeds(std::vector<double> s) { return host::row(s); }

std::vector<double> steady(std::size_t n) { return std::vector<double>(n, uniformFor(0.25)); }

// Pairs (0.1, 0.5) give Box-Muller normals of -2.15 and about 0: log-normal
// intervals of CV 1 well below their mean, so the store grows.
std::vector<double> shortLognormals(std::size_t n) {
  std::vector<double> u(n);
  for (std::size_t i = 0; i < n; ++i) u[i] = i % 2 ? 0.5 : 0.1;
  return u;
}

std::vector<host::Array> renewalArgs(std::vector<host::Array> a, const char *law, double cv, double d,
                                     const char *start) {
  a.push_back(host::string("Interval"));
  a.push_back(host::string(law));
  a.push_back(host::string("CV"));
  a.push_back(host::scalar(cv));
  a.push_back(host::string("DeadTime"));
  a.push_back(host::scalar(d));
  a.push_back(host::string("Start"));
  a.push_back(host::string(start));
  return a;
}

std::vector<host::Array> correlatedArgs(double N, host::Array rate, double window, const char *model, double c,
                                        const std::vector<double> &a, double jitter) {
  std::vector<host::Array> out = args(host::scalar(N), std::move(rate), host::scalar(window), method("Model"),
                                      method(model));
  if (a.empty()) {
    out.push_back(method("Correlation"));
    out.push_back(host::scalar(c));
  } else {
    out.push_back(method("Amplitude"));
    out.push_back(host::row(a));
  }
  out.push_back(method("Jitter"));
  out.push_back(host::scalar(jitter));
  return out;
}

// The scripted inputs ask for many more events than their first estimate,
// so the store grows (and, but for "approx", the batch is refilled) several
// times; the seeded ones add ordinary streams, and one run has no event.
const std::vector<Input> &inputs() {
  static const std::vector<Input> list = {
      // 2000 gaps of 0.005 where 500 events were expected.
      {"constant rate, steady gaps", 5,
       [](host::Session &s) { s.script(std::vector<double>(5000, uniformFor(0.25))); },
       [] { return args(host::scalar(50), host::scalar(10)); }},
      {"constant rate, seeded", 0, [](host::Session &s) { s.seed(11); },
       [] { return args(host::scalar(30), host::scalar(40)); }},
      {"constant rate 0: no event", 0, [](host::Session &s) { s.seed(2); },
       [] { return args(host::scalar(0), host::scalar(3)); }},
      // Every bin fires while the mean expects 10 events: grows by 100s.
      {"approx, every bin fires", 5, [](host::Session &s) { s.script(std::vector<double>(1000, 1e-3)); },
       [] { return args(host::row(std::vector<double>(1000, 1.0)), host::scalar(0.01)); }},
      {"approx, seeded", 0, [](host::Session &s) { s.seed(5); },
       [] {
         std::vector<double> rate(700);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = i % 3 ? 90.0 : -4.0;
         return args(host::column(rate), host::scalar(0.01), method("approx"));
       }},
      // Thresholds of 25 on samples of 10: 400 events where 100 were expected.
      {"transform, steady thresholds", 3,
       [](host::Session &s) { s.script(std::vector<double>(5000, uniformFor(0.25))); },
       [] {
         std::vector<double> rate(1000, 10.0);
         rate[7] = -30;
         return args(host::row(rate), host::scalar(0.01), method("transform"));
       }},
      // The name reaches the module as a MATLAB string object: the host's
      // "char" runs first, and may fail like any host call.
      {"transform named by a string object", 3,
       [](host::Session &s) { s.script(std::vector<double>(5000, uniformFor(0.25))); },
       [] {
         return args(host::row(std::vector<double>(1000, 10.0)), host::scalar(0.01),
                     host::stringObject("transform"));
       }},
      {"integ&fire, steady thresholds", 3,
       [](host::Session &s) { s.script(std::vector<double>(5000, uniformFor(0.25))); },
       [] {
         std::vector<double> rate(1000, 10.0);
         rate[7] = -30;
         return args(host::row(rate), host::scalar(0.01), method("integ&fire"));
       }},
      // 5 x 2^20 bins of 5e-4 events each: enough work for a poll of the host.
      {"transform, long and sparse", 0, [](host::Session &s) { s.seed(9); },
       [] {
         return args(host::row(std::vector<double>(std::size_t(5) << 20, 0.5)), host::scalar(1e-3),
                     method("transform"));
       }},
      {"integ&fire, seeded", 0, [](host::Session &s) { s.seed(8); },
       [] {
         std::vector<double> rate(400);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = 300 * std::sin(0.05 * double(i));
         return args(host::row(rate), host::scalar(0.02), method("integ&fire"));
       }},
      // Three trials of 2000 gaps where 500 were expected: the first grows
      // the kept store, the others grow within it.
      {"trials, constant rate, steady gaps", 4, [](host::Session &s) { s.script(steady(20000)); },
       [] { return args(host::scalar(3), host::scalar(50), host::scalar(10)); }, true, 1},
      {"trials, transform, steady thresholds, flat", 2, [](host::Session &s) { s.script(steady(20000)); },
       [] {
         std::vector<double> rate(1000, 10.0);
         rate[7] = -30;
         return args(host::scalar(3), host::row(rate), host::scalar(0.01), method("transform"));
       },
       true, 2},
      {"trials, approx, a rate per trial, flat", 1, [](host::Session &s) { s.seed(12); },
       [] {
         std::vector<double> rate(3 * 400);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = (i / 400 + 1) * 80.0 * (i % 3 ? 1 : -1);
         return args(host::scalar(3), host::matrix(400, 3, rate), host::scalar(0.01), method("approx"));
       },
       true, 2},
      // 40000 short trials, none of which would poll alone: together
      // enough work for a poll of the host.
      {"trials, 40000 short ones, flat", 0, [](host::Session &s) { s.seed(15); },
       [] { return args(host::scalar(40000), host::scalar(20), host::scalar(1)); }, true, 2},
      {"trials, integ&fire, seeded", 0, [](host::Session &s) { s.seed(13); },
       [] {
         std::vector<double> rate(400);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = 300 * std::sin(0.05 * double(i));
         return args(host::scalar(4), host::row(rate), host::scalar(0.02), method("integ&fire"),
                     method("Seeds"), seeds({5, 0, 4294967295.0, 5}));
       },
       true, 1, true},
      {"trials, constant rate, seeded, flat", 0, [](host::Session &s) { s.seed(14); },
       [] {
         return args(host::scalar(3), host::scalar(150), host::scalar(1), method("seeds"), seeds({1, 2, 3}));
       },
       true, 2, true},
      // Renewal processes: the store grows and spent batches are replaced
      // by batches of their own size; a long sampled rate polls the host.
      {"renewal, constant rate, short log-normal intervals", 2,
       [](host::Session &s) { s.script(shortLognormals(20000)); },
       [] { return renewalArgs(args(host::scalar(50), host::scalar(10)), "lognormal", 1, 0, "event"); },
       false, 1, false, true},
      {"renewal, sampled rate, short log-normal intervals, dead time", 2,
       [](host::Session &s) { s.script(shortLognormals(20000)); },
       [] {
         std::vector<double> rate(1000, 20.0);
         rate[7] = -30;
         return renewalArgs(args(host::row(rate), host::scalar(0.01)), "lognormal", 1, 0.002, "event");
       },
       false, 1, false, true},
      {"renewal, gamma with dead time, seeded", 0, [](host::Session &s) { s.seed(21); },
       [] { return renewalArgs(args(host::scalar(40), host::scalar(30)), "gamma", 0.4, 0.005, "equilibrium"); },
       false, 1, false, true},
      {"renewal, inverse Gaussian, sampled, seeded", 0, [](host::Session &s) { s.seed(22); },
       [] {
         std::vector<double> rate(400);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = 300 * std::sin(0.05 * double(i));
         return renewalArgs(args(host::row(rate), host::scalar(0.02)), "invgauss", 2, 0.001, "equilibrium");
       },
       false, 1, false, true},
      {"trials, renewal, short log-normal intervals", 2, [](host::Session &s) { s.script(shortLognormals(40000)); },
       [] {
         std::vector<host::Array> a = renewalArgs(args(host::scalar(50), host::scalar(10)), "lognormal", 1, 0, "event");
         a.insert(a.begin(), host::scalar(3));
         return a;
       },
       true, 1},
      {"trials, renewal gamma with dead time, seeded, flat", 0, [](host::Session &s) { s.seed(24); },
       [] {
         std::vector<host::Array> a =
             renewalArgs(args(host::scalar(60), host::scalar(5)), "gamma", 0.5, 0.002, "equilibrium");
         a.insert(a.begin(), host::scalar(3));
         a.push_back(method("Seeds"));
         a.push_back(seeds({1, 2, 3}));
         return a;
       },
       true, 2, true},
      {"renewal, gamma, long and sparse", 0, [](host::Session &s) { s.seed(23); },
       [] {
         return renewalArgs(args(host::row(std::vector<double>(std::size_t(5) << 20, 0.5)), host::scalar(1e-3)),
                            "gamma", 2, 0.01, "equilibrium");
       },
       false, 1, false, true},
      // c = 1: each train takes all 4000 mother events where 500 were
      // expected, and grows.
      {"correlated mip, every copy taken, jitter", 3, [](host::Session &s) { s.script(steady(40000)); },
       [] { return correlatedArgs(3, host::scalar(50), 10, "mip", 1.0, {}, 0.01); }, false, 1, false, false, true},
      {"correlated mip, every copy taken, flat", 3, [](host::Session &s) { s.script(steady(40000)); },
       [] { return correlatedArgs(3, host::scalar(50), 10, "mip", 1.0, {}, 0); }, false, 2, false, false, true},
      {"correlated sip, jitter", 0, [](host::Session &s) { s.seed(21); },
       [] { return correlatedArgs(3, host::scalar(30), 5, "sip", 0.4, {}, 0.02); }, false, 1, false, false, true},
      {"correlated cpp, sampled, jitter, seeded", 0, [](host::Session &s) { s.seed(22); },
       [] {
         std::vector<double> rate(500);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = 40 * std::sin(0.02 * double(i)) + 20;
         std::vector<host::Array> a = correlatedArgs(4, host::row(rate), 0.002, "cpp", 0, {0.4, 0.3, 0.2, 0.1}, 0.01);
         a.push_back(method("Seeds"));
         a.push_back(host::scalar(7));
         return a;
       },
       false, 1, true, false, true},
      {"correlated mip, a rate per train, seeded, flat", 0, [](host::Session &s) { s.seed(23); },
       [] {
         std::vector<double> rate(3 * 400);
         for (std::size_t i = 0; i < rate.size(); ++i) rate[i] = double(i / 400 + 1) * 20.0 + double(i % 7);
         std::vector<host::Array> a =
             correlatedArgs(3, host::matrix(400, 3, rate), 0.005, "mip", 0.5, {}, 0.003);
         a.push_back(method("Seeds"));
         a.push_back(host::scalar(8));
         return a;
       },
       false, 2, true, false, true},
      // 4 million copy numbers: enough work for polls of the host.
      {"correlated mip, long", 0, [](host::Session &s) { s.seed(24); },
       [] { return correlatedArgs(20, host::scalar(50), 2000, "mip", 0.5, {}, 0); }, false, 2, false, false, true},
  };
  return list;
}

struct Outcome {
  host::CallResult r;
  std::vector<double> next;  // seeded trials: the stream's next numbers after the call
};

Outcome runInput(const Input &in, const host::FaultPlan &plan) {
  host::Session s;
  in.stream(s);
  s.setFaults(plan);
  const host::MexEntry entry = in.correlated ? support::module("tickgen_correlated")
                               : in.trials   ? support::tickgenTrials()
                               : in.renewal  ? support::tickgenRenewal()
                                             : support::tickgen();
  Outcome o{support::run(entry, s, in.make(), in.nlhs), {}};
  if (in.seeded) o.next = support::nextNumbers(s, 4);
  return o;
}

// The next numbers of the input's stream before any call: the caller's.
std::vector<double> callersNumbers(const Input &in) {
  host::Session s;
  in.stream(s);
  return support::nextNumbers(s, 4);
}

// The event times of a result, every trial's one after another.
std::vector<double> eventsOf(const host::CallResult &r) {
  const mxArray *out = r.outputs.at(0).get();
  if (!mxIsCell(out)) return host::values(out);
  std::vector<double> all;
  for (const std::vector<double> &t : support::trains(out)) all.insert(all.end(), t.begin(), t.end());
  return all;
}

// The kind of each fallible call of a clean run, in order.  Failing the
// j-th call of one kind alone ends the call right there when that failure
// is fatal, so the run's own count is the call's place; the calls whose
// failure is not fatal (the final shrinks: tickgen's store, tickgen_trials'
// two flat columns) take the places left over.
std::vector<Fallible> callKinds(const Input &in, const host::CallResult &clean) {
  std::vector<Fallible> kinds(static_cast<std::size_t>(clean.fallibleTotal), Fallible::Count);
  std::vector<Fallible> survivors;
  for (int k = 0; k < static_cast<int>(Fallible::Count); ++k) {
    const Fallible kind = static_cast<Fallible>(k);
    for (long j = 1; j <= clean.calls(kind); ++j) {
      host::CallResult r = runInput(in, {false, kind, j, false}).r;
      if (r.ok) {
        survivors.push_back(kind);
      } else if (r.fallibleTotal >= 1 && r.fallibleTotal <= clean.fallibleTotal &&
                 kinds[static_cast<std::size_t>(r.fallibleTotal - 1)] == Fallible::Count) {
        kinds[static_cast<std::size_t>(r.fallibleTotal - 1)] = kind;
      } else {
        ADD_FAILURE() << host::name(kind) << " #" << j << " ended the call at call " << r.fallibleTotal;
      }
    }
  }
  // Shrinks that may fail: tickgen's store; tickgen_trials' two flat
  // columns; tickgen_correlated's two columns, or each train's block.
  const std::size_t mayFail = in.correlated ? 64u : in.trials ? (in.nlhs == 2 ? 2u : 0u) : 1u;
  EXPECT_LE(survivors.size(), mayFail) << "too many failures survived";
  for (Fallible s : survivors) EXPECT_EQ(s, Fallible::ShrinkRealloc) << "survived a failed " << host::name(s);
  for (Fallible &k : kinds)
    if (k == Fallible::Count && !survivors.empty()) k = survivors.front();
  return kinds;
}

bool isNaN(double x) { return std::isnan(x); }

// Checks one faulted run against the outcome its failed call allows.
void expectOutcome(const Input &in, const host::CallResult &r, const host::CallResult &clean, Fallible failed,
                   bool persistent, long k) {
  const std::vector<double> cleanTimes = eventsOf(clean);
  // Until the failure, the run asks "rand" for what the clean run asked.
  ASSERT_LE(r.randSizes.size(), clean.randSizes.size());
  EXPECT_TRUE(std::equal(r.randSizes.begin(), r.randSizes.end(), clean.randSizes.begin()));

  switch (failed) {
    case Fallible::GrowRealloc:
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.source, ErrorSource::Module);
      EXPECT_EQ(support::errorOf(r), shown(kOutOfMemory));
      EXPECT_EQ(r.fallibleTotal, k) << "the call went on after the failed growth";
      break;
    case Fallible::Calloc:
    case Fallible::CreateArray:
    case Fallible::CallFunction:
    case Fallible::EvalString:
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.source, ErrorSource::Host) << r.error;
      EXPECT_FALSE(r.error.empty());
      EXPECT_EQ(r.fallibleTotal, k) << "the call went on after the host's error";
      break;
    case Fallible::ShrinkRealloc: {
      if (in.trials || in.correlated) {  // a column or train that cannot shrink is kept whole, silently
        EXPECT_TRUE(r.printed.empty());
        EXPECT_TRUE(r.warnings.empty());
        if (persistent) {  // the column's own array cannot be made either
          EXPECT_FALSE(r.ok);
          EXPECT_EQ(r.source, ErrorSource::Host);
          break;
        }
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.outputs.size(), clean.outputs.size());
        for (std::size_t i = 0; i < r.outputs.size(); ++i) {
          EXPECT_EQ(host::values(r.outputs[i].get()), host::values(clean.outputs[i].get()));
          EXPECT_EQ(mxGetM(r.outputs[i].get()), mxGetM(clean.outputs[i].get()));
        }
        break;
      }
      // The diagnostic line and the warning come first in either mode.
      const std::string line = "Nout = " + std::to_string(cleanTimes.size()) + "; NoutMax = ";
      EXPECT_EQ(r.printed.compare(0, line.size(), line), 0) << r.printed;
      EXPECT_EQ(support::warningsOf(r), std::vector<std::string>{shown(kShrinkWarning)});
      if (persistent) {  // the result's own array cannot be made either
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.source, ErrorSource::Host);
        break;
      }
      ASSERT_TRUE(r.ok) << r.error;
      const std::vector<double> t = host::values(r.outputs[0].get());
      const std::string full = line + std::to_string(t.size()) + "\n";
      EXPECT_EQ(r.printed, full);
      ASSERT_GT(t.size(), cleanTimes.size());
      EXPECT_TRUE(std::equal(cleanTimes.begin(), cleanTimes.end(), t.begin()));
      EXPECT_TRUE(std::all_of(t.begin() + static_cast<std::ptrdiff_t>(cleanTimes.size()), t.end(), isNaN));
      EXPECT_EQ(mxGetM(r.outputs[0].get()), 1u);
      EXPECT_TRUE(r.resultAdopted);
      break;
    }
    default: ADD_FAILURE() << "call " << k << " has no known kind";
  }
  if (!r.ok) EXPECT_TRUE(r.outputs.empty());
}

TEST(FailureSweep, EveryFailurePointEndsInItsOneOutcome) {
  long tried = 0, survived = 0;
  std::map<std::string, long> byKind;
  const ::testing::TestResult *result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (const Input &in : inputs()) {
    SCOPED_TRACE(in.name);
    const Outcome cleanRun = runInput(in, {});
    const host::CallResult &clean = cleanRun.r;
    ASSERT_TRUE(clean.ok) << clean.error;
    const std::vector<double> callers = in.seeded ? callersNumbers(in) : std::vector<double>{};
    EXPECT_EQ(cleanRun.next, callers) << "the caller's stream was not put back";
    EXPECT_GE(clean.calls(Fallible::GrowRealloc), in.growths) << "too few growths";
    const std::vector<Fallible> kinds = callKinds(in, clean);
    for (long k = 1; k <= clean.fallibleTotal; ++k) {
      for (bool persistent : {false, true}) {
        SCOPED_TRACE("call " + std::to_string(k) + (persistent ? " on" : " once"));
        const int failuresBefore = result->total_part_count();
        const Fallible failed = kinds[static_cast<std::size_t>(k - 1)];
        const Outcome o = runInput(in, {true, Fallible::Calloc, k, persistent});
        expectOutcome(in, o.r, clean, failed, persistent, k);
        EXPECT_EQ(o.next, callers) << "the caller's stream was not put back";
        ++tried;
        ++byKind[host::name(failed)];
        if (result->total_part_count() == failuresBefore) ++survived;
      }
    }
  }
  std::printf("failure points: %ld of %ld survived (", survived, tried);
  const char *sep = "";
  for (const auto &kv : byKind) {
    std::printf("%s%s %ld", sep, kv.first.c_str(), kv.second);
    sep = ", ";
  }
  std::printf(")\n");
  EXPECT_EQ(survived, tried);
}

}  // namespace

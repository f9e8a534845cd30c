// tickgen_trials with renewal options over the stand-in host: trial k is
// exactly the k-th of K successive tickgen_renewal calls, in the cell and
// the flat form, for shared rates and a rate per trial, with the stream
// left where that loop leaves it; seeded trials are the seeded calls; and
// the options' errors end the call drawing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support.h"

using support::args;
using support::messages::shown;

namespace {

// The period is in samples. Sitting in an unnamed namespace, the function stays private to this
// file and can't clash with a namesake elsewhere in the test program.
std::vector<double> sine(std::size_t n, double mean, double depth, double period) {
  const double pi = 3.14159265358979323846;
  std::vector<double> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = mean + depth * std::sin(2 * pi * double(i) / period);
  return r;
}

// One description from which both sides of the comparison are built: renewalArgs makes the call
// for a single trial, trialsArgs the call for all K.
struct Case {
  const char *name;
  std::size_t K;
  std::size_t rows;          // 0: one shared rate (a row, or a scalar when it has one sample)
  std::vector<double> rate;  // the shared rate, or the matrix column by column
  // Read as T with a scalar rate and as dt with a sampled one, the same convention for both
  // functions.
  double second;             // T or dt
  bool transform;            // 'transform' named before the options
  std::vector<std::pair<std::string, double>> numeric;  // CV, DeadTime
  std::vector<std::pair<std::string, std::string>> text;  // Interval, Start
};

std::vector<Case> cases() {
  std::vector<double> m;
  const std::size_t rows = 700, K = 6;
  // Appends one column per trial, each with its own mean and period, so a mix-up of columns would
  // change the trains. Column 0 runs from -10 to 50, the last from 65 to 125.
  for (std::size_t k = 0; k < K; ++k) {
    const std::vector<double> c = sine(rows, 20 + 15 * double(k), 30, 150 + 9 * double(k));
    m.insert(m.end(), c.begin(), c.end());
  }
  // Every dead time stays below 1 over the largest rate, 400 * 1e-3 = 0.4 being the closest, so
  // each case must succeed. CV 2 means a gamma shape of 1 / CV^2 = 1/4. The 3000 short trials
  // expect about 4 events each, which stresses the handover of the stream from trial to trial.
  return {
      {"gamma, constant rate", 40, 0, {30}, 2, false, {{"CV", 0.5}}, {}},
      {"gamma of shape 1/4 with dead time, growing stores", 25, 0, {400}, 1, false, {{"CV", 2}, {"DeadTime", 1e-3}},
       {}},
      {"lognormal, event start", 30, 0, {15}, 3, false, {{"CV", 1.5}}, {{"Interval", "lognormal"}, {"Start", "event"}}},
      {"inverse Gaussian, sampled", 20, 0, sine(900, 40, 35, 200), 1e-3, false, {{"CV", 0.3}, {"DeadTime", 2e-3}},
       {{"Interval", "invgauss"}}},
      {"exponential with dead time, 'transform' named", 20, 0, sine(900, 40, 35, 200), 1e-3, true,
       {{"DeadTime", 5e-3}}, {{"Interval", "exponential"}}},
      {"Poisson, 'transform' named", 20, 0, sine(900, 40, 35, 200), 1e-3, true, {}, {{"Start", "event"}}},
      {"gamma, a rate per trial", K, rows, m, 1e-3, false, {{"CV", 0.7}, {"DeadTime", 1e-3}}, {}},
      {"many short trials", 3000, 0, {4}, 1, false, {{"CV", 0.4}}, {{"Start", "equilibrium"}}},
  };
}

// Both argument builders take their options from here, so the two functions get the same names and
// values in the same order.
std::vector<host::Array> options(const Case &c) {
  std::vector<host::Array> a;
  for (const auto &[name, value] : c.text) {
    a.push_back(host::string(name));
    a.push_back(host::string(value));
  }
  for (const auto &[name, value] : c.numeric) {
    a.push_back(host::string(name));
    a.push_back(host::scalar(value));
  }
  return a;
}

host::Array rateOf(const Case &c, std::size_t k) {
  // Cuts column k out of the column-by-column matrix: with 700 rows, k = 2 takes elements 1400 to
  // 2099. Without rows the rate is shared and k has no effect.
  if (c.rows) return host::column(std::vector<double>(c.rate.begin() + long(k * c.rows),
                                                      c.rate.begin() + long((k + 1) * c.rows)));
  return c.rate.size() == 1 ? host::scalar(c.rate[0]) : host::row(c.rate);
}

// Leaves out 'transform' even if the case names it, because tickgen_renewal accepts no method
// name. Naming it for tickgen_trials must therefore change nothing.
std::vector<host::Array> renewalArgs(const Case &c, std::size_t k) {
  std::vector<host::Array> a = args(rateOf(c, k), host::scalar(c.second));
  for (host::Array &o : options(c)) a.push_back(std::move(o));
  return a;
}

// The order is fixed: K, rate, T or dt, then the method if named, then the options. Seeds go last
// and only if given, so an empty list means an unseeded call.
std::vector<host::Array> trialsArgs(const Case &c, const std::vector<double> &seeds = {}) {
  std::vector<host::Array> a;
  a.push_back(host::scalar(double(c.K)));
  a.push_back(c.rows ? host::matrix(c.rows, c.K, c.rate) : rateOf(c, 0));
  a.push_back(host::scalar(c.second));
  if (c.transform) a.push_back(host::string("transform"));
  for (host::Array &o : options(c)) a.push_back(std::move(o));
  if (!seeds.empty()) {
    a.push_back(host::string("Seeds"));
    a.push_back(host::row(seeds));
  }
  return a;
}

TEST(TrialsRenewal, EachTrialIsTheLoopsCallAndTheStreamEndsWhereTheLoopLeavesIt) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    // A single session for all K calls: each one goes on where the last stopped, which is the
    // behaviour tickgen_trials has to reproduce.
    host::Session loop(5);
    std::vector<std::vector<double>> trains;
    double drawn = 0;
    for (std::size_t k = 0; k < c.K; ++k) {
      host::CallResult r = support::run(support::tickgenRenewal(), loop, renewalArgs(c, k));
      ASSERT_TRUE(r.ok) << r.error;
      trains.push_back(support::times(r));
      // A recorded size is rows by columns with one row, so its second entry is the count of
      // numbers requested.
      for (const auto &size : r.randSizes) drawn += size[1];
    }
    // Has to be read after the last call of the loop, as it moves the stream on by eight numbers.
    const std::vector<double> after = support::nextNumbers(loop, 8);

    // One output gives the cell form and two give the flat one. Each starts from the loop's seed
    // again and must match the same reference.
    for (int nlhs : {1, 2}) {
      host::Session s(5);
      host::CallResult r = support::run(support::tickgenTrials(), s, trialsArgs(c), nlhs);
      ASSERT_TRUE(r.ok) << r.error;
      double fetched = 0;
      for (const auto &size : r.randSizes) fetched += size[1];
      // Only the totals are compared, so the numbers may be fetched in other portions than the
      // loop's, but not one more or fewer.
      EXPECT_EQ(fetched, drawn) << "numbers fetched beyond the loop's";
      EXPECT_EQ(support::nextNumbers(s, 8), after) << "the stream is not where the loop leaves it";
      if (nlhs == 1) {
        EXPECT_EQ(support::trains(r.outputs[0].get()), trains);
        continue;
      }
      // Builds the flat form from the loop's trains: all times in trial order, and beside each its
      // trial number counted from 1. Trains of 2, 0 and 1 events give the numbers 1, 1, 3, so an
      // empty trial leaves a gap and no entry.
      std::vector<double> t, k;
      for (std::size_t i = 0; i < trains.size(); ++i) {
        t.insert(t.end(), trains[i].begin(), trains[i].end());
        k.insert(k.end(), trains[i].size(), double(i + 1));
      }
      EXPECT_EQ(host::values(r.outputs[0].get()), t);
      EXPECT_EQ(host::values(r.outputs[1].get()), k);
    }
  }
}

// 'PerTrial' with renewal options: trial k is tickgen_renewal(r(k), T, ...).
TEST(TrialsRenewal, PerTrialRatesAreTheLoopsConstantRates) {
  // The zero in the middle checks that a trial without any rate still takes its place and leaves
  // the stream right for the trials after it.
  const std::vector<double> r = {10, 0, 35, 80};
  host::Session loop(9);
  std::vector<std::vector<double>> trains;
  for (double x : r) {
    host::CallResult q = support::run(support::tickgenRenewal(), loop,
                                      args(host::scalar(x), host::scalar(2), host::string("CV"), host::scalar(0.5),
                                           host::string("DeadTime"), host::scalar(0.002)));
    ASSERT_TRUE(q.ok) << q.error;
    trains.push_back(support::times(q));
  }
  host::Session s(9);
  // A row of rates is otherwise one sampled rate shared by all trials; 'PerTrial' makes its four
  // entries constant rates, one per trial, and the 2 after it T instead of dt.
  host::CallResult t = support::run(
      support::tickgenTrials(), s,
      args(host::scalar(4), host::row(r), host::scalar(2), host::string("PerTrial"), host::scalar(1),
           host::string("CV"), host::scalar(0.5), host::string("DeadTime"), host::scalar(0.002)));
  ASSERT_TRUE(t.ok) << t.error;
  EXPECT_EQ(support::trains(t.outputs[0].get()), trains);
  EXPECT_EQ(support::nextNumbers(s, 4), support::nextNumbers(loop, 4));
}

TEST(TrialsRenewal, SeededTrialsAreTheSeededCalls) {
  // Seed 7 appears twice, so trials 0 and 3 must be identical whatever ran between them. 0 and
  // 4294967295, the largest 32-bit value, are the extremes.
  const std::vector<double> seeds = {7, 0, 4294967295.0, 7, 123};
  for (const Case &c : cases()) {
    // Skips the case with a rate per trial, whose matrix has a fixed number of columns and could
    // not be cut down to five trials just by changing K.
    if (c.K < seeds.size() || c.rows) continue;
    SCOPED_TRACE(c.name);
    Case five = c;
    five.K = seeds.size();
    host::Session s(3);
    // What an untouched stream of seed 3 yields first. The caller's session must still yield the
    // same after the seeded call, as if nothing had been drawn from it.
    const std::vector<double> callers = [] {
      host::Session t(3);
      return support::nextNumbers(t, 4);
    }();
    host::CallResult r = support::run(support::tickgenTrials(), s, trialsArgs(five, seeds));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(support::nextNumbers(s, 4), callers) << "the caller's stream was not put back";
    const std::vector<std::vector<double>> got = support::trains(r.outputs[0].get());
    for (std::size_t k = 0; k < seeds.size(); ++k) {
      // The reference for trial k is a new session started from that seed, so no trial may depend
      // on the ones before it. The rate is shared, which is why renewalArgs can take index 0.
      host::Session one(static_cast<uint64_t>(seeds[k]));
      host::CallResult q = support::run(support::tickgenRenewal(), one, renewalArgs(five, 0));
      ASSERT_TRUE(q.ok);
      EXPECT_EQ(got[k], support::times(q)) << "trial " << k;
    }
  }
}

TEST(TrialsRenewal, OptionErrorsEndTheCallDrawingNothing) {
  using namespace support::messages;
  // The renewal options go with 'transform' or no method at all; both other methods named below
  // end with this one message.
  const support::messages::Message kMethod = kTrialsRenewalMethod;
  const auto rate = [] { return host::row(sine(100, 20, 10, 50)); };
  struct Bad {
    const char *name;
    // Built in advance and moved into the call, so each entry can be used only once.
    std::vector<host::Array> a;
    std::string m;  // as support::errorOf shows it
  };
  std::vector<Bad> bad;
  bad.push_back({"approx with options", args(host::scalar(3), rate(), host::scalar(0.01), host::string("approx"),
                                              host::string("CV"), host::scalar(2)),
                 shown(kMethod)});
  bad.push_back({"integ&fire with options", args(host::scalar(3), rate(), host::scalar(0.01),
                                                  host::string("integ&fire"), host::string("DeadTime"),
                                                  host::scalar(0.001)),
                 shown(kMethod)});
  bad.push_back({"a bad CV", args(host::scalar(3), host::scalar(20), host::scalar(1), host::string("CV"),
                                  host::scalar(-1)),
                 shown(kRenewalCV)});
  bad.push_back({"options without a value", args(host::scalar(3), host::scalar(20), host::scalar(1),
                                                  host::string("CV"), host::scalar(2), host::string("Start")),
                 optionWithoutValue("Start")});
  // The names differ only in case and still count as one option, reported as "CV". Valid seeds
  // after them must not hide the repetition.
  bad.push_back({"an option twice, then seeds",
                 args(host::scalar(2), host::scalar(20), host::scalar(1), host::string("CV"), host::scalar(2),
                      host::string("cv"), host::scalar(2), host::string("Seeds"), host::row({1, 2})),
                 repeatedOption("CV")});
  // Column 1 passes with 10 * 0.01 = 0.1 and column 2 fails with 200 * 0.01 = 2. The error must
  // come before trial 1 draws anything, so all columns are checked ahead of the first trial.
  bad.push_back({"dead time too long in one column",
                 args(host::scalar(2), host::matrix(2, 2, {10, 10, 10, 200}), host::scalar(0.1),
                      host::string("DeadTime"), host::scalar(0.01)),
                 shown(kRenewalDeadTooLong)});
  // The text stands where T belongs, so it is reported as misplaced and not as a bad value of T.
  bad.push_back({"a renewal option in place of T",
                 args(host::scalar(3), host::scalar(20), host::string("CV"), host::scalar(2)),
                 misplacedOption("CV")});
  bad.push_back({"an unknown option among the renewal ones",
                 args(host::scalar(3), host::scalar(20), host::scalar(1), host::string("CV"), host::scalar(2),
                      host::string("Shape"), host::scalar(2)),
                 unknownOption("Shape")});
  bad.push_back({"scalar rate with a method", args(host::scalar(3), host::scalar(20), host::scalar(1),
                                                    host::string("transform"), host::string("CV"), host::scalar(2)),
                 shown(kScalarThird)});
  // The empty request record matters as much as the message: a refused call must leave the
  // caller's stream where it was.
  for (Bad &b : bad) {
    host::Session s(1);
    host::CallResult r = support::run(support::tickgenTrials(), s, std::move(b.a));
    EXPECT_FALSE(r.ok) << b.name;
    EXPECT_EQ(support::errorOf(r), b.m) << b.name;
    EXPECT_TRUE(r.randSizes.empty()) << b.name;
  }
}

}  // namespace

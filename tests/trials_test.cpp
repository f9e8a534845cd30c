// tickgen_trials over the stand-in host: every trial exactly the tickgen
// call of the loop it replaces, the host's stream left where that loop
// leaves it, no number fetched past what the loop draws, and seeded trials
// exactly the seeded calls, with the caller's stream put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>

#include "support.h"

using support::args;

namespace {

using Sizes = std::vector<std::vector<double>>;
using Trains = std::vector<std::vector<double>>;

// The seeded stream with every number u replaced by u^p.  With p < 1 the
// gaps and thresholds -log(u^p) are p times those the rate implies, and
// with p > 1 "approx" bins fire more often than their probability: either
// way every run outgrows its store again and again, each with numbers of
// its own.
class Powered : public host::UniformStream {
 public:
  Powered(uint64_t seed, double p) : inner_(host::seededStream(seed)), p_(p) {}
  Powered(const Powered &other) : inner_(other.inner_->clone()), p_(other.p_) {}
  bool fill(double *out, std::size_t n) override {
    if (!inner_->fill(out, n)) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = std::pow(out[i], p_);
    return true;
  }
  std::unique_ptr<host::UniformStream> clone() const override { return std::make_unique<Powered>(*this); }

 private:
  std::unique_ptr<host::UniformStream> inner_;
  double p_;
};

std::function<void(host::Session &)> powered(uint64_t seed, double p) {
  return [seed, p](host::Session &s) { s.setStream(std::make_unique<Powered>(seed, p)); };
}

std::vector<double> sine(std::size_t n, double mean, double depth, double period) {
  const double pi = 3.14159265358979323846;
  std::vector<double> r(n);
  for (std::size_t i = 0; i < n; ++i) r[i] = mean + depth * std::sin(2 * pi * double(i) / period);
  return r;
}

// One ensemble: K trials of tickgen(rate, second[, method]), or with a
// rate matrix trial k of tickgen(column k, second[, method]).
struct Ensemble {
  const char *name;
  std::size_t K;
  std::size_t rows;          // 0: `rate` is one shared rate (a row); else the matrix's rows
  std::vector<double> rate;  // shared, or column-major rows x K
  double second;             // T or dt
  const char *method;        // nullptr: none given
  std::function<void(host::Session &)> stream;
  long growths;  // at least this many growths over the whole loop

  host::Array rateArg() const { return rows ? host::matrix(rows, K, rate) : host::row(rate); }
  host::Array trialRate(std::size_t k) const {
    if (!rows) return host::row(rate);
    return host::column(
        std::vector<double>(rate.begin() + long(k * rows), rate.begin() + long((k + 1) * rows)));
  }
  std::vector<host::Array> tickgenArgs(std::size_t k) const {
    std::vector<host::Array> a = args(trialRate(k), host::scalar(second));
    if (method) a.push_back(host::string(method));
    return a;
  }
  std::vector<host::Array> trialsArgs(std::vector<host::Array> extra = {}) const {
    std::vector<host::Array> a = args(host::scalar(double(K)), rateArg(), host::scalar(second));
    if (method) a.push_back(host::string(method));
    for (host::Array &e : extra) a.push_back(std::move(e));
    return a;
  }
};

void seeded(host::Session &s, uint64_t seed) { s.seed(seed); }

const std::vector<Ensemble> &ensembles() {
  static const std::vector<Ensemble> list = [] {
    std::vector<Ensemble> e;
    e.push_back(
        {"constant rate, 20 expected", 300, 0, {20}, 1, nullptr, [](host::Session &s) { seeded(s, 3); }, 0});
    e.push_back({"constant rate, gaps 4x short", 12, 0, {50}, 10, nullptr, powered(5, 0.25), 40});
    e.push_back({"constant rate 0", 7, 0, {0}, 2, nullptr, [](host::Session &s) { seeded(s, 4); }, 0});
    e.push_back(
        {"approx", 40, 0, sine(700, 40, 35, 230), 1e-2, "approx", [](host::Session &s) { seeded(s, 6); }, 0});
    e.push_back({"approx, 8x the bins expected fire", 6, 0, std::vector<double>(1000, 10), 1e-2, nullptr,
                 powered(7, 10), 30});
    std::vector<double> bursts(2000, 5);
    for (std::size_t i = 300; i < 2000; i += 400)
      std::fill(bursts.begin() + long(i), bursts.begin() + long(i) + 40, 3000);
    e.push_back({"transform with bursts, thresholds 3x short", 15, 0, bursts, 1e-3, "transform",
                 powered(8, 1.0 / 3), 30});
    e.push_back({"integ&fire, negative stretches", 30, 0, sine(1500, 20, 60, 500), 1e-3, "integ&fire",
                 [](host::Session &s) { seeded(s, 9); }, 0});
    // One rate per trial, each column a different depth and offset.
    const std::size_t rows = 900, K = 10;
    std::vector<double> m;
    for (std::size_t k = 0; k < K; ++k) {
      const std::vector<double> c = sine(rows, 10 + 30 * double(k), 80, 300 + 10 * double(k));
      m.insert(m.end(), c.begin(), c.end());
    }
    e.push_back({"transform, a rate per trial", K, rows, m, 1e-3, "transform",
                 [](host::Session &s) { seeded(s, 10); }, 0});
    e.push_back({"integ&fire, a rate per trial, thresholds 3x short", K, rows, m, 1e-3, "integ&fire",
                 powered(11, 1.0 / 3), 10});
    e.push_back(
        {"approx, a rate per trial", K, rows, m, 1e-3, "approx", [](host::Session &s) { seeded(s, 12); }, 0});
    e.push_back({"no samples", 4, 0, {}, 0.1, "transform", [](host::Session &s) { seeded(s, 13); }, 0});
    e.push_back({"no trials", 0, 0, {20}, 1, nullptr, [](host::Session &s) { seeded(s, 14); }, 0});
    return e;
  }();
  return list;
}

// What a loop of tickgen calls gives, and what it leaves.
struct Loop {
  Trains trains;
  std::vector<bool> empty0x0;  // each empty result 0x0
  Sizes requests;              // every rand request, in order
  long growths = 0;
  std::vector<double> after;  // the stream's next numbers after the loop
  std::vector<Sizes> trialRequests;  // each trial's rand requests
};

Loop runLoop(const Ensemble &e, const std::function<void(host::Session &, std::size_t)> &beforeTrial = {}) {
  host::Session s;
  e.stream(s);
  Loop loop;
  for (std::size_t k = 0; k < e.K; ++k) {
    if (beforeTrial) beforeTrial(s, k);
    host::CallResult r = support::run(s, e.tickgenArgs(k));
    EXPECT_TRUE(r.ok) << r.error;
    if (!r.ok) return loop;
    loop.trains.push_back(support::times(r));
    loop.empty0x0.push_back(mxGetM(r.outputs[0].get()) == 0 && mxGetN(r.outputs[0].get()) == 0);
    loop.requests.insert(loop.requests.end(), r.randSizes.begin(), r.randSizes.end());
    loop.trialRequests.push_back(r.randSizes);
    loop.growths += r.calls(host::Fallible::GrowRealloc);
  }
  loop.after = support::nextNumbers(s, 8);
  return loop;
}

double total(const Sizes &requests) {
  double n = 0;
  for (const auto &size : requests) n += size.at(1);
  return n;
}

TEST(Trials, EachTrialIsTheLoopsCallAndTheStreamEndsWhereTheLoopLeavesIt) {
  for (const Ensemble &e : ensembles()) {
    SCOPED_TRACE(e.name);
    const Loop loop = runLoop(e);
    EXPECT_GE(loop.growths, e.growths) << "too few growths in the loop";

    host::Session s;
    e.stream(s);
    host::CallResult r = support::run(support::tickgenTrials(), s, e.trialsArgs());
    ASSERT_TRUE(r.ok) << r.error;
    const mxArray *cells = r.outputs[0].get();
    ASSERT_TRUE(mxIsCell(cells));
    EXPECT_EQ(mxGetM(cells), e.K);
    EXPECT_EQ(mxGetN(cells), 1u);
    EXPECT_EQ(support::trains(cells), loop.trains);
    for (std::size_t k = 0; k < e.K; ++k) {
      const mxArray *t = mxGetCell(cells, k);
      const bool empty = loop.trains[k].empty();
      EXPECT_EQ(mxGetM(t), empty ? 0u : 1u) << "trial " << k;
      EXPECT_EQ(mxGetN(t), loop.trains[k].size()) << "trial " << k;
    }
    // Every number fetched is one the loop draws, and the stream goes on
    // from where the loop leaves it.
    EXPECT_EQ(total(r.randSizes), total(loop.requests));
    EXPECT_EQ(support::nextNumbers(s, 8), loop.after);
  }
}

TEST(Trials, TheFlatFormHoldsTheSameTrainsInTrialOrder) {
  for (const Ensemble &e : ensembles()) {
    SCOPED_TRACE(e.name);
    const Loop loop = runLoop(e);
    host::Session s;
    e.stream(s);
    host::CallResult r = support::run(support::tickgenTrials(), s, e.trialsArgs(), 2);
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<double> times, trial;
    for (std::size_t k = 0; k < loop.trains.size(); ++k) {
      times.insert(times.end(), loop.trains[k].begin(), loop.trains[k].end());
      trial.insert(trial.end(), loop.trains[k].size(), double(k + 1));
    }
    for (const host::Array &out : r.outputs) {
      EXPECT_EQ(mxGetM(out.get()), times.size());
      EXPECT_EQ(mxGetN(out.get()), 1u);  // 0x1 when there is no event
    }
    EXPECT_EQ(host::values(r.outputs[0].get()), times);
    EXPECT_EQ(host::values(r.outputs[1].get()), trial);
    EXPECT_EQ(total(r.randSizes), total(loop.requests));
    EXPECT_EQ(support::nextNumbers(s, 8), loop.after);
  }
}

// Fetching ahead: one request serves many trials, never more than the
// loop is certain to draw from there on, and no request is larger than a
// bounded pool beyond the batch it is made for.
TEST(Trials, RequestsServeManyTrialsAndStayBounded) {
  struct Case {
    const char *name;
    std::size_t K;
    std::vector<host::Array> (*tickgenArgs)();
  };
  const Case cases[] = {
      {"10^5 trials of 100 numbers", 100000, [] { return args(host::scalar(20), host::scalar(1)); }},
      {"3000 trials of 2000 bins", 3000,
       [] {
         return args(host::row(sine(2000, 30, 25, 700)), host::scalar(1e-3), host::string("transform"));
       }},
  };
  const double pool = 1 << 20;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session loop(21), trials(21);
    host::CallResult one = support::run(loop, c.tickgenArgs());
    ASSERT_TRUE(one.ok);
    std::vector<host::Array> a = args(host::scalar(double(c.K)));
    for (host::Array &x : c.tickgenArgs()) a.push_back(std::move(x));
    host::CallResult r = support::run(support::tickgenTrials(), trials, std::move(a), 2);
    ASSERT_TRUE(r.ok) << r.error;
    const double first = one.randSizes[0][1];
    EXPECT_LT(double(r.randSizes.size()), double(c.K) * first / pool + double(c.K) / 10)
        << "too many requests";
    for (const auto &size : r.randSizes) EXPECT_LE(size[1], pool);
    EXPECT_GE(total(r.randSizes), double(c.K) * first);
  }
}

// A scripted stream holding exactly the numbers the loop draws is enough:
// a request past the loop's end would run it out.
TEST(Trials, AStreamOfExactlyTheLoopsNumbersSuffices) {
  for (const Ensemble &e : ensembles()) {
    SCOPED_TRACE(e.name);
    const Loop loop = runLoop(e);
    host::Session source;
    e.stream(source);
    const std::vector<double> numbers = support::nextNumbers(source, std::size_t(total(loop.requests)));
    for (int nlhs : {1, 2}) {
      host::Session s;
      s.script(numbers);
      host::CallResult r = support::run(support::tickgenTrials(), s, e.trialsArgs(), nlhs);
      ASSERT_TRUE(r.ok) << r.error;
      if (nlhs == 1) {
        EXPECT_EQ(support::trains(r.outputs[0].get()), loop.trains);
      }
    }
  }
}

std::vector<double> seedsFor(std::size_t K, double first) {
  std::vector<double> s(K);
  for (std::size_t k = 0; k < K; ++k) s[k] = std::fmod(first + 2654435761.0 * double(k), 4294967296.0);
  return s;
}

TEST(Trials, SeededTrialsAreTheSeededCallsAndTheCallersStreamComesBack) {
  for (const Ensemble &e : ensembles()) {
    SCOPED_TRACE(e.name);
    const std::vector<double> seeds = seedsFor(e.K, 17);
    // The loop: rng(s(k)) before each call.
    const Loop loop = runLoop(e, [&](host::Session &s, std::size_t k) { s.seed(uint64_t(seeds[k])); });
    for (int nlhs : {1, 2}) {
      host::Session s;
      e.stream(s);
      std::vector<double> callers;
      {
        host::Session copy;
        e.stream(copy);
        callers = support::nextNumbers(copy, 8);
      }
      std::vector<host::Array> extra = args(host::string(nlhs == 1 ? "Seeds" : "sEEDS"), host::column(seeds));
      host::CallResult r = support::run(support::tickgenTrials(), s, e.trialsArgs(std::move(extra)), nlhs);
      ASSERT_TRUE(r.ok) << r.error;
      if (nlhs == 1) EXPECT_EQ(support::trains(r.outputs[0].get()), loop.trains);
      // Two numbers check the guard (both put back); then each trial asks
      // for its own batches, exactly as the seeded call does.
      Sizes expected;
      if (!loop.requests.empty()) expected = {{1, 1}, {1, 1}};
      expected.insert(expected.end(), loop.requests.begin(), loop.requests.end());
      EXPECT_EQ(r.randSizes, expected);
      EXPECT_EQ(support::nextNumbers(s, 8), callers) << "the caller's stream was not put back";
    }
  }
}

TEST(Trials, SeededTrialsDoNotDependOnTheOrderOrChunkingOfTheSeeds) {
  const Ensemble &e = ensembles()[5];  // transform with bursts: growth in every trial
  const std::vector<double> seeds = seedsFor(e.K, 99);
  auto cellsFor = [&](const std::vector<double> &s) {
    Ensemble part = e;
    part.K = s.size();
    host::Session session(1);
    host::CallResult r = support::run(support::tickgenTrials(), session,
                                      part.trialsArgs(args(host::string("Seeds"), host::row(s))));
    EXPECT_TRUE(r.ok) << r.error;
    return r.ok ? support::trains(r.outputs[0].get()) : Trains{};
  };
  const Trains whole = cellsFor(seeds);
  ASSERT_EQ(whole.size(), e.K);
  for (std::size_t cut : {std::size_t(1), std::size_t(4), std::size_t(11)}) {
    Trains joined = cellsFor(std::vector<double>(seeds.begin(), seeds.begin() + long(cut)));
    const Trains rest = cellsFor(std::vector<double>(seeds.begin() + long(cut), seeds.end()));
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, whole) << "cut after " << cut;
  }
  std::vector<double> reversed(seeds.rbegin(), seeds.rend());
  Trains backwards = cellsFor(reversed);
  std::reverse(backwards.begin(), backwards.end());
  EXPECT_EQ(backwards, whole);
}

// An error in the middle of the trials (here the host's rand failing at its
// n-th request) ends the call with that error, and the caller's stream is
// put back all the same: the host destroys the guard with the call's arrays.
TEST(Trials, AnErrorInTheMiddleStillPutsTheCallersStreamBack) {
  const Ensemble &e = ensembles()[1];      // constant rate, growth in every trial
  for (long failAt : {1L, 2L, 7L, 12L}) {  // the 12 trials ask once each
    SCOPED_TRACE(failAt);
    host::Session s(31);
    const host::HostFunction rand = *s.find("rand");
    long calls = 0;
    s.define("rand", [&](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
      if (++calls == failAt) mexErrMsgTxt("rand: broken");
      rand(nlhs, plhs, nrhs, prhs);
    });
    const std::vector<double> callers = [] {
      host::Session copy(31);
      return support::nextNumbers(copy, 8);
    }();
    host::CallResult r = support::run(support::tickgenTrials(), s,
                                      e.trialsArgs(args(host::string("Seeds"), host::row(seedsFor(e.K, 5)))));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "rand: broken");
    EXPECT_EQ(support::nextNumbers(s, 8), callers);
  }
}

TEST(Trials, TheHostsStreamIsLeftAloneWhenNoTrialDraws) {
  for (const char *name : {"no samples", "no trials"}) {
    SCOPED_TRACE(name);
    const Ensemble *e = nullptr;
    for (const Ensemble &x : ensembles())
      if (std::string(x.name) == name) e = &x;
    ASSERT_NE(e, nullptr);
    for (bool withSeeds : {false, true}) {
      host::Session s(40);
      std::vector<host::Array> extra;
      if (withSeeds) extra = args(host::string("Seeds"), host::row(seedsFor(e->K, 1)));
      host::CallResult r = support::run(support::tickgenTrials(), s, e->trialsArgs(std::move(extra)));
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(r.randSizes.empty());
      EXPECT_EQ(r.calls(host::Fallible::CallFunction), 0) << "called the host";
      for (std::size_t k = 0; k < e->K; ++k) {
        EXPECT_EQ(mxGetM(mxGetCell(r.outputs[0].get(), k)), 0u);
        EXPECT_EQ(mxGetN(mxGetCell(r.outputs[0].get(), k)), 0u);
      }
    }
  }
}

// A method given as a MATLAB string object reads as its char text, as in
// tickgen: the same trains and the same numbers drawn, seeded or not.
TEST(Trials, AStringMethodGivesTheTrainsOfItsCharText) {
  const std::vector<double> rate = sine(300, 60, 40, 100);
  for (const char *name : {"approx", "transform", "integ&fire"}) {
    for (bool seeded : {false, true}) {
      SCOPED_TRACE(std::string(name) + (seeded ? ", seeded" : ""));
      auto call = [&](host::Array method) {
        std::vector<host::Array> a = args(host::scalar(4), host::row(rate), host::scalar(0.01), std::move(method));
        if (seeded) {
          a.push_back(host::string("Seeds"));
          a.push_back(host::row({3, 1, 4, 1}));
        }
        host::Session s(6);
        return support::run(support::tickgenTrials(), s, std::move(a));
      };
      host::CallResult chars = call(host::string(name)), strings = call(host::stringObject(name));
      ASSERT_TRUE(strings.ok) << strings.error;
      EXPECT_EQ(strings.randSizes, chars.randSizes);
      EXPECT_EQ(support::trains(strings.outputs[0].get()), support::trains(chars.outputs[0].get()));
    }
  }
}

// Every number a trial receives lies in (0, 1), as in its own tickgen
// call: a number outside in trial k's batches (drawn by a block, read by a
// bin, or left undrawn at the end of its last batch) ends the call with the
// message, in either form, with nothing left behind.  The loop of tickgen
// calls over the same numbers fails in that trial too: each trial checks
// exactly the numbers its call would check, though the pool fetched them
// for many trials at once.
TEST(Trials, ANumberOutsideTheUnitIntervalInAnyTrialEndsTheCall) {
  const double bads[] = {1.0, 0.0, std::nan(""), -1.0, 2.0, HUGE_VAL};
  int n = 0;
  for (std::size_t which : {0, 1, 3, 5, 7}) {  // constant, growing, approx, transform, a rate per trial
    const Ensemble &e = ensembles()[which];
    const Loop loop = runLoop(e);
    host::Session source;
    e.stream(source);
    const std::vector<double> numbers = support::nextNumbers(source, std::size_t(total(loop.requests)));
    std::size_t start = 0;
    for (std::size_t k = 0; k < e.K; ++k) {
      const Sizes &batches = loop.trialRequests[k];
      const std::size_t first = std::size_t(batches.front()[1]), all = std::size_t(total(batches));
      if (k == 0 || k == e.K / 2 || k == e.K - 1) {
        // Its first number, the last of its first batch, the first of a
        // growth batch, and its very last.
        std::vector<std::size_t> places = {start, start + first - 1, start + all - 1};
        if (batches.size() > 1) places.push_back(start + first);
        for (std::size_t at : places) {
          const double bad = bads[n++ % 6];
          SCOPED_TRACE(std::string(e.name) + ", trial " + std::to_string(k) + ", number " + std::to_string(at) +
                       " = " + std::to_string(bad));
          std::vector<double> script = numbers;
          script[at] = bad;
          host::Session l;
          l.script(script);
          for (std::size_t j = 0; j < k; ++j) ASSERT_TRUE(support::run(l, e.tickgenArgs(j)).ok);
          EXPECT_EQ(support::errorOf(support::run(l, e.tickgenArgs(k))), shown(support::messages::kRandRange));
          for (int nlhs : {1, 2}) {
            host::Session s;
            s.script(script);
            host::CallResult r = support::run(support::tickgenTrials(), s, e.trialsArgs(), nlhs);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.source, host::ErrorSource::Module);
            EXPECT_EQ(support::errorOf(r), shown(support::messages::kRandRange));
            EXPECT_TRUE(r.outputs.empty());
          }
        }
      }
      start += all;
    }
  }
}

// One countdown runs through all the trials: an ensemble of short trials,
// none of which would poll the host in a call of its own, polls it as a
// long run does (once per 2^22 units of work, a number fetched or drawn
// or a trial), seeded or not, in either form; an interrupt at a poll ends
// the call with nothing left behind and the caller's stream put back.
// (Outside the Trials suite: these calls are too long for the memcheck pass.)
// K trials of tickgen(20, 1), with seeds or without.
std::vector<host::Array> shortTrials(double K, bool withSeeds) {
  std::vector<host::Array> a = args(host::scalar(K), host::scalar(20), host::scalar(1));
  if (withSeeds) {
    a.push_back(host::string("Seeds"));
    a.push_back(host::row(seedsFor(std::size_t(K), 3)));
  }
  return a;
}

TEST(TrialsPoll, AnEnsembleOfShortTrialsPollsTheHost) {
  host::Session one(1);
  ASSERT_EQ(support::run(one, args(host::scalar(20), host::scalar(1))).calls(host::Fallible::EvalString), 0);
  // Each trial fetches its batch of 100 numbers and draws at most those:
  // between 100 and 201 units of work, with the trial itself.
  const double K = 100000;
  for (bool withSeeds : {false, true}) {
    for (int nlhs : {1, 2}) {
      SCOPED_TRACE(std::string(withSeeds ? "seeded" : "not seeded") + ", " + std::to_string(nlhs) + " outputs");
      host::Session s(2);
      host::CallResult r = support::run(support::tickgenTrials(), s, shortTrials(K, withSeeds), nlhs);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_GE(double(r.calls(host::Fallible::EvalString)), std::floor(K * 100 / double(1 << 22)));
      EXPECT_LE(double(r.calls(host::Fallible::EvalString)), std::floor(K * 201 / double(1 << 22)));
    }
  }
}

TEST(TrialsPoll, AnInterruptAtAPollEndsTheEnsembleAndLeavesNothing) {
  const double K = 100000;
  for (bool withSeeds : {false, true}) {
    for (int nlhs : {1, 2}) {
      SCOPED_TRACE(std::string(withSeeds ? "seeded" : "not seeded") + ", " + std::to_string(nlhs) + " outputs");
      host::Session s(2);
      s.setFaults({false, host::Fallible::EvalString, 1, false});
      host::CallResult r = support::run(support::tickgenTrials(), s, shortTrials(K, withSeeds), nlhs);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.source, host::ErrorSource::Host);
      EXPECT_EQ(r.calls(host::Fallible::EvalString), 1);
      EXPECT_TRUE(r.outputs.empty());
      if (withSeeds) {
        host::Session callers(2);
        EXPECT_EQ(support::nextNumbers(s, 8), support::nextNumbers(callers, 8));
      }
    }
  }
}

}  // namespace

namespace {

// One constant rate per trial ('PerTrial', true): trial k is exactly
// tickgen(r(k), T), for a row or a column of rates, seeded or not; large
// trials (whose trains are the store's own block, not a copy) after small
// ones too, where the pool's batch straddles two requests and is fetched
// in requests no larger than the pool's bound.
TEST(Trials, PerTrialRatesAreTheLoopOfConstantRates) {
  const std::vector<double> rates = {20, 3e6, 0, 150000, 5};
  const std::size_t K = rates.size();
  for (bool column : {false, true}) {
    for (bool withSeeds : {false, true}) {
      SCOPED_TRACE(std::string(column ? "column" : "row") + (withSeeds ? ", seeded" : ""));
      const std::vector<double> seeds = {4, 1, 4294967295.0, 0, 9};
      host::Session loop(5);
      Trains expected;
      for (std::size_t k = 0; k < K; ++k) {
        if (withSeeds) loop.seed(uint64_t(seeds[k]));
        host::CallResult one = support::run(loop, args(host::scalar(rates[k]), host::scalar(1)));
        ASSERT_TRUE(one.ok) << one.error;
        expected.push_back(support::times(one));
      }
      for (int nlhs : {1, 2}) {
        host::Session s(5);
        std::vector<host::Array> a = args(host::scalar(double(K)), column ? host::column(rates) : host::row(rates),
                                          host::scalar(1), host::string("PerTrial"), host::scalar(1));
        if (withSeeds) {
          a.push_back(host::string("Seeds"));
          a.push_back(host::row(seeds));
        }
        host::CallResult r = support::run(support::tickgenTrials(), s, std::move(a), nlhs);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty());
        if (nlhs == 1) EXPECT_EQ(support::trains(r.outputs[0].get()), expected);
        if (nlhs == 2) EXPECT_EQ(host::values(r.outputs[0].get()).size(), expected[1].size() + expected[3].size() +
                                                                          expected[0].size() + expected[4].size());
        for (const auto &size : r.randSizes) EXPECT_LE(size[1], withSeeds ? 3.1e6 : double(1 << 20));
      }
    }
  }
}

// A vector rate of exactly K samples and no method keeps its reading (one
// sampled rate, "approx", for every trial) and warns; a method, or
// 'PerTrial', false, says which reading is meant and does not.
TEST(Trials, ARateOfKSamplesWithoutAMethodWarns) {
  using support::messages::kAmbiguousRate;
  const std::vector<double> rate = {10, 20, 30};
  auto call = [&](std::vector<host::Array> extra) {
    std::vector<host::Array> a = args(host::scalar(3), host::row(rate), host::scalar(0.01));
    for (host::Array &x : extra) a.push_back(std::move(x));
    host::Session s(8);
    return support::run(support::tickgenTrials(), s, std::move(a));
  };
  host::CallResult plain = call({});
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(support::warningsOf(plain), std::vector<std::string>{shown(kAmbiguousRate)});
  for (int form = 0; form < 2; ++form) {
    host::CallResult quiet = call(form == 0 ? args(host::string("approx"))
                                            : args(host::string("PerTrial"), host::Array(mxCreateLogicalMatrix(1, 1))));
    ASSERT_TRUE(quiet.ok) << quiet.error;
    EXPECT_TRUE(quiet.warnings.empty());
    EXPECT_EQ(support::trains(quiet.outputs[0].get()), support::trains(plain.outputs[0].get()));
  }
}

// The seeding guard is checked before any trial: missing, not an onCleanup
// object, or one that does not put the state back, each ends the call with
// nothing simulated; the caller's stream is as it was.
TEST(Trials, ABadSeedingGuardEndsTheCallBeforeAnyTrial) {
  using namespace support::messages;
  struct Case {
    const char *name;
    std::function<void(host::Session &)> setUp;
    std::string message;
  };
  const Case cases[] = {
      {"a guard that returns 7",
       [](host::Session &s) {
         s.define("tickgen_rng_guard", [](int, mxArray *plhs[], int, mxArray *[]) { plhs[0] = mxCreateDoubleScalar(7); });
       },
       shown(kBadRngGuard)},
      {"a guard that returns nothing",
       [](host::Session &s) { s.define("tickgen_rng_guard", [](int, mxArray *[], int, mxArray *[]) {}); },
       shown(kBadRngGuard)},
      {"an onCleanup guard of another state",
       [](host::Session &s) {
         const host::HostFunction guard = *s.find("tickgen_rng_guard"), rng = *s.find("rng");
         s.define("tickgen_rng_guard", [guard, rng](int nlhs, mxArray *plhs[], int, mxArray *[]) {
           // Leaves the stream as it was, and guards the state of seed 99.
           mxArray *current = nullptr, *other = nullptr, *seed = mxCreateDoubleScalar(99);
           rng(1, &current, 0, nullptr);
           rng(0, nullptr, 1, &seed);
           rng(1, &other, 0, nullptr);
           rng(0, nullptr, 1, &current);
           guard(nlhs, plhs, 1, &other);
           mxDestroyArray(other);
           mxDestroyArray(current);
           mxDestroyArray(seed);
         });
       },
       shown(kBadRngGuard)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s(12);
    c.setUp(s);
    host::CallResult r = support::run(support::tickgenTrials(), s, shortTrials(3, true));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(support::errorOf(r), c.message);
    EXPECT_LE(r.randSizes.size(), 2u) << "a trial ran";
    host::Session callers(12);
    EXPECT_EQ(support::nextNumbers(s, 4), support::nextNumbers(callers, 4)) << "the caller's stream moved";
  }
  // Without the guard: refused before the state is saved or anything drawn.
  host::Session s(12);
  s.define("exist", [](int, mxArray *plhs[], int, mxArray *[]) { plhs[0] = mxCreateDoubleScalar(0); });
  host::CallResult r = support::run(support::tickgenTrials(), s, shortTrials(3, true));
  EXPECT_EQ(support::errorOf(r), shown(kNoRngGuard));
  EXPECT_TRUE(r.randSizes.empty());
  host::Session callers(12);
  EXPECT_EQ(support::nextNumbers(s, 4), support::nextNumbers(callers, 4));
}

}  // namespace

namespace {

// The guard's check compares the numbers it draws bit for bit: a caller's
// stream that begins with NaN (a rand of the user's own) is put back like
// any other, and the seeded trials do not read it.
TEST(Trials, TheGuardCheckTakesAnyNumberTheCallersStreamHolds) {
  for (double first : {std::nan(""), 0.0, 1.0}) {
    SCOPED_TRACE(first);
    host::Session s;
    s.script({first, 0.5, 0.25});
    host::CallResult r = support::run(support::tickgenTrials(), s, shortTrials(2, true));
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<double> next = support::nextNumbers(s, 1);
    EXPECT_EQ(std::memcmp(&next[0], &first, sizeof first), 0) << "the caller's stream was not put back";
  }
}

}  // namespace

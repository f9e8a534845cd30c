// tickgen_correlated is a fixed function of the host's stream: each model
// is written again here from its stated use of the numbers (the mother and
// private trains from tickgen itself, then the digits of the copy
// decisions, one number per amplitude, pick and shift) and must match the module bit for bit, in both output
// forms.  Seeds reproduce an ensemble alone and leave the caller's stream
// as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support.h"

using host::Array;
using support::args;

namespace {

struct Case {
  const char *name;
  const char *model;
  int N;
  std::vector<double> rate;  // one value: a constant rate; else S samples per train, S * columns
  int columns;               // 1, or N: one rate per train
  double window;             // T for a constant rate, else dt
  double c;                  // mip, sip
  std::vector<double> a;     // cpp
  double jitter;
  uint64_t seed;
};

std::vector<double> wave(int S, double mean, double depth, double dt) {
  std::vector<double> r(static_cast<std::size_t>(S));
  for (int b = 0; b < S; ++b) r[static_cast<std::size_t>(b)] = mean + depth * std::sin(2 * 3.141592653589793 * 2 * b * dt);
  return r;
}

std::vector<double> columnsOf(const std::vector<std::vector<double>> &cols) {
  std::vector<double> out;
  for (const auto &c : cols) out.insert(out.end(), c.begin(), c.end());
  return out;
}

const std::vector<Case> &cases() {
  static const std::vector<double> w = wave(500, 30, 40, 2e-3);  // negative troughs, read as 0
  static const std::vector<double> perTrain =
      columnsOf({wave(400, 30, 20, 2.5e-3), wave(400, 60, 70, 2.5e-3), std::vector<double>(400, 10.0)});
  static const std::vector<Case> list = {
      {"mip constant", "mip", 5, {20}, 1, 2, 0.3, {}, 0, 11},
      {"mip constant, jitter", "mip", 5, {20}, 1, 2, 0.3, {}, 0.01, 12},
      {"mip c = 1: identical trains", "mip", 4, {15}, 1, 1, 1.0, {}, 0, 13},
      {"mip sampled", "mip", 4, w, 1, 2e-3, 0.5, {}, 0.003, 14},
      {"mip one rate per train", "mip", 3, perTrain, 3, 2.5e-3, 0.4, {}, 0.002, 15},
      {"mip jitter long against the gaps: merge sort", "mip", 3, {300}, 1, 1, 0.5, {}, 0.4, 16},
      {"mip many batches", "mip", 40, {60}, 1, 200, 0.25, {}, 0.001, 17},
      {"mip negative rate: no event", "mip", 3, {-5}, 1, 2, 0.5, {}, 0.1, 18},
      {"sip constant, jitter", "sip", 4, {20}, 1, 3, 0.25, {}, 0.02, 21},
      {"sip c = 0", "sip", 3, {20}, 1, 1, 0.0, {}, 0, 22},
      {"sip c = 1", "sip", 3, {20}, 1, 1, 1.0, {}, 0.05, 23},
      {"sip sampled", "sip", 3, w, 1, 2e-3, 0.6, {}, 0, 24},
      {"sip one rate per train, jitter", "sip", 3, perTrain, 3, 2.5e-3, 0.5, {}, 0.004, 25},
      {"cpp constant, jitter", "cpp", 6, {20}, 1, 2, 0, {0.4, 0.3, 0, 0.1, 0.1, 0.1}, 0.01, 31},
      {"cpp a(N) = 1: identical trains", "cpp", 3, {10}, 1, 2, 0, {0, 0, 1}, 0, 32},
      {"cpp a(1) = 1: independent trains", "cpp", 4, {10}, 1, 2, 0, {1, 0, 0, 0}, 0, 33},
      {"cpp sampled", "cpp", 5, w, 1, 2e-3, 0, {0.2, 0.2, 0.2, 0.2, 0.2}, 0.002, 34},
      {"cpp many mother events", "cpp", 30, {40}, 1, 20, 0, std::vector<double>(30, 1.0 / 30), 0.01, 35},
  };
  return list;
}

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

bool sampled(const Case &c) { return c.rate.size() > 1; }
int samples(const Case &c) { return static_cast<int>(c.rate.size()) / c.columns; }
double windowEnd(const Case &c) { return sampled(c) ? c.window * samples(c) : c.window; }
double positive(double r) { return r > 0 ? r : 0; }

std::vector<Array> callArgs(const Case &c) {
  std::vector<Array> a;
  a.push_back(host::scalar(c.N));
  if (!sampled(c))
    a.push_back(host::scalar(c.rate[0]));
  else if (c.columns == 1)
    a.push_back(host::row(c.rate));
  else
    a.push_back(host::matrix(static_cast<std::size_t>(samples(c)), static_cast<std::size_t>(c.N), c.rate));
  a.push_back(host::scalar(c.window));
  a.push_back(host::string("Model"));
  a.push_back(host::string(c.model));
  if (std::string(c.model) == "cpp") {
    a.push_back(host::string("Amplitude"));
    a.push_back(host::row(c.a));
  } else {
    a.push_back(host::string("Correlation"));
    a.push_back(host::scalar(c.c));
  }
  if (c.jitter > 0) {
    a.push_back(host::string("Jitter"));
    a.push_back(host::scalar(c.jitter));
  }
  return a;
}

// The ensemble as the help states it, from the session's stream.
class Reference {
 public:
  Reference(const Case &c, host::Session &s) : c_(c), s_(s), S_(samples(c)) {}

  std::vector<std::vector<double>> make() {
    const std::string m = c_.model;
    if (m == "mip") return mip();
    if (m == "sip") return sip();
    return cpp();
  }

 private:
  double sample(int i, int b) const {
    return c_.rate[static_cast<std::size_t>(i) * static_cast<std::size_t>(S_) + static_cast<std::size_t>(b)];
  }
  // tickgen's own process for a rate of this call's form.
  std::vector<double> tickgen(const std::vector<double> &rate) {
    host::CallResult r = sampled(c_) ? support::run(s_, args(host::row(rate), host::scalar(c_.window),
                                                              host::string("transform")))
                                     : support::run(s_, args(host::scalar(rate[0]), host::scalar(c_.window)));
    return support::times(r);
  }
  // The mother's rate: f of the largest (mip) or least (sip) positive part.
  std::vector<double> motherRate() const {
    std::vector<double> m(static_cast<std::size_t>(S_));
    for (int b = 0; b < S_; ++b) {
      double r = sampled(c_) ? positive(sample(0, b)) : sample(0, b);
      for (int i = 1; i < c_.columns; ++i)
        r = std::string(c_.model) == "mip" ? std::max(r, positive(sample(i, b))) : std::min(r, positive(sample(i, b)));
      if (std::string(c_.model) == "mip") m[static_cast<std::size_t>(b)] = r / c_.c;
      if (std::string(c_.model) == "sip") m[static_cast<std::size_t>(b)] = c_.c * r;
      if (std::string(c_.model) == "cpp") m[static_cast<std::size_t>(b)] = (c_.N * r) / meanAmplitude();
    }
    return m;
  }
  double meanAmplitude() const {
    double sum = 0, first = 0;
    for (std::size_t j = 0; j < c_.a.size(); ++j) {
      sum += c_.a[j];
      first += static_cast<double>(j + 1) * c_.a[j];
    }
    return first / sum;
  }
  double next() { return support::nextNumbers(s_, 1)[0]; }
  bool inside(double x) const {
    const double T = windowEnd(c_);
    return x > 0 && (x < T || (sampled(c_) && x <= T));
  }
  std::vector<double> jittered(std::vector<double> t) {
    std::vector<double> kept;
    for (double x : t) {
      const double moved = x + c_.jitter * (2.0 * next() - 1.0);
      if (inside(moved)) kept.push_back(moved);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  }
  void jitterAll(std::vector<std::vector<double>> &trains) {
    if (c_.jitter > 0)
      for (auto &t : trains) t = jittered(t);
  }

  // The next hexadecimal digit of the stream: six from each number u, those
  // of floor(u 2^24), most significant first.
  unsigned digit() {
    if (left_ == 0) {
      bits_ = static_cast<unsigned>(next() * 16777216.0);
      left_ = 6;
    }
    left_ -= 1;
    return (bits_ >> (4 * left_)) & 15u;
  }
  // A uniform number read digit by digit against p's digits.
  bool below(double p) {
    if (!(p * 16 < 16)) {
      digit();
      return true;
    }
    double rest = p;
    for (;;) {
      const double scaled = rest * 16;
      const unsigned d = static_cast<unsigned>(scaled), u = digit();
      if (u != d) return u < d;
      rest = scaled - d;
      if (rest == 0) return false;
    }
  }

  std::vector<std::vector<double>> mip() {
    const std::vector<double> lambda = motherRate();
    const std::vector<double> m = tickgen(lambda);
    std::vector<std::vector<double>> trains(static_cast<std::size_t>(c_.N));
    std::vector<int> bins;
    int bin = 0;
    double end = c_.window;
    for (double t : m) {
      while (c_.columns > 1 && t > end && bin < S_ - 1) {
        bin += 1;
        end = end + c_.window;
      }
      bins.push_back(bin);
    }
    for (int i = 0; i < c_.N; ++i)
      for (std::size_t j = 0; j < m.size(); ++j) {
        const int b = bins[j];
        const double r = sample(c_.columns > 1 ? i : 0, b);
        const double p = c_.columns == 1 ? c_.c : (r > 0 ? r / lambda[static_cast<std::size_t>(b)] : 0.0);
        if (below(p)) trains[static_cast<std::size_t>(i)].push_back(m[j]);
      }
    jitterAll(trains);
    return trains;
  }

  std::vector<std::vector<double>> sip() {
    const std::vector<double> shared = motherRate();
    const std::vector<double> m = tickgen(shared);
    std::vector<std::vector<double>> trains;
    for (int i = 0; i < c_.N; ++i) {
      std::vector<double> own(static_cast<std::size_t>(S_));
      for (int b = 0; b < S_; ++b) {
        const double r = sampled(c_) ? positive(sample(c_.columns > 1 ? i : 0, b)) : sample(0, b);
        own[static_cast<std::size_t>(b)] =
            c_.columns > 1 ? r - shared[static_cast<std::size_t>(b)] : (1.0 - c_.c) * r;
      }
      std::vector<double> t = tickgen(own);
      const std::vector<double> copies = c_.jitter > 0 ? jittered(m) : m;
      t.insert(t.end(), copies.begin(), copies.end());
      std::sort(t.begin(), t.end());
      trains.push_back(t);
    }
    return trains;
  }

  std::vector<std::vector<double>> cpp() {
    const std::vector<double> m = tickgen(motherRate());
    const int N = c_.N;
    std::vector<double> F(static_cast<std::size_t>(N));
    double sum = 0, partial = 0;
    for (double p : c_.a) sum += p;
    for (int j = 0; j < N; ++j) F[static_cast<std::size_t>(j)] = (partial += c_.a[static_cast<std::size_t>(j)]) / sum;
    F.back() = 1;
    std::vector<std::vector<double>> trains(static_cast<std::size_t>(N));
    for (double t : m) {
      const double u = next();
      int A = 0;
      while (!(u <= F[static_cast<std::size_t>(A)])) ++A;
      A += 1;
      std::vector<int> list(static_cast<std::size_t>(N));
      for (int i = 0; i < N; ++i) list[static_cast<std::size_t>(i)] = i;
      for (int k = 0; k < A; ++k) {
        const int at = std::min(N - 1, k + static_cast<int>(next() * (N - k)));
        std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(at)]);
        trains[static_cast<std::size_t>(list[static_cast<std::size_t>(k)])].push_back(t);
      }
    }
    jitterAll(trains);
    return trains;
  }

  const Case &c_;
  host::Session &s_;
  int S_;
  unsigned bits_ = 0;
  int left_ = 0;
};

class Correlated : public testing::TestWithParam<Case> {};

TEST_P(Correlated, IsItsStatedFunctionOfTheStream) {
  const Case &c = GetParam();
  host::Session module(c.seed), reference(c.seed);
  const host::CallResult r = support::run(support::module("tickgen_correlated"), module, callArgs(c));
  ASSERT_TRUE(r.ok) << r.error;
  const mxArray *cells = r.outputs[0].get();
  ASSERT_TRUE(mxIsCell(cells));
  ASSERT_EQ(mxGetM(cells), static_cast<std::size_t>(c.N));
  ASSERT_EQ(mxGetN(cells), 1u);
  const std::vector<std::vector<double>> expected = Reference(c, reference).make();
  const std::vector<std::vector<double>> got = support::trains(cells);
  ASSERT_EQ(got.size(), expected.size());
  std::size_t events = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], expected[i]) << "train " << i + 1;
    const mxArray *t = mxGetCell(cells, i);
    if (got[i].empty()) {
      EXPECT_EQ(mxGetM(t), 0u);
      EXPECT_EQ(mxGetN(t), 0u);
    } else {
      EXPECT_EQ(mxGetM(t), 1u);
    }
    events += got[i].size();
  }
  if (std::string(c.model) == "sip")  // sip fetches exactly the numbers it uses
    EXPECT_EQ(support::nextNumbers(module, 3), support::nextNumbers(reference, 3));
  if (std::string(c.name).find("no event") == std::string::npos) EXPECT_GT(events, 0u);
  if (std::string(c.name).find("identical") != std::string::npos)
    for (const auto &t : got) EXPECT_EQ(t, got[0]);

  // The flat form holds the same events, train after train.
  host::Session flat(c.seed);
  const host::CallResult f = support::run(support::module("tickgen_correlated"), flat, callArgs(c), 2);
  ASSERT_TRUE(f.ok) << f.error;
  std::vector<double> times, trainOf;
  for (std::size_t i = 0; i < got.size(); ++i)
    for (double t : got[i]) {
      times.push_back(t);
      trainOf.push_back(static_cast<double>(i + 1));
    }
  EXPECT_EQ(host::values(f.outputs[0].get()), times);
  EXPECT_EQ(host::values(f.outputs[1].get()), trainOf);
  EXPECT_EQ(mxGetN(f.outputs[0].get()), 1u);
  EXPECT_EQ(mxGetM(f.outputs[1].get()), events);
}

INSTANTIATE_TEST_SUITE_P(Models, Correlated, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &tp) { return "case" + std::to_string(tp.index); });

TEST(CorrelatedSeeds, ReproduceTheEnsembleAloneAndPutTheCallersStreamBack) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<Array> a = callArgs(c);
    a.push_back(host::string("Seeds"));
    a.push_back(host::scalar(4294967295.0));
    host::Session caller(5), callerAlone(5), seeded(4294967295ull);
    const host::CallResult r = support::run(support::module("tickgen_correlated"), caller, std::move(a));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(support::nextNumbers(caller, 4), support::nextNumbers(callerAlone, 4));
    const host::CallResult alone = support::run(support::module("tickgen_correlated"), seeded, callArgs(c));
    ASSERT_TRUE(alone.ok) << alone.error;
    EXPECT_EQ(support::trains(r.outputs[0].get()), support::trains(alone.outputs[0].get()));
  }
}

// An error in the middle of a seeded call -- the host's rand failing at
// its n-th request (the guard's two probe numbers, the mother train, the
// copy decisions), a number outside (0, 1) in the last batch, an interrupt
// at a poll -- ends the call with that error, and the caller's stream is
// put back all the same: the host destroys the guard with the call's
// arrays.
TEST(CorrelatedSeeds, AnErrorInTheMiddleStillPutsTheCallersStreamBack) {
  const Case &c = cases()[6];  // mip, 40 trains: the mother, then batches of decisions and shifts
  ASSERT_EQ(std::string(c.name), "mip many batches");
  auto seeded = [&] {
    std::vector<Array> a = callArgs(c);
    a.push_back(host::string("Seeds"));
    a.push_back(host::scalar(77));
    return a;
  };
  const std::vector<double> callers = [] {
    host::Session copy(31);
    return support::nextNumbers(copy, 8);
  }();
  std::size_t requests = 0;
  {
    host::Session clean(31);
    const host::CallResult r = support::run(support::module("tickgen_correlated"), clean, seeded());
    ASSERT_TRUE(r.ok) << r.error;
    requests = r.randSizes.size();
    ASSERT_GE(requests, 4u);
  }
  for (std::size_t failAt : {std::size_t(1), std::size_t(2), std::size_t(3), requests}) {
    for (bool outside : {false, true}) {
      SCOPED_TRACE(std::to_string(failAt) + (outside ? ": a 1 at the end" : ": rand fails"));
      if (outside && failAt <= 2) continue;  // the probe's numbers are compared, not read
      host::Session s(31);
      const host::HostFunction rand = *s.find("rand");
      std::size_t calls = 0;
      s.define("rand", [&](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
        if (++calls == failAt && !outside) host::fail("rand: broken");
        rand(nlhs, plhs, nrhs, prhs);
        if (calls == failAt) mxGetPr(plhs[0])[mxGetNumberOfElements(plhs[0]) - 1] = 1.0;
      });
      const host::CallResult r = support::run(support::module("tickgen_correlated"), s, seeded());
      ASSERT_FALSE(r.ok);
      if (outside)
        EXPECT_EQ(support::errorOf(r), support::messages::shown(support::messages::kRandRange));
      else
        EXPECT_EQ(r.error, "rand: broken");
      EXPECT_EQ(support::nextNumbers(s, 8), callers);
    }
  }
  // Ctrl-C at the first poll of a long call, in both forms.
  for (int nlhs : {1, 2}) {
    host::Session s(31);
    s.setFaults({false, host::Fallible::EvalString, 1, false});
    const host::CallResult r = support::run(
        support::module("tickgen_correlated"), s,
        args(host::scalar(20), host::scalar(50), host::scalar(2000), host::string("Model"), host::string("mip"),
             host::string("Correlation"), host::scalar(0.5), host::string("Seeds"), host::scalar(3)),
        nlhs);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Host);
    EXPECT_EQ(r.calls(host::Fallible::EvalString), 1);
    EXPECT_EQ(support::nextNumbers(s, 8), callers);
  }
}

TEST(CorrelatedEmpty, NoSamplesGiveEmptyTrainsAndDrawNothing) {
  for (int nlhs : {1, 2}) {
    host::Session s(3);
    const host::CallResult r = support::run(
        support::module("tickgen_correlated"), s,
        args(host::scalar(3), host::row({}), host::scalar(0.1), host::string("model"), host::string("MIP"),
             host::string("correlation"), host::scalar(0.5), host::string("Seeds"), host::scalar(3)),
        nlhs);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.randSizes.empty());
    if (nlhs == 1) {
      ASSERT_EQ(mxGetM(r.outputs[0].get()), 3u);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(mxIsEmpty(mxGetCell(r.outputs[0].get(), i)));
    } else {
      EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
      EXPECT_EQ(mxGetN(r.outputs[0].get()), 1u);
    }
  }
}

}  // namespace

namespace {

// A train's block follows the events it takes, not the mother's: many
// trains that each take a small share of a long mother train hold, all
// together, blocks in proportion to the events (the trains' and the
// mother's) and a small constant per train, in either output form.
TEST(CorrelatedMemory, TheTrainsBlocksFollowTheirOwnEvents) {
  struct Share {
    const char *name;
    int N;
    double rate, T;  // each train's
    double mother;   // the mother's expected events
    std::vector<Array> (*make)(int N, double rate, double T);
  };
  const std::vector<Share> shares = {
      {"mip, c = 0.001", 200, 5, 1, 5000,
       [](int N, double rate, double T) {
         return args(host::scalar(N), host::scalar(rate), host::scalar(T), host::string("Model"), host::string("mip"),
                     host::string("Correlation"), host::scalar(0.001));
       }},
      {"cpp, a(1) = 1", 1000, 5, 1, 5000,
       [](int N, double rate, double T) {
         std::vector<double> a(static_cast<std::size_t>(N), 0.0);
         a[0] = 1;
         return args(host::scalar(N), host::scalar(rate), host::scalar(T), host::string("Model"), host::string("cpp"),
                     host::string("Amplitude"), host::row(a));
       }},
  };
  for (const Share &c : shares)
    for (int nlhs : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(nlhs) + " outputs");
      host::Session s(7);
      const host::CallResult r = support::run(support::module("tickgen_correlated"), s, c.make(c.N, c.rate, c.T), nlhs);
      ASSERT_TRUE(r.ok) << r.error;
      const double events = c.N * c.rate * c.T;
      const double bound = sizeof(double) * (4 * events + 3 * c.mother) + 2048.0 * c.N + 65536;
      EXPECT_LE(double(r.peakHeldBytes), bound);
      EXPECT_GT(r.peakHeldBytes, 0u);
    }
}

}  // namespace

namespace {

// The plan's passes over the samples are work on the poll clock (2^22
// units a poll): one rate per train is read train by train, so a long
// plan polls the host and an interrupt there ends the call before a
// number is drawn; a rate that all trains share is read a few times,
// not once per train.  The rates are too small for any event.
std::vector<Array> sampledCall(const char *model, int N, int S, int columns) {
  return args(host::scalar(N),
              host::matrix(static_cast<std::size_t>(S), static_cast<std::size_t>(columns),
                           std::vector<double>(static_cast<std::size_t>(S) * static_cast<std::size_t>(columns), 1e-9)),
              host::scalar(1e-3), host::string("Model"), host::string(model), host::string("Correlation"),
              host::scalar(0.5));
}

TEST(CorrelatedPoll, ThePlansPassesOverTheSamplesAreCounted) {
  const double period = double(1 << 22);
  for (const char *model : {"mip", "sip"}) {
    SCOPED_TRACE(model);
    const int N = 128, S = 1 << 16;  // N S = 2^23 samples
    host::Session s(3);
    const host::CallResult r = support::run(support::module("tickgen_correlated"), s, sampledCall(model, N, S, N));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GE(double(r.calls(host::Fallible::EvalString)), 2 * double(N) * S / period);

    host::Session stopped(3);
    stopped.setFaults({false, host::Fallible::EvalString, 1, false});
    const host::CallResult x =
        support::run(support::module("tickgen_correlated"), stopped, sampledCall(model, N, S, N));
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.source, host::ErrorSource::Host);
    EXPECT_EQ(x.calls(host::Fallible::EvalString), 1);
    EXPECT_TRUE(x.randSizes.empty()) << "stopped in the plan";
    EXPECT_TRUE(x.outputs.empty());
  }
  // mip with one rate for 2^12 trains: 2^26 samples if it were read per train.
  host::Session s(3);
  const host::CallResult r = support::run(support::module("tickgen_correlated"), s, sampledCall("mip", 1 << 12, 1 << 14, 1));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_LE(r.calls(host::Fallible::EvalString), 1);
}

}  // namespace

// libFuzzer harness for tickgen_correlated: builds a call from the input
// bytes -- mostly a well-formed one (a model, its parameter, a constant,
// sampled or per-train rate, jitter, a seed, options in any order and
// case), else arguments and option pairs of every class and shape -- with
// the host's numbers (which may begin outside (0, 1)) and a host failure,
// runs it through the stand-in host with the module linked in, and checks:
// the call ends with one of the known messages and identifiers, or a
// host error; a malformed call draws nothing; a result is N sorted trains
// inside the window (or their flat form); a seeded call leaves the
// caller's stream as it was, however it ends; the same stream gives the
// same ensemble; and the models' identical cases give identical trains.
//
//   tickgen_correlated_fuzz [libFuzzer options] CORPUS_DIR...
//
// Any violated check aborts, so libFuzzer saves the input as a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../support.h"
#include "host.h"
#include "inputs.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

using namespace support::messages;
using namespace fuzz;
using host::Fallible;

// Largest expected number of events and numbers of one input.
constexpr double kMaxWork = 2e5;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tickgen_correlated_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, const std::string &what) {
  if (!ok) fail(what);
}

const Message kKnown[] = {kCorrOutputs, kCorrInputs, kTrainCount,
                          kModel, kCorrelation, kJitter, kSeed, kNoModel, kNotForModel, kMissingParameter,
                          kAmplitude, kRatePerTrain, kTrainColumns, kCorrBadRng, kCorrNoRngGuard,
                          kCorrBadRngGuard, kFirst, kTooManySamples,
                          kSecond, kTime, kTimeFinite, kPeriod, kPeriodFinite, kRateFinite, kTooLarge,
                          kOutOfMemory, kBadRand, kRandRange};

// Messages that a check of the arguments gives, before anything is drawn.
bool isArgumentError(const std::string &id) {
  return id != kCorrBadRng.identifier && id != kCorrNoRngGuard.identifier && id != kCorrBadRngGuard.identifier &&
         id != kOutOfMemory.identifier && id != kBadRand.identifier && id != kRandRange.identifier;
}

// Text of an option name in a random case, or one a letter off.
host::Array optionName(FuzzedDataProvider &in, std::string name) {
  for (char &c : name)
    if (in.ConsumeBool()) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (in.ConsumeIntegralInRange(0, 15) == 0 && !name.empty()) name.pop_back();
  return host::string(name);
}

struct Call {
  std::vector<host::Array> args;
  int nlhs = 1;
  bool wellFormed = false;
  bool seeded = false;
  bool identical = false;  // mip c = 1, sip c = 1 or cpp a(N) = 1, without jitter
  double T = 0;            // the window's end, for a well-formed call
  bool closed = false;     // sampled: times may reach T
  int N = 0;
  bool skip = false;        // too much work to try
};

Call wellFormed(FuzzedDataProvider &in) {
  Call c;
  c.wellFormed = true;
  c.N = in.ConsumeIntegralInRange(1, 6);
  const int model = in.ConsumeIntegralInRange(0, 2);
  const char *names[] = {"mip", "sip", "cpp"};
  const int form = in.ConsumeIntegralInRange(0, model == 2 ? 1 : 2);  // constant, shared samples, per train
  double expected = 0;
  host::Array rate, window;
  if (form == 0) {
    const double r = in.ConsumeFloatingPointInRange(-5.0, 300.0);
    c.T = in.ConsumeFloatingPointInRange(0.001, 5.0);
    rate = host::scalar(r);
    window = host::scalar(c.T);
    expected = std::max(r, 0.0) * c.T;
  } else {
    const std::size_t S = in.ConsumeIntegralInRange<std::size_t>(2, 60);
    const std::size_t cols = form == 2 ? static_cast<std::size_t>(c.N) : 1;
    const double dt = in.ConsumeFloatingPointInRange(1e-3, 0.05);
    std::vector<double> r(S * cols);
    for (double &x : r) x = in.ConsumeFloatingPointInRange(-50.0, 500.0);
    rate = cols == 1 ? host::row(r) : host::matrix(S, cols, r);
    window = host::scalar(dt);
    c.T = dt * static_cast<double>(S);
    c.closed = true;
    for (double x : r) expected = std::max(expected, x * c.T);
  }
  double cc = in.ConsumeProbability<double>();
  if (model == 0 && cc < 0.05) cc = 1.0;
  std::vector<double> a(static_cast<std::size_t>(c.N), 0.0);
  if (in.ConsumeBool()) {
    a.back() = 1.0;
  } else {
    double sum = 0;
    for (double &p : a) sum += (p = in.ConsumeProbability<double>());
    if (sum <= 0) a[0] = sum = 1;
    for (double &p : a) p /= sum;
  }
  const double jitter = in.ConsumeBool() ? 0.0 : in.ConsumeFloatingPointInRange(0.0, 2.0);
  const double cost = (model == 0 ? 1 / cc : model == 2 ? static_cast<double>(c.N) : 1.0) * expected *
                      static_cast<double>(c.N + 1);
  if (!(cost < kMaxWork)) {
    c.skip = true;
    return c;
  }
  c.identical = jitter == 0 && form < 2 && ((model < 2 && cc == 1.0) || (model == 2 && a.back() == 1.0));
  c.args.push_back(host::scalar(c.N));
  c.args.push_back(std::move(rate));
  c.args.push_back(std::move(window));
  // The options in an order of the input's choosing.
  std::vector<int> order = {0, 1, 2, 3};
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[in.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);
  c.seeded = in.ConsumeBool();
  for (int o : order) {
    if (o == 0) {
      c.args.push_back(optionName(in, "model"));
      c.args.push_back(host::string(names[model]));
    } else if (o == 1) {
      c.args.push_back(optionName(in, model == 2 ? "amplitude" : "correlation"));
      c.args.push_back(model == 2 ? host::row(a) : host::scalar(cc));
    } else if (o == 2 && jitter > 0) {
      c.args.push_back(optionName(in, "jitter"));
      c.args.push_back(host::scalar(jitter));
    } else if (o == 3 && c.seeded) {
      c.args.push_back(optionName(in, "seeds"));
      c.args.push_back(host::scalar(static_cast<double>(in.ConsumeIntegral<uint32_t>())));
    }
  }
  return c;
}

Call anything(FuzzedDataProvider &in) {
  Call c;
  const int n = in.ConsumeIntegralInRange(0, 11);
  static const char *const names[] = {"Model", "Correlation", "Amplitude", "Jitter", "Seeds", "mip", "sip", "cpp"};
  for (int k = 0; k < n; ++k) {
    if (k >= 3 && in.ConsumeBool())
      c.args.push_back(optionName(in, names[in.ConsumeIntegralInRange(0, 7)]));
    else
      c.args.push_back(makeArgument(in));
  }
  // Keep the work of a call that happens to be valid small: every double
  // of the call bounds its N, rate, window and factors.
  double most = 1, least = 1;
  for (const host::Array &a : c.args)
    if (mxIsDouble(a.get()))
      for (double x : host::values(a.get()))
        if (std::isfinite(x) && x != 0) {
          most = std::max(most, std::fabs(x));
          least = std::min(least, std::fabs(x));
        }
  const double elements = static_cast<double>(c.args.size() > 1 ? mxGetNumberOfElements(c.args[1].get()) : 1);
  c.skip = !(std::pow(most, 4) * elements / least < kMaxWork);
  return c;
}

std::vector<double> nextNumbers(host::Session &s, std::size_t n) {
  std::vector<double> out(n);
  check(s.stream().fill(out.data(), n), "the stream ran out");
  return out;
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::vector<std::vector<double>> resultOf(const host::CallResult &r) {
  std::vector<std::vector<double>> out;
  for (const host::Array &a : r.outputs) {
    if (mxIsCell(a.get()))
      for (std::size_t i = 0; i < mxGetNumberOfElements(a.get()); ++i) out.push_back(host::values(mxGetCell(a.get(), i)));
    else
      out.push_back(host::values(a.get()));
  }
  return out;
}

void checkResult(const Call &c, const host::CallResult &r) {
  if (!c.wellFormed) return;
  const int N = c.N;
  const auto inside = [&](double t) { return t > 0 && (t < c.T || (c.closed && t <= c.T)); };
  if (c.nlhs < 2) {
    const mxArray *cells = r.outputs.at(0).get();
    check(mxIsCell(cells) && mxGetM(cells) == static_cast<std::size_t>(N) && mxGetN(cells) == 1, "an N x 1 cell");
    std::vector<std::vector<double>> trains;
    for (int i = 0; i < N; ++i) {
      const mxArray *t = mxGetCell(cells, static_cast<std::size_t>(i));
      const std::vector<double> x = host::values(t);
      check(x.empty() ? mxGetM(t) == 0 && mxGetN(t) == 0 : mxGetM(t) == 1, "a row, or 0 x 0");
      check(std::is_sorted(x.begin(), x.end()), "a sorted train");
      for (double e : x) check(inside(e), "an event outside the window");
      trains.push_back(x);
    }
    if (c.identical)
      for (const auto &x : trains) check(sameBits(x, trains[0]), "identical trains differ");
    return;
  }
  const std::vector<double> t = host::values(r.outputs.at(0).get()), k = host::values(r.outputs.at(1).get());
  check(t.size() == k.size() && mxGetN(r.outputs[0].get()) == 1 && mxGetN(r.outputs[1].get()) == 1, "two columns");
  for (std::size_t i = 0; i < t.size(); ++i) {
    check(k[i] >= 1 && k[i] <= N && k[i] == std::floor(k[i]), "a train number");
    check(inside(t[i]), "an event outside the window");
    if (i > 0) check(k[i] > k[i - 1] || (k[i] == k[i - 1] && t[i] >= t[i - 1]), "trains in order, each sorted");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int nlhs = in.PickValueInArray({1, 1, 2, 2, 0, 3});
  Call c = in.ConsumeIntegralInRange(0, 3) != 0 ? wellFormed(in) : anything(in);
  if (c.skip) return 0;
  c.nlhs = nlhs;
  std::vector<double> first;
  const int leading = in.ConsumeIntegralInRange(0, 3);
  for (int k = 0; k < leading; ++k) first.push_back(unitValue(in));
  const uint64_t seed = in.ConsumeIntegral<uint8_t>();
  host::FaultPlan plan;
  if (in.ConsumeIntegralInRange(0, 3) == 0) plan = {true, Fallible::Calloc, in.ConsumeIntegralInRange(1, 60), in.ConsumeBool()};

  std::vector<const mxArray *> raw;
  for (const host::Array &a : c.args) raw.push_back(a.get());
  host::Session s, again, caller;
  s.setStream(std::make_unique<LeadingStream>(first, seed));
  again.setStream(std::make_unique<LeadingStream>(first, seed));
  caller.setStream(std::make_unique<LeadingStream>(first, seed));
  s.setFaults(plan);
  const host::CallResult r = s.call(mexFunction, c.nlhs, raw);

  check(r.misuse.empty(), "misused the host: " + (r.misuse.empty() ? std::string() : r.misuse.front()));
  check(!r.argumentsChanged, "wrote into an argument");
  if (r.ok) {
    check(r.leftoverArrays == 0 && r.leftoverBlocks == 0, "left something behind");
    checkResult(c, r);
  } else if (r.source == host::ErrorSource::Module) {
    bool known = false;
    for (const Message &m : kKnown) known = known || support::errorOf(r) == shown(m);
    // The option reader's messages name what was given: known by their identifiers.
    for (const char *cause : {"unknownOption", "repeatedOption", "optionWithoutValue", "misplacedOption", "badOptionName"})
      known = known || r.identifier == std::string("tickgen_correlated:") + cause;
    check(known, "an unknown message: " + support::errorOf(r));
    if (isArgumentError(r.identifier)) check(r.randSizes.empty(), "drew numbers before refusing its arguments");
  }
  if (c.seeded && c.wellFormed)
    check(sameBits(nextNumbers(s, 3), nextNumbers(caller, 3)), "the caller's stream was not put back");
  if (r.ok && plan.nth == 0) {
    const host::CallResult r2 = again.call(mexFunction, c.nlhs, raw);
    check(r2.ok, "the same call failed the second time");
    const auto a = resultOf(r), b = resultOf(r2);
    check(a.size() == b.size(), "the same stream gave another ensemble");
    for (std::size_t i = 0; i < a.size(); ++i) check(sameBits(a[i], b[i]), "the same stream gave another ensemble");
  }
  return 0;
}

// libFuzzer harness: builds a tickgen call from the input bytes (argument
// count, each argument's class, shape and values, a method string, the
// host's random numbers and a host failure), runs it through the stand-in
// host with the module linked in, and checks the outcome against a model
// of the argument checks and the invariants of every result.
//
//   tickgen_fuzz [libFuzzer options] CORPUS_DIR...
//
// Any violated check aborts, so libFuzzer saves the input as a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../support.h"
#include "host.h"
#include "inputs.h"

namespace {

// Largest expected event count a run may ask for: keeps every input to
// milliseconds.  Inputs expecting more, but fewer than the 32-bit counts the
// module refuses, are skipped (the module may rightly allocate gigabytes).
constexpr double kMaxExpected = 1e5;

using namespace support::messages;
using namespace fuzz;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tickgen_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, const std::string &what) {
  if (!ok) fail(what);
}

// ---- The model of the checks ---------------------------------------------

enum class Method { Homogeneous, Approx, Transform, IntegFire };

struct Expected {
  const support::messages::Message *error = nullptr;  // the argument check that fails, if any
  bool viaChar = false;  // the method is a string object, converted by the host's "char" first
  Method method = Method::Homogeneous;
  std::size_t N = 0;
  double T = 0, dt = 0;
  const double *rate = nullptr;
};

bool realDoubleScalar(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

// The checks in the order the module makes them; the first failing one names
// the message.
Expected model(const std::vector<host::Array> &args) {
  Expected x;
  const std::size_t nrhs = args.size();
  if (nrhs < 2 || nrhs > 3) return x.error = &kNargs, x;
  const mxArray *a = args[0].get();
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || (mxGetM(a) != 1 && mxGetN(a) != 1))
    return x.error = &kFirst, x;
  x.N = mxGetNumberOfElements(a);
  x.rate = mxGetPr(a);
  if (x.N == 1) {
    if (nrhs > 2) return x.error = &kScalarThird, x;
    if (!realDoubleScalar(args[1].get())) return x.error = &kSecond, x;
    x.T = mxGetScalar(args[1].get());
    if (!(x.T > 0)) return x.error = &kTime, x;
    if (!std::isfinite(x.T)) return x.error = &kTimeFinite, x;
  } else {
    x.method = Method::Approx;
    if (nrhs == 3) {
      // A 1x1 string object is read as its text, as a char row would be;
      // any other string array names no method.
      const mxArray *c = args[2].get();
      std::vector<mxChar> chars;
      if (mxIsClass(c, "string")) {
        if (mxGetNumberOfElements(c) != 1) return x.error = &kThird, x;
        x.viaChar = true;
        const std::u16string text = host::texts(c).front();
        chars.assign(text.begin(), text.end());
      } else if (mxIsChar(c)) {
        const auto *data = static_cast<const mxChar *>(mxGetData(c));
        chars.assign(data, data + mxGetNumberOfElements(c));
      } else {
        return x.error = &kThird, x;
      }
      const std::size_t len = chars.size();
      if (len == 0 || len > 10) return x.error = &kThird, x;
      std::string text;
      for (std::size_t i = 0; i < len; ++i) {
        if (chars[i] > 0xFF) return x.error = &kUnreadable, x;
        text.push_back(static_cast<char>(chars[i]));
      }
      // Compared as a whole: a NUL inside the text matches no name.
      if (text == "approx")
        x.method = Method::Approx;
      else if (text == "transform")
        x.method = Method::Transform;
      else if (text == "integ&fire")
        x.method = Method::IntegFire;
      else
        return x.error = &kName, x;
    }
    if (!realDoubleScalar(args[1].get())) return x.error = &kSecond, x;
    x.dt = mxGetScalar(args[1].get());
    if (!(x.dt > 0)) return x.error = &kPeriod, x;
    if (!std::isfinite(x.dt)) return x.error = &kPeriodFinite, x;
    x.T = x.dt * static_cast<double>(x.N);
    if (!std::isfinite(x.T)) return x.error = &kTimeFinite, x;
  }
  for (std::size_t i = 0; i < x.N; ++i)
    if (!std::isfinite(x.rate[i])) return x.error = &kRateFinite, x;
  return x;
}

// The capacity the module sizes the store with (through single precision,
// or from the double-precision mean where a sample is beyond single range;
// for "approx" at most N), and the expected count in double precision,
// taken without overflow.
struct Load {
  double capacity;  // NaN or >= 2^31: refused
  double expected;
};

Load load(const Expected &x) {
  double sumSingle = 0, sumDouble = 0, sumScaled = 0;  // the last in units of 2^-64
  for (std::size_t i = 0; i < x.N; ++i) {
    const float s = static_cast<float>(x.rate[i]);
    sumSingle += s > 0.0f ? s : 0.0f;
    sumDouble += x.rate[i] > 0 ? x.rate[i] : 0.0;
    sumScaled += x.rate[i] > 0 ? std::ldexp(x.rate[i], -64) : 0.0;
  }
  const double n = static_cast<double>(x.N);
  const double meanSingle = sumSingle / n;
  const double meanDouble = std::isinf(sumDouble) ? std::ldexp(sumScaled / n, 64) : sumDouble / n;
  const double mean = std::isinf(meanSingle) ? meanDouble : meanSingle;
  const float y = static_cast<float>(std::ceil(mean * x.T));
  double capacity = static_cast<double>(100.0f >= y ? 100.0f : y);
  if (x.method == Method::Approx && !(capacity <= double(x.N))) capacity = double(x.N);
  return {capacity, meanDouble * x.T};
}

// ---- The oracle ------------------------------------------------------------

// Interpolated times ("transform", "integ&fire") lie in (0, T] and never
// decrease, also when a threshold is below the rounding of the running sum
// (a number from "rand" within about 1e-16 rate*dt of 1): the seeds that
// tests/fuzz/seeds.py writes reach that case.
void checkRescaled(const Expected &x, const std::vector<double> &t) {
  char what[160];
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double prev = i ? t[i - 1] : 0.0;
    std::snprintf(what, sizeof what, "event %zu at %.17g after %.17g, T %.17g", i, t[i], prev, x.T);
    check(t[i] <= x.T, std::string("after T: ") + what);
    check(i == 0 ? t[i] > 0 : t[i] >= prev, std::string("at or before 0, or out of order: ") + what);
  }
}

void checkTimes(const Expected &x, const std::vector<double> &t) {
  if (x.method == Method::Transform || x.method == Method::IntegFire) return checkRescaled(x, t);
  for (std::size_t i = 1; i < t.size(); ++i)
    check(t[i - 1] <= t[i], "times out of order at " + std::to_string(i));
  if (t.empty()) return;
  char range[128];
  std::snprintf(range, sizeof range, "first %.17g last %.17g T %.17g", t.front(), t.back(), x.T);
  switch (x.method) {
    case Method::Homogeneous:
      check(t.front() > 0 && t.back() < x.T, std::string("outside (0, T): ") + range);
      break;
    case Method::Approx: {
      check(t.size() <= x.N, "more events than bins");
      double start = 0;
      std::size_t i = 0, bin = 0;
      for (; bin < x.N && i < t.size(); ++bin, start += x.dt)
        if (t[i] == start) ++i;
      check(i == t.size(), std::string("an event off the bin starts: ") + range);
      break;
    }
    default: break;
  }
}

// Whether the call ended with the module's message m, identifier included.
bool endedWith(const host::CallResult &r, const support::messages::Message &m) {
  return !r.ok && r.source == host::ErrorSource::Module && support::errorOf(r) == shown(m);
}

// Whether the plan fails the call's first fallible host call: for a string
// method, the host's "char", which runs before any other.
bool failsFirstCall(const host::FaultPlan &plan) {
  return plan.nth == 1 && (plan.anyKind || plan.kind == host::Fallible::CallFunction);
}

void checkOutcome(const Expected &x, const host::CallResult &r, const host::FaultPlan &plan, bool gaveBad) {
  const bool faulted = plan.nth > 0;
  check(r.misuse.empty(), r.misuse.empty() ? "" : "host misuse: " + r.misuse.front());
  check(!r.argumentsChanged, "the module wrote into an argument");
  if (x.viaChar && failsFirstCall(plan)) {
    check(!r.ok && r.source == host::ErrorSource::Host && r.randSizes.empty(),
          "the failed char call did not end the call: '" + support::errorOf(r) + "'");
    return;
  }
  if (x.error) {
    check(endedWith(r, *x.error), "expected '" + shown(*x.error) + "', got '" + support::errorOf(r) + "'");
    check(r.randSizes.empty(), "drew numbers before an argument error");
    return;
  }
  if (x.N == 0) {  // no samples: 0x0 without drawing, unless its creation failed
    check(r.randSizes.empty(), "no samples, yet numbers drawn");
    if (!r.ok) return check(faulted && r.source == host::ErrorSource::Host, "no samples: '" + r.error + "'");
    check(r.outputs.size() == 1 && mxGetM(r.outputs[0].get()) == 0 && mxGetN(r.outputs[0].get()) == 0,
          "no samples: expected 0x0");
    return;
  }
  const Load l = load(x);
  const bool refused =
      !(l.capacity < 2147483648.0) || (x.method != Method::Approx && !(l.expected < 2147483648.0));
  if (refused) {
    check(endedWith(r, kTooLarge), "expected the too-large refusal, got '" + support::errorOf(r) + "'");
    return;
  }
  // A number outside (0, 1) handed to the module ends the call before any
  // further host call, but for "approx", where a failed growth may come
  // before the bin of that number is read.
  check(gaveBad || !endedWith(r, kRandRange), "refused the numbers of a stream inside (0, 1)");
  if (gaveBad) {
    check(endedWith(r, kRandRange) || (x.method == Method::Approx && faulted && !r.ok),
          "a number outside (0, 1) was handed over, yet the call ended with '" + support::errorOf(r) + "'");
    check(r.outputs.empty(), "an error with a result");
    return;
  }
  if (!r.ok) {
    check(faulted, "failed without a host failure: '" + r.error + "'");
    check(r.source == host::ErrorSource::Host || endedWith(r, kOutOfMemory),
          "unexpected error '" + support::errorOf(r) + "'");
    check(r.outputs.empty(), "an error with a result");
    return;
  }
  check(r.outputs.size() == 1, "one result expected");
  check(r.leftoverArrays == 0 && r.leftoverBlocks == 0, "left host memory behind");
  const mxArray *out = r.outputs[0].get();
  check(mxIsDouble(out) && !mxIsComplex(out) && !mxIsSparse(out), "the result is not a real double array");
  std::vector<double> t = host::values(out);
  if (t.empty()) {
    check(mxGetM(out) == 0 && mxGetN(out) == 0, "an empty result that is not 0x0");
  } else {
    check(mxGetM(out) == 1, "the result is not a row");
  }
  // Batches: approx draws N numbers once; the others draw the capacity,
  // then each growth, and never hold more events than they drew numbers.
  double drawn = 0;
  for (const auto &sz : r.randSizes) {
    check(sz.size() == 2 && sz[0] == 1 && sz[1] >= 100 - (x.method == Method::Approx ? 100 : 0),
          "odd rand size");
    drawn += sz[1];
  }
  check(!r.randSizes.empty(), "drew no numbers");
  if (x.method == Method::Approx)
    check(r.randSizes.size() == 1 && drawn == double(x.N), "approx drew other than N");
  else
    check(r.randSizes[0][1] == l.capacity, "first batch is not the capacity");
  if (!r.warnings.empty()) {  // the final shrink failed: full store, NaN tail
    check(faulted, "shrink warning without a host failure");
    check(support::warningsOf(r) == std::vector<std::string>{shown(kShrinkWarning)}, "unexpected warning");
    int Nout = -1, NoutMax = -1;
    check(std::sscanf(r.printed.c_str(), "Nout = %d; NoutMax = %d\n", &Nout, &NoutMax) == 2 &&
              r.printed == "Nout = " + std::to_string(Nout) + "; NoutMax = " + std::to_string(NoutMax) + "\n",
          "unexpected printed text '" + r.printed + "'");
    check(Nout > 0 && NoutMax >= Nout && t.size() == std::size_t(NoutMax), "the result is not NoutMax long");
    check(x.method == Method::Approx || double(NoutMax) == drawn, "NoutMax is not the numbers drawn");
    for (std::size_t i = std::size_t(Nout); i < t.size(); ++i) check(std::isnan(t[i]), "tail slot not NaN");
    t.resize(std::size_t(Nout));
  } else {
    check(r.printed.empty(), "printed without a failed shrink");
  }
  if (x.method != Method::Approx) check(double(t.size()) <= drawn, "more events than numbers drawn");
  checkTimes(x, t);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  // The host: its stream and its failure plan.
  host::Session session;
  const uint64_t seed = in.ConsumeIntegral<uint64_t>();
  const LeadingStream *leading = nullptr;
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    std::vector<double> first(in.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (double &u : first) u = unitValue(in);
    auto stream = std::make_unique<LeadingStream>(std::move(first), seed);
    leading = stream.get();
    session.setStream(std::move(stream));
  } else {
    session.seed(seed);
  }
  host::FaultPlan plan;
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    plan.anyKind = in.ConsumeBool();
    plan.kind = static_cast<host::Fallible>(in.ConsumeIntegralInRange(0, int(host::Fallible::Count) - 1));
    plan.nth = in.ConsumeIntegralInRange(1, 12);
    plan.persistent = in.ConsumeBool();
  }
  session.setFaults(plan);

  // The call.
  const int nlhs = in.ConsumeIntegralInRange(0, 2);
  const int nrhs = in.ConsumeIntegralInRange(0, 4);
  std::vector<host::Array> args;
  for (int i = 0; i < nrhs; ++i) args.push_back(makeArgument(in));
  // Drawn last: an input that ends before it draws 0 and keeps its char
  // arguments, so the inputs written for the draws above still read as written.
  asStrings(in.ConsumeIntegralInRange(0, 3), args);

  const Expected x = model(args);
  if (!x.error && x.N > 0) {  // keep each run short, without hiding the refusals
    const Load l = load(x);
    const double work = x.method == Method::Approx ? l.capacity : std::max(l.capacity, l.expected);
    if (work > kMaxExpected && work < 4294967296.0) return -1;
  }

  std::vector<const mxArray *> raw;
  for (const host::Array &a : args) raw.push_back(a.get());
  const std::size_t arraysBefore = host::liveArrayCount(), blocksBefore = host::liveBlockCount();
  host::CallResult r = session.call(mexFunction, nlhs, raw);
  checkOutcome(x, r, plan, leading && leading->gaveBad());
  if (std::getenv("TICKGEN_FUZZ_DESCRIBE")) {  // one line per input, to choose seeds by what they reach
    static const char *const methods[] = {"constant", "approx", "transform", "integ&fire"};
    std::fprintf(stderr, "outcome: %s | %s%s%s\n", x.error ? "arguments" : methods[int(x.method)],
                 r.ok ? (r.warnings.empty() ? "ok" : "ok, shrink failed") : r.error.c_str(),
                 plan.nth > 0 ? " | faulted" : "", r.ok && mxIsEmpty(r.outputs[0].get()) ? " | empty" : "");
  }

  std::size_t resultBlocks = 0;
  for (const host::Array &a : r.outputs) resultBlocks += mxGetPr(a.get()) ? 1 : 0;
  check(host::liveArrayCount() == arraysBefore + r.outputs.size(), "arrays alive after the call");
  check(host::liveBlockCount() == blocksBefore + resultBlocks, "blocks alive after the call");
  return 0;
}

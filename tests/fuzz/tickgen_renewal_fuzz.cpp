// libFuzzer harness for tickgen_renewal: builds a call from the input bytes
// (the rate and T or dt, name-value options with good and bad names and
// values, the host's random numbers and a host failure), runs it through
// the stand-in host with tickgen_renewal linked in, and checks the outcome
// against a model of its checks: tickgen's on the first two arguments (the
// tickgen module file, loaded from beside the program, gives them), then
// the options in order.  A call that runs returns a row in its window, in
// order, with the dead time between events; every number outside (0, 1)
// that the host hands over ends it; and the Poisson process (exponential
// law, no dead time) is tickgen's call from the same stream, bit for bit,
// with the stream left where tickgen leaves it.
//
//   tickgen_renewal_fuzz [libFuzzer options] CORPUS_DIR...
//
// Any violated check aborts, so libFuzzer saves the input as a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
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

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

namespace {

using namespace support::messages;
using namespace fuzz;

// Largest number of events and bins one input may expect: keeps every
// input to milliseconds (larger ones are skipped).
constexpr double kMaxWork = 2e5;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tickgen_renewal_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, const std::string &what) {
  if (!ok) fail(what);
}

std::vector<double> nextNumbers(host::Session &s, std::size_t n) {
  std::vector<double> out(n);
  check(s.stream().fill(out.data(), n), "the stream ran out");
  return out;
}

bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

host::MexEntry tickgenEntry() {
  static host::Module module = host::Module::besideProgram(TICKGEN_MODULE_FILE);
  return module.entry();
}

bool realDoubleScalar(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

// ---- Options -----------------------------------------------------------------

const char *const kNames[] = {"Interval", "CV", "DeadTime", "Start"};

host::Array optionName(FuzzedDataProvider &in) {
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return makeArgument(in);
    case 1:
      return host::string(in.PickValueInArray<const char *>(
          {"Law", "Dead", "cv ", "Starts", "interval\t", "deadtime_", "", "Seeds", "transform"}));
    case 2: {  // a valid name in a mixed case
      std::string n = kNames[in.ConsumeIntegralInRange(0, 3)];
      for (char &c : n) c = in.ConsumeBool() ? char(std::toupper(c)) : char(std::tolower(c));
      return host::string(n);
    }
    default: return host::string(kNames[in.ConsumeIntegralInRange(0, 3)]);
  }
}

// A value for the option just named: mostly a fitting one, sometimes a bad one.
host::Array optionValue(FuzzedDataProvider &in, const std::string &name) {
  if (in.ConsumeIntegralInRange(0, 7) == 0) return makeArgument(in);
  std::string n = name;
  for (char &c : n) c = char(std::tolower(c));
  if (n == "interval")
    return host::string(in.PickValueInArray<const char *>(
        {"gamma", "lognormal", "invgauss", "exponential", "Gamma", "LOGNORMAL", "normal", "gam", ""}));
  if (n == "start")
    return host::string(in.PickValueInArray<const char *>({"equilibrium", "event", "Event", "stationary", "ev"}));
  if (n == "cv") {
    if (in.ConsumeIntegralInRange(0, 3) == 0) return host::scalar(value(in));
    return host::scalar(in.PickValueInArray<double>({0.3, 1.0, 2.0, 0.001, 1000.0, 0.5, 1e-4, 1e4, 5.0}));
  }
  if (n == "deadtime") {
    if (in.ConsumeIntegralInRange(0, 3) == 0) return host::scalar(value(in));
    return host::scalar(in.PickValueInArray<double>({0.0, 1e-3, 0.01, 0.003, 0.05, -0.0, 0.2}));
  }
  return makeArgument(in);
}

// ---- The model of the checks --------------------------------------------------

// The text of a char row of 1 to 16 characters below 128 (or a 1x1 string
// object of one), in lower case; "" for anything else: the laws and starts
// compared.
std::string lowerText(const mxArray *a) {
  std::u16string t;
  if (mxIsClass(a, "string") && mxGetNumberOfElements(a) == 1)
    t = host::texts(a).front();
  else if (mxIsChar(a) && mxGetM(a) == 1)
    t.assign(static_cast<const mxChar *>(mxGetData(a)), static_cast<const mxChar *>(mxGetData(a)) + mxGetN(a));
  else
    return "";
  if (t.size() > 16) return "";
  std::string out;
  for (char16_t c : t) {
    if (c == 0 || c > 127) return "";
    out.push_back(char(std::tolower(int(c))));
  }
  return out;
}

// What the option reader reads of a name: false for no text (a number, a
// cell, ...); else the text, or "..." where it cannot be read (not one row,
// over 31 characters, a character beyond 8 bits or a NUL), with
// unprintable characters as '?'.
bool optionText(const mxArray *a, std::string &text) {
  const bool isString = mxIsClass(a, "string");
  if (!mxIsChar(a) && !isString) return false;
  std::u16string t;
  bool readable = true;
  if (isString) {
    readable = mxGetNumberOfElements(a) == 1;
    if (readable) t = host::texts(a).front();
  } else {
    readable = mxGetM(a) == 1;
    if (readable)
      t.assign(static_cast<const mxChar *>(mxGetData(a)), static_cast<const mxChar *>(mxGetData(a)) + mxGetN(a));
  }
  readable = readable && t.size() <= 31;
  for (char16_t c : t) readable = readable && c != 0 && c <= 0xFF;
  text.clear();
  if (!readable) return text = "...", true;
  for (char16_t c : t) text.push_back(std::isprint(int(c)) ? char(c) : '?');
  return true;
}

struct Plan {
  std::string error;  // the expected message, as support::errorOf shows it, if any
  bool poisson = false;
  double d = 0;
  bool event = false;
  bool scalar = false;  // a constant rate
  double end = 0;       // T, or N dt
};

Plan model(const std::vector<host::Array> &args, const host::CallResult &tickgenChecks) {
  Plan p;
  if (args.size() < 2) return p.error = shown(kRenewalInputs), p;
  if (!tickgenChecks.ok) {
    const std::string e = support::errorOf(tickgenChecks);
    if (e != shown(kTooLarge)) return p.error = e, p;  // a check of tickgen's; the capacity comes last
  }
  // The form of each pair, in order.
  const mxArray *values[4] = {nullptr, nullptr, nullptr, nullptr};
  for (std::size_t k = 2; k < args.size(); k += 2) {
    std::string text;
    if (!optionText(args[k].get(), text)) return p.error = renewalBadOptionName(int(k) + 1), p;
    std::string lower;
    for (char c : text) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    int which = -1;
    for (int j = 0; j < 4; ++j) {
      std::string n = kNames[j];
      for (char &c : n) c = char(std::tolower(c));
      if (lower == n && text != "...") which = j;
    }
    if (which < 0) return p.error = renewalUnknownOption(text), p;
    if (k + 1 >= args.size()) return p.error = renewalOptionWithoutValue(kNames[which]), p;
    if (values[which]) return p.error = renewalRepeatedOption(kNames[which]), p;
    values[which] = args[k + 1].get();
  }
  // The values, in a fixed order.
  std::string law = "gamma";
  double cv = 1;
  if (values[0]) {
    law = lowerText(values[0]);
    if (law != "gamma" && law != "lognormal" && law != "invgauss" && law != "exponential")
      return p.error = shown(kRenewalLaw), p;
  }
  if (values[1]) {
    cv = realDoubleScalar(values[1]) ? mxGetScalar(values[1]) : -1;
    if (!(cv >= 1e-3 && cv <= 1e3)) return p.error = shown(kRenewalCV), p;
  }
  if (values[2]) {
    p.d = realDoubleScalar(values[2]) ? mxGetScalar(values[2]) : -1;
    if (!(p.d >= 0) || !std::isfinite(p.d)) return p.error = shown(kRenewalDeadTime), p;
  }
  if (values[3]) {
    const std::string s = lowerText(values[3]);
    if (s != "equilibrium" && s != "event") return p.error = shown(kRenewalStart), p;
    p.event = s == "event";
  }
  if (law == "exponential" && cv != 1) return p.error = shown(kRenewalExponentialCV), p;
  const mxArray *rate = args[0].get();
  const std::size_t N = mxGetNumberOfElements(rate);
  for (std::size_t i = 0; i < N && p.d != 0; ++i)
    if (!(mxGetPr(rate)[i] * p.d < 1)) return p.error = shown(kRenewalDeadTooLong), p;
  for (std::size_t i = 0; i < N && p.d != 0; ++i) {
    const double r = mxGetPr(rate)[i];
    if (r > 0 && std::isinf(r / (1.0 - r * p.d))) return p.error = shown(kRenewalFreeRateLarge), p;
  }
  if (!tickgenChecks.ok) return p.error = shown(kTooLarge), p;
  p.poisson = (law == "exponential" || (law == "gamma" && cv == 1)) && p.d == 0;
  p.scalar = N == 1;
  p.end = p.scalar ? mxGetScalar(args[1].get()) : mxGetScalar(args[1].get()) * double(N);
  return p;
}

// tickgen's call for the first two arguments: its checks, and for the
// Poisson process its result.  A sampled rate is rescaled.
std::vector<const mxArray *> tickgenArgs(const std::vector<host::Array> &args, host::Array &method) {
  std::vector<const mxArray *> raw = {args[0].get(), args[1].get()};
  const mxArray *rate = args[0].get();
  if (!(mxIsDouble(rate) && mxGetNumberOfElements(rate) == 1)) {
    method = host::string("transform");
    raw.push_back(method.get());
  }
  return raw;
}

// Expected work: events and bins.
bool tooLong(const std::vector<host::Array> &args) {
  const mxArray *rate = args[0].get(), *second = args[1].get();
  if (!mxIsDouble(rate) || mxIsComplex(rate) || mxIsSparse(rate) || !realDoubleScalar(second)) return false;
  const std::size_t N = mxGetNumberOfElements(rate);
  double sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += mxGetPr(rate)[i] > 0 ? mxGetPr(rate)[i] : 0;
  const double T = N == 1 ? mxGetScalar(second) : mxGetScalar(second) * double(N);
  const double events = N ? sum / double(N) * T : 0;
  return (events > kMaxWork && events < 2.2e9) || double(N) > kMaxWork;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  const uint64_t seed = in.ConsumeIntegral<uint64_t>();
  std::unique_ptr<host::UniformStream> initial;
  bool anyBad = false;  // a leading number outside (0, 1): in the first batch, which every run checks
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    std::vector<double> first(in.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (double &u : first) {
      u = unitValue(in);
      anyBad = anyBad || !insideUnit(u);
    }
    initial = std::make_unique<LeadingStream>(std::move(first), seed);
  } else {
    initial = host::seededStream(seed);
  }
  host::FaultPlan plan;
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    plan.anyKind = in.ConsumeBool();
    plan.kind = static_cast<host::Fallible>(in.ConsumeIntegralInRange(0, int(host::Fallible::Count) - 1));
    plan.nth = in.ConsumeIntegralInRange(1, 40);
    plan.persistent = in.ConsumeBool();
  }

  // The call: the rate, T or dt, and up to five options (now and then one
  // argument short of a pair).
  std::vector<host::Array> args;
  const int count = in.ConsumeIntegralInRange(0, 12) == 0 ? in.ConsumeIntegralInRange(0, 1) : 2;
  if (count >= 1) {
    const int form = in.ConsumeIntegralInRange(0, 3);
    if (form == 0) {
      args.push_back(makeArgument(in));
    } else if (form == 1) {
      std::vector<double> r(in.ConsumeIntegralInRange<std::size_t>(2, 300));
      fill(in, r.data(), r.size());
      args.push_back(in.ConsumeBool() ? host::row(r) : host::column(r));
    } else {
      args.push_back(host::scalar(value(in)));
    }
  }
  if (count >= 2) args.push_back(in.ConsumeBool() ? makeArgument(in) : host::scalar(value(in)));
  if (count >= 2) {
    const int options = in.ConsumeIntegralInRange(0, 5);
    for (int k = 0; k < options; ++k) {
      args.push_back(optionName(in));
      const std::string name = lowerText(args.back().get());
      if (k + 1 == options && in.ConsumeIntegralInRange(0, 7) == 0) break;  // a name without its value
      args.push_back(optionValue(in, name));
    }
  }
  asStrings(in.ConsumeIntegralInRange(0, 3), args);
  if (args.size() >= 2 && tooLong(args)) return -1;

  // tickgen's checks (and its Poisson train) from the same stream.
  host::CallResult checks;
  std::vector<double> tickgenAfter;
  if (args.size() >= 2) {
    host::Session s;
    s.setStream(initial->clone());
    host::Array method;
    checks = s.call(tickgenEntry(), 1, tickgenArgs(args, method));
    if (!checks.ok && support::errorOf(checks) == shown(kRandRange)) checks.ok = true;  // ran: no check failed
    tickgenAfter = nextNumbers(s, 4);
  }
  const Plan p = model(args, checks);

  host::Session session;
  session.setStream(initial->clone());
  session.setFaults(plan);
  std::vector<const mxArray *> raw;
  for (const host::Array &a : args) raw.push_back(a.get());
  const std::size_t arraysBefore = host::liveArrayCount(), blocksBefore = host::liveBlockCount();
  host::CallResult r = session.call(mexFunction, 1, raw);
  const bool faulted = plan.nth > 0;
  const std::string got = support::errorOf(r);
  check(r.misuse.empty(), r.misuse.empty() ? "" : "host misuse: " + r.misuse.front());
  check(!r.argumentsChanged, "the module wrote into an argument");
  if (!r.ok) check(r.outputs.empty(), "an error with a result");

  if (!p.error.empty()) {
    if (!(faulted && !r.ok && r.source == host::ErrorSource::Host))
      check(!r.ok && got == p.error, "expected '" + p.error + "', got '" + got + "'");
    check(r.randSizes.empty(), "drew numbers before an argument error");
  } else if (!r.ok) {
    check(faulted || (anyBad && got == shown(kRandRange)), "failed without a cause: '" + got + "'");
    if (faulted)
      check(r.source == host::ErrorSource::Host || got == shown(kOutOfMemory) || got == shown(kRandRange),
            "unexpected error '" + got + "'");
  } else {
    check(!anyBad || r.randSizes.empty(), "a number outside (0, 1) was handed over, yet the call succeeded");
    check(r.leftoverArrays == 0 && r.leftoverBlocks == 0, "left host memory behind");
    const mxArray *out = r.outputs[0].get();
    std::vector<double> t = host::values(out);
    check(t.empty() ? mxGetM(out) == 0 && mxGetN(out) == 0 : mxGetM(out) == 1, "not a row or 0x0");
    if (!r.warnings.empty()) {  // a store that could not shrink is handed over whole, its tail NaN
      check(faulted && support::warningsOf(r) == std::vector<std::string>{shown(kShrinkWarning)},
            "an unexpected warning");
      t.erase(std::find_if(t.begin(), t.end(), [](double x) { return std::isnan(x); }), t.end());
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (!(t[i] > 0 && (p.scalar ? t[i] < p.end : t[i] <= p.end))) {
        fail("an event outside the window: " + std::to_string(i) + " of " + std::to_string(t.size()) + " at " +
             std::to_string(t[i]) + ", window end " + std::to_string(p.end));
      }
      if (i)
        check(t[i] >= t[i - 1] && t[i] - t[i - 1] >= p.d * (1 - 1e-9) - 4 * DBL_EPSILON * t[i],
              "order or dead time broken");
    }
    if (p.poisson && !faulted) {
      check(checks.ok && !checks.outputs.empty() && sameBits(host::values(checks.outputs[0].get()), t),
            "the Poisson process is not tickgen's");
      check(sameBits(nextNumbers(session, 4), tickgenAfter), "the stream is not where tickgen leaves it");
    }
  }
  if (std::getenv("TICKGEN_FUZZ_DESCRIBE"))
    std::fprintf(stderr, "outcome: %s%s\n", r.ok ? "ok" : got.c_str(), faulted ? " | faulted" : "");
  const std::size_t arrays = r.outputs.size(), blocks = r.outputs.empty() || !mxGetData(r.outputs[0].get()) ? 0 : 1;
  check(host::liveArrayCount() == arraysBefore + arrays, "arrays alive after the call");
  check(host::liveBlockCount() == blocksBefore + blocks, "blocks alive after the call");
  return 0;
}

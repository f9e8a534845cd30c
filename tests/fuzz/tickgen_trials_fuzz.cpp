// libFuzzer harness for tickgen_trials: builds a call from the input bytes
// (the output count, K, tickgen's arguments with a rate that may be a matrix
// of one column per trial, the 'Seeds' option with good and bad seeds, the
// host's random numbers and a host failure), runs it through the stand-in
// host with tickgen_trials linked in, and checks the outcome against a
// model of its own checks and against a loop of tickgen calls over the same
// trials: the tickgen module file, loaded from beside the program, from
// the same stream (after each trial's seed, with seeds).  The stream may
// begin with a number outside (0, 1), which must end the call in the same
// trial as the loop's.
//
//   tickgen_trials_fuzz [libFuzzer options] CORPUS_DIR...
//
// Any violated check aborts, so libFuzzer saves the input as a crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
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

using namespace support::messages;
using namespace fuzz;

// Largest number of events and bins the trials of one input may expect in
// all: keeps every input to milliseconds (larger ones are skipped, but for
// those the module refuses at once).
constexpr double kMaxWork = 2e5;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tickgen_trials_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, const std::string &what) {
  if (!ok) fail(what);
}

// The next n numbers of the session's stream, drawn from it.
std::vector<double> nextNumbers(host::Session &s, std::size_t n) {
  std::vector<double> out(n);
  check(s.stream().fill(out.data(), n), "the stream ran out");
  return out;
}

// Whether a and b hold the same numbers bit for bit (a stream may hold NaN).
bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

host::MexEntry tickgenEntry() {
  static host::Module module = host::Module::besideProgram(TICKGEN_MODULE_FILE);
  return module.entry();
}

// ---- Arguments -------------------------------------------------------------

// K: mostly a small count, sometimes any argument at all.
host::Array trialCount(FuzzedDataProvider &in) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return makeArgument(in);
    case 1:
      return host::scalar(in.PickValueInArray<double>({-1.0, 1.5, 2147483648.0, 2147483647.0, -0.0,
                                                       std::numeric_limits<double>::quiet_NaN(),
                                                       std::numeric_limits<double>::infinity()}));
    default: return host::scalar(double(in.ConsumeIntegralInRange(0, in.ConsumeBool() ? 40 : 6)));
  }
}

// A rate of `columns` columns of 2 to 60 samples.
host::Array rateMatrix(FuzzedDataProvider &in, std::size_t columns) {
  const std::size_t rows = in.ConsumeIntegralInRange<std::size_t>(2, 60);
  host::Array a(mxCreateDoubleMatrix(rows, columns, mxREAL));
  fill(in, mxGetPr(a.get()), rows * columns);
  return a;
}

// Seeds for K trials: mostly K good ones, sometimes one count off, a bad
// value among them, another class, or no array at all.
host::Array seedArgument(FuzzedDataProvider &in, std::size_t K) {
  const int form = in.ConsumeIntegralInRange(0, 9);
  if (form == 0) return makeArgument(in);
  std::size_t n = K;
  if (form == 1) n = K + 1;
  if (form == 2 && K > 0) n = K - 1;
  std::vector<double> s(n);
  for (double &x : s)
    x = in.ConsumeBool() ? double(in.ConsumeIntegral<uint32_t>())
                         : in.PickValueInArray({0.0, 1.0, 4294967295.0});
  if (form == 3 && n > 0)
    s[in.ConsumeIntegralInRange<std::size_t>(0, n - 1)] =
        in.PickValueInArray<double>({-1.0, 0.5, 4294967296.0, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()});
  if (form == 4) {  // the natural class of seeds
    host::Array a(mxCreateNumericMatrix(1, n, mxUINT32_CLASS, mxREAL));
    for (std::size_t i = 0; i < n; ++i) static_cast<uint32_t *>(mxGetData(a.get()))[i] = uint32_t(s[i]);
    return a;
  }
  if (form == 5) return host::Array(mxCreateLogicalMatrix(1, 1));  // 'PerTrial', false
  return in.ConsumeBool() ? host::row(s) : host::column(s);
}

host::Array optionName(FuzzedDataProvider &in) {
  return host::string(
      in.PickValueInArray<const char *>({"Seeds", "seeds", "SEEDS", "sEeDs", "Seed", "Seedss", "approx", "PerTrial",
                                         "pertrial", "Per", "Colour"}));
}

// Whether a names an option of tickgen_renewal, in any case, or comes near
// one as the option reader takes it (one the start of the other, the
// shorter of at least three characters: "inte"), which starts the options
// where the model, which leaves them out, would read tickgen's method.
bool namesRenewalOption(const mxArray *a) {
  std::u16string t;
  if (mxIsClass(a, "string") && mxGetNumberOfElements(a) == 1)
    t = host::texts(a).front();
  else if (mxIsChar(a) && mxGetM(a) == 1)
    t.assign(static_cast<const mxChar *>(mxGetData(a)), static_cast<const mxChar *>(mxGetData(a)) + mxGetN(a));
  std::string s;
  for (char16_t c : t) s.push_back(c < 128 ? char(std::tolower(int(c))) : '?');
  for (const std::string name : {"interval", "cv", "deadtime", "start"}) {
    const std::size_t shorter = std::min(name.size(), s.size());
    if (s == name || (shorter >= 3 && s.compare(0, shorter, name, 0, shorter) == 0)) return true;
  }
  return false;
}

// ---- The model of tickgen_trials' own checks --------------------------------

struct Plan {
  std::string error;  // the own check that fails, if any, as shown() shows it
  std::size_t K = 0;
  std::vector<const mxArray *> rest;  // tickgen's arguments, the rate first
  bool matrix = false;                // one rate column per trial (or, with perTrial, one rate each)
  bool perTrial = false;              // 'PerTrial', true: trial k is tickgen(rate(k), ...)
  bool warn = false;                  // a rate of K samples, no method, no 'PerTrial': the warning
  const mxArray *seeds = nullptr;
};

bool realDoubleScalar(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

bool realNumericScalar(const mxArray *a) {
  return mxIsNumeric(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

// Element k of a real numeric array as a double.
double numberAt(const mxArray *a, std::size_t k) {
  const void *p = mxGetData(a);
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return static_cast<const double *>(p)[k];
    case mxSINGLE_CLASS: return static_cast<const float *>(p)[k];
    case mxINT8_CLASS: return static_cast<const int8_t *>(p)[k];
    case mxUINT8_CLASS: return static_cast<const uint8_t *>(p)[k];
    case mxINT16_CLASS: return static_cast<const int16_t *>(p)[k];
    case mxUINT16_CLASS: return static_cast<const uint16_t *>(p)[k];
    case mxINT32_CLASS: return static_cast<const int32_t *>(p)[k];
    case mxUINT32_CLASS: return static_cast<const uint32_t *>(p)[k];
    case mxINT64_CLASS: return double(static_cast<const int64_t *>(p)[k]);
    case mxUINT64_CLASS: return double(static_cast<const uint64_t *>(p)[k]);
    default: return -1;
  }
}

bool isText(const mxArray *a) { return mxIsChar(a) || mxIsClass(a, "string"); }

// The text of a char row of at most 31 characters without a NUL, or of a
// 1x1 string object holding one, as the option reader reads it.
bool optionText(const mxArray *a, std::string *text) {
  host::Array converted;
  if (mxIsClass(a, "string")) {
    if (mxGetNumberOfElements(a) != 1) return false;
    const std::u16string t = host::texts(a).front();
    converted = host::Array(mxCreateNumericMatrix(1, t.size(), mxCHAR_CLASS, mxREAL));
    auto *c = static_cast<mxChar *>(mxGetData(converted.get()));
    for (std::size_t i = 0; i < t.size(); ++i) c[i] = t[i];
    a = converted.get();
  }
  char buf[32];
  if (!mxIsChar(a) || mxGetM(a) != 1 || mxGetN(a) > 31 || mxGetString(a, buf, sizeof buf) != 0) return false;
  if (std::strlen(buf) != mxGetN(a)) return false;
  *text = buf;
  return true;
}

std::string lower(std::string t) {
  for (char &c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

const char *const kOptionNames[] = {"Seeds", "PerTrial"};

// The documented name of the option `text` names, in any case, or "".
std::string optionNamed(const std::string &text) {
  for (const char *n : kOptionNames)
    if (lower(text) == lower(n)) return n;
  return "";
}

bool nearAnOption(const mxArray *a) {
  std::string t;
  if (!optionText(a, &t)) return false;
  for (const char *n : kOptionNames) {
    const std::string o = lower(n), l = lower(t);
    const std::size_t shorter = std::min(o.size(), l.size());
    if (l == o || (shorter >= 3 && l.compare(0, shorter, o, 0, shorter) == 0)) return true;
  }
  return false;
}

std::string shownText(const mxArray *a) {
  std::string t;
  if (!optionText(a, &t)) return "...";
  for (char &c : t)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  return t;
}

std::string misplacedOrUnknown(const mxArray *a) {
  std::string t;
  const std::string name = optionText(a, &t) ? optionNamed(t) : "";
  return name.empty() ? support::messages::unknownOption(shownText(a)) : support::messages::misplacedOption(name);
}

Plan model(int nlhs, const std::vector<host::Array> &args) {
  using namespace support::messages;
  Plan p;
  if (nlhs > 2) return p.error = shown(kTrialsOutputs), p;
  if (args.size() < 3) return p.error = shown(kTrialsInputs), p;
  const mxArray *a = args[0].get();
  const double K = realNumericScalar(a) ? mxGetScalar(a) : -1;
  if (!(K >= 0 && K < 2147483648.0) || K != std::floor(K)) return p.error = shown(kTrialCount), p;
  p.K = std::size_t(K);
  std::vector<const mxArray *> rest;
  for (std::size_t i = 1; i < args.size(); ++i) rest.push_back(args[i].get());
  // Where the options begin, and their pairs.
  std::size_t first = rest.size();
  for (std::size_t q = 1; q < rest.size(); ++q)
    if (isText(rest[q]) && (q >= 3 || nearAnOption(rest[q]))) {
      first = q;
      break;
    }
  if (first < 2 && first < rest.size()) return p.error = misplacedOrUnknown(rest[first]), p;
  const mxArray *values[2] = {nullptr, nullptr};
  for (std::size_t i = first; i < rest.size(); i += 2) {
    std::string t;
    if (!optionText(rest[i], &t)) {
      if (isText(rest[i])) return p.error = unknownOption("..."), p;
      return p.error = badOptionName(int(i) + 2), p;
    }
    if (t == "approx" || t == "transform" || t == "integ&fire") return p.error = misplacedOrUnknown(rest[first]), p;
    const std::string name = optionNamed(t);
    if (name.empty()) return p.error = unknownOption(shownText(rest[i])), p;
    if (i + 1 >= rest.size()) return p.error = optionWithoutValue(name), p;
    const mxArray *&slot = values[name == "Seeds" ? 0 : 1];
    if (slot) return p.error = repeatedOption(name), p;
    slot = rest[i + 1];
  }
  if (values[0]) {
    p.seeds = values[0];
    bool ok = mxIsNumeric(p.seeds) && !mxIsComplex(p.seeds) && !mxIsSparse(p.seeds) &&
              mxGetNumberOfElements(p.seeds) == p.K;
    for (std::size_t k = 0; ok && k < p.K; ++k) {
      const double s = numberAt(p.seeds, k);
      ok = s >= 0 && s < 4294967296.0 && s == std::floor(s);
    }
    if (!ok) return p.error = shown(kSeeds), p;
  }
  if (values[1]) {
    const mxArray *v = values[1];
    if ((!mxIsNumeric(v) && !mxIsLogical(v)) || mxIsComplex(v) || mxGetNumberOfElements(v) != 1 ||
        !(mxGetScalar(v) == 0 || mxGetScalar(v) == 1))
      return p.error = shown(kBadPerTrial), p;
    p.perTrial = mxGetScalar(v) != 0;
  }
  const mxArray *rate = rest[0];
  if (p.perTrial) {
    if (mxGetNumberOfElements(rate) != p.K || (mxGetM(rate) != 1 && mxGetN(rate) != 1))
      return p.error = shown(kPerTrialRates), p;
    p.matrix = p.K >= 2;
  } else {
    p.matrix =
        mxIsDouble(rate) && !mxIsComplex(rate) && !mxIsSparse(rate) && mxGetM(rate) >= 2 && mxGetN(rate) >= 2;
    if (p.matrix && mxGetN(rate) != p.K) return p.error = shown(kRateColumns), p;
  }
  p.rest.assign(rest.begin(), rest.begin() + long(first));
  p.warn = !values[1] && !p.matrix && p.K >= 2 && first == 2 && mxGetNumberOfElements(rate) == p.K &&
           (mxGetM(rate) == 1 || mxGetN(rate) == 1);
  return p;
}

// Whether the call, or the loop that checks it, may take long: the trials
// the loop runs (up to the first whose samples are not finite, which ends
// it) expect more than kMaxWork events and bins in all, capacities
// included, leaving out trials the module refuses before any work (2^31,
// with a margin for the single-precision capacity's rounding).  A shared
// rate that is refused ends the loop at its first call.  "approx" is never
// refused: it holds at most one event per sample.
bool tooLong(const Plan &p) {
  const mxArray *rate = p.rest[0];
  if (!mxIsDouble(rate) || mxIsComplex(rate) || mxIsSparse(rate) || p.rest.size() < 2 ||
      !realDoubleScalar(p.rest[1]))
    return false;
  const std::size_t columns = p.matrix ? p.K : 1,
                    N = p.perTrial && p.matrix ? 1 : p.matrix ? mxGetM(rate) : mxGetNumberOfElements(rate);
  // Without trials the loop still makes one call, for tickgen's checks.
  const double second = mxGetScalar(p.rest[1]), repeat = p.matrix ? 1.0 : double(p.K ? p.K : 1);
  // The method: "approx" unless a third argument names another (a name
  // that is none ends the call at its checks).
  bool approx = N > 1;
  if (approx && p.rest.size() > 2) {
    const mxArray *m = p.rest[2];
    std::u16string text;
    if (mxIsClass(m, "string") && mxGetNumberOfElements(m) == 1)
      text = host::texts(m).front();
    else if (mxIsChar(m))
      text.assign(static_cast<const mxChar *>(mxGetData(m)),
                  static_cast<const mxChar *>(mxGetData(m)) + mxGetNumberOfElements(m));
    approx = text == u"approx";
  }
  double total = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    double sum = 0;
    bool finite = true;
    for (std::size_t i = 0; i < N; ++i) {
      const double r = mxGetPr(rate)[c * N + i];
      finite = finite && std::isfinite(r);
      sum += r > 0 ? r : 0;
    }
    if (!finite) break;
    double expected = sum * second;  // rate * T, or the samples' sum * dt
    if (approx)
      expected = std::min(expected, double(N));
    else if (!(expected < 2.2e9))
      continue;  // refused
    total += repeat * (expected + double(N) + 100);
  }
  return total > kMaxWork;
}

// ---- The loop the call must match --------------------------------------------

struct Loop {
  std::string error;  // the error of the loop's first failing call, as errorOf() shows it
  std::vector<std::vector<double>> trains;
  std::vector<bool> empty0x0;
  std::vector<double> after;  // the stream's next numbers after the loop
};

bool isCheckMessage(const std::string &e) {
  for (const Message &m : {kNargs, kFirst, kTooManySamples, kScalarThird, kSecond, kTime, kTimeFinite, kThird,
                           kUnreadable, kName, kPeriod, kPeriodFinite, kRateFinite})
    if (e == shown(m)) return true;
  return false;
}

// The loop of tickgen calls over the trials (at least one call, for
// tickgen's checks, when there is no trial).  Argument errors of any trial
// come before capacity refusals, as tickgen_trials checks every trial
// before it plans any.
Loop runLoop(const Plan &p, const host::UniformStream &initial) {
  Loop loop;
  host::Session s;
  s.setStream(initial.clone());
  std::string refusal, outside;
  for (std::size_t k = 0; k < (p.K ? p.K : 1); ++k) {
    if (p.seeds && p.K) s.seed(uint64_t(numberAt(p.seeds, k)));
    // Trial k's arguments: column k of a rate matrix, else the call's own.
    std::vector<const mxArray *> raw = p.rest;
    host::Array column;
    if (p.perTrial && p.matrix) {
      if (mxIsDouble(p.rest[0]) && !mxIsComplex(p.rest[0]) && !mxIsSparse(p.rest[0])) {
        column = host::scalar(mxGetPr(p.rest[0])[k]);
        raw[0] = column.get();
      }
    } else if (p.matrix) {
      const double *x = mxGetPr(p.rest[0]) + k * mxGetM(p.rest[0]);
      column = host::column(std::vector<double>(x, x + mxGetM(p.rest[0])));
      raw[0] = column.get();
    }
    host::CallResult r = s.call(tickgenEntry(), 1, raw);
    if (!r.ok) {
      const std::string e = support::errorOf(r);
      check(r.source == host::ErrorSource::Module, "the loop failed in the host: " + e);
      if (isCheckMessage(e)) return loop.error = e, loop;
      if (e == shown(kRandRange)) {
        // A number outside (0, 1) in this trial's batches ends the call in
        // it, unless another column is refused, which ends it before any
        // work.  The one call of no trial checks the arguments alone.
        if (p.K && outside.empty()) outside = e;
        if (!p.matrix || !p.K) break;
        continue;
      }
      check(e == shown(kTooLarge), "the loop failed with " + e);
      if (!p.matrix) return loop.error = e, loop;  // every trial shares the refusal
      if (refusal.empty()) refusal = e;
      continue;
    }
    if (!p.K) break;
    loop.trains.push_back(host::values(r.outputs[0].get()));
    loop.empty0x0.push_back(mxGetM(r.outputs[0].get()) == 0 && mxGetN(r.outputs[0].get()) == 0);
  }
  loop.error = refusal.empty() ? outside : refusal;
  if (!p.K) s.setStream(initial.clone());  // no trial draws: the stream stays as it was
  loop.after = nextNumbers(s, 4);
  return loop;
}

// Whether any argument is a MATLAB string object: a method given as one
// is converted by the host's "char" during tickgen's checks.
bool anyString(const std::vector<host::Array> &args) {
  for (const host::Array &a : args)
    if (mxIsClass(a.get(), "string")) return true;
  return false;
}

void checkOutcome(const Plan &p, const Loop &loop, int nlhs, const host::CallResult &r, bool faulted,
                  bool strings) {
  check(r.misuse.empty(), r.misuse.empty() ? "" : "host misuse: " + r.misuse.front());
  check(!r.argumentsChanged, "the module wrote into an argument");
  if (!r.ok) check(r.outputs.empty(), "an error with a result");
  const std::string expected = p.error.empty() ? loop.error : p.error;
  const std::string got = support::errorOf(r);
  if (expected == shown(kRandRange)) {
    // Numbers were drawn up to the trial that got the number outside (0, 1);
    // a host failure in an earlier trial, or one in its own growth before
    // "approx" reads the bin of that number, may come first.
    check(!r.ok, "a number outside (0, 1) was handed over, yet the call succeeded");
    check(got == expected || (faulted && (r.source == host::ErrorSource::Host || got == shown(kOutOfMemory))),
          "expected '" + expected + "', got '" + got + "'");
    return;
  }
  if (!expected.empty()) {
    if (faulted && !r.ok && r.source == host::ErrorSource::Host) return;  // a failure before the refusal
    check(!r.ok && r.source == host::ErrorSource::Module && got == expected,
          "expected '" + expected + "', got '" + got + "'");
    check(r.randSizes.empty(), "drew numbers before an argument error");
    check(strings || r.calls(host::Fallible::CallFunction) == 0, "called the host before an argument error");
    return;
  }
  if (!r.ok) {
    check(faulted, "failed without a host failure: '" + got + "'");
    check(r.source == host::ErrorSource::Host || got == shown(kOutOfMemory), "unexpected error '" + got + "'");
    return;
  }
  check(r.leftoverArrays == 0 && r.leftoverBlocks == 0, "left host memory behind");
  check(r.printed.empty(), "printed");
  check(support::warningsOf(r) ==
            (p.warn ? std::vector<std::string>{shown(kAmbiguousRate)} : std::vector<std::string>{}),
        "warned otherwise than the model says");
  check(r.outputs.size() == std::size_t(nlhs == 2 ? 2 : 1), "wrong number of results");
  if (nlhs == 2) {
    std::vector<double> t, k;
    for (std::size_t i = 0; i < loop.trains.size(); ++i) {
      t.insert(t.end(), loop.trains[i].begin(), loop.trains[i].end());
      k.insert(k.end(), loop.trains[i].size(), double(i + 1));
    }
    for (const host::Array &out : r.outputs)
      check(mxIsDouble(out.get()) && mxGetM(out.get()) == t.size() && mxGetN(out.get()) == 1,
            "not an n x 1 column");
    check(host::values(r.outputs[0].get()) == t, "the flat times are not the loop's");
    check(host::values(r.outputs[1].get()) == k, "the trial numbers are not the loop's");
    return;
  }
  const mxArray *cells = r.outputs[0].get();
  check(mxIsCell(cells) && mxGetM(cells) == p.K && mxGetN(cells) == 1, "not a K x 1 cell");
  for (std::size_t i = 0; i < p.K; ++i) {
    const mxArray *c = mxGetCell(cells, i);
    check(c && host::values(c) == loop.trains[i], "trial " + std::to_string(i) + " is not the loop's call");
    check(loop.empty0x0[i] ? mxGetM(c) == 0 && mxGetN(c) == 0 : mxGetM(c) == 1, "a train of the wrong shape");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  FuzzedDataProvider in(data, size);

  // The host: its stream and its failure plan.
  const uint64_t seed = in.ConsumeIntegral<uint64_t>();
  std::unique_ptr<host::UniformStream> initial;
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    std::vector<double> first(in.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (double &u : first) u = unitValue(in);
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

  // The call: K, a rate (often a matrix of one column per trial), up to two
  // more of tickgen's arguments (often a period and a method name), and
  // sometimes the option.
  const int nlhs = in.ConsumeIntegralInRange(0, 3);
  std::vector<host::Array> args;
  const int count = in.ConsumeIntegralInRange(0, 12) == 0 ? in.ConsumeIntegralInRange(0, 2) : 3;
  if (count >= 1) args.push_back(trialCount(in));
  const std::size_t K = args.empty() || !realDoubleScalar(args[0].get()) ? 0
                        : std::fabs(mxGetScalar(args[0].get())) <= 40
                            ? std::size_t(std::fabs(mxGetScalar(args[0].get())))
                            : 0;
  if (count >= 2) {
    const int form = in.ConsumeIntegralInRange(0, 3);
    args.push_back(form == 0   ? makeArgument(in)
                   : form == 1 ? rateMatrix(in, K + (in.ConsumeBool() ? 0 : 1))
                   : form == 2 ? host::scalar(value(in))
                               : rateMatrix(in, 1));
  }
  if (count >= 3) {
    args.push_back(in.ConsumeBool() ? makeArgument(in) : host::scalar(value(in)));
    if (in.ConsumeBool())
      args.push_back(in.ConsumeBool() ? makeArgument(in)
                                      : host::string(in.PickValueInArray<const char *>(
                                            {"approx", "transform", "integ&fire"})));
    if (in.ConsumeIntegralInRange(0, 2) == 0) {
      args.push_back(optionName(in));
      args.push_back(seedArgument(in, K));
    }
  }
  // Drawn last: an input that ends before it draws 0 and keeps its char
  // arguments, so the inputs written for the draws above still read as written.
  asStrings(in.ConsumeIntegralInRange(0, 3), args);

  // Renewal options make the trials calls of tickgen_renewal, whose own
  // harness checks them: an input that happens to name one, or to come near
  // one, in the place of T or after it (where the option reader looks), is
  // skipped.
  for (std::size_t i = 2; i < args.size(); ++i)
    if (namesRenewalOption(args[i].get())) return -1;
  const Plan p = model(nlhs, args);
  Loop loop;
  if (p.error.empty()) {
    if (tooLong(p)) return -1;
    loop = runLoop(p, *initial);
  }

  host::Session session;
  session.setStream(initial->clone());
  session.setFaults(plan);
  std::vector<const mxArray *> raw;
  for (const host::Array &a : args) raw.push_back(a.get());
  const std::size_t arraysBefore = host::liveArrayCount(), blocksBefore = host::liveBlockCount();
  host::CallResult r = session.call(mexFunction, nlhs, raw);
  checkOutcome(p, loop, nlhs, r, plan.nth > 0, anyString(args));
  // The stream goes on where the loop left it; with seeds, where the caller
  // had it, whatever the outcome.
  const std::vector<double> next = nextNumbers(session, 4);
  if (p.seeds && p.error.empty()) {
    host::Session callers;
    callers.setStream(initial->clone());
    check(sameBits(next, nextNumbers(callers, 4)), "the caller's stream was not put back");
  } else if (r.ok && p.error.empty() && loop.error.empty()) {
    check(sameBits(next, loop.after), "the stream is not where the loop leaves it");
  }
  if (std::getenv("TICKGEN_FUZZ_DESCRIBE"))
    std::fprintf(stderr, "outcome: K %zu%s%s | %s%s\n", p.K, p.matrix ? " matrix" : "",
                 p.seeds ? " seeded" : "", r.ok ? "ok" : support::errorOf(r).c_str(), plan.nth > 0 ? " | faulted" : "");

  std::size_t arrays = 0, blocks = 0;
  for (const host::Array &a : r.outputs) {
    arrays += 1;
    blocks += mxGetData(a.get()) ? 1 : 0;
    if (mxIsCell(a.get()))
      for (std::size_t i = 0; i < mxGetNumberOfElements(a.get()); ++i) {
        arrays += 1;
        blocks += mxGetData(mxGetCell(a.get(), i)) ? 1 : 0;
      }
  }
  check(host::liveArrayCount() == arraysBefore + arrays, "arrays alive after the call");
  check(host::liveBlockCount() == blocksBefore + blocks, "blocks alive after the call");
  return 0;
}

// The oracle: the argument checks in their documented order, the windows of
// the methods, and which errors a call may end with.
#include "oracle.h"

#include <cmath>
#include <cstring>
#include <regex>

namespace {

namespace msg {
// Texts without the module's prefix, which moduleMessage or expectedMessage puts in front. judge
// compares them whole, so one letter changed here or in the module turns a correct refusal into a
// fault.
const char* const nargs = "Requires two or three input arguments.";
const char* const first = "The first argument must be a real, double-precision scalar or vector.";
const char* const many = "The rate has too many samples.";
const char* const scalar3 = "Exactly two input arguments required if 'rate' is a scalar.";
const char* const methodString = "The third argument argument must be a valid method string.";
const char* const methodType = "Invalid method type.";
const char* const second = "The second argument must be a real, double-precision scalar.";
const char* const tPositive = "The simulation time must be greater than zero.";
const char* const tFinite = "The simulation time must be finite.";
const char* const dtPositive = "The rate function sampling period must be greater than zero.";
const char* const dtFinite = "The rate function sampling period must be finite.";
const char* const rateFinite = "The rate must be finite.";
const char* const tooLarge = "The expected number of events is too large.";
const char* const outOfMemory = "Out of Memory";
const char* const randArray = "The host function rand must return a real double array of the requested size.";
const char* const randValues = "The host function rand must return numbers in the open interval (0, 1).";
}  // namespace msg

// Octave's own messages when a block or an array cannot be had.
const char* const kIndexOutOfMemory = "out of memory or dimension too large for Octave's index type";
// Carries the prefix itself, so it is matched without moduleMessage. It is a pattern because the
// byte count differs from call to call.
const std::regex kAllocationFailed("tickgen: failed to allocate [0-9]+ bytes of memory");
// Octave's message when a call asks for more results than tickgen gives.
const char* const kSecondOutput = "element number 2 undefined in return list";

// Says nothing of the shape; predict tests rows and columns beside it.
bool realDouble(const Value& v) { return v.cls == Class::Double && !v.complex && !v.sparse; }

// Unlike realDouble this lets a sparse 1x1 value through, so a sparse T or dt counts as valid.
bool realDoubleScalar(const Value& v) { return v.cls == Class::Double && !v.complex && v.count() == 1; }

bool allFinite(const Value& v) {
  for (double x : v.pattern)
    if (!std::isfinite(x)) return false;
  return true;
}

// Mean of the positive samples' sum over all N, in long double, where no
// sum of doubles overflows.
long double meanPositive(const Value& v) {
  long double sum = 0;
  for (double x : v.pattern)
    if (x > 0) sum += x;
  // Samples that are not positive add nothing but still count in the divisor: 3, -1, 0, 5 give 8 /
  // 4 = 2, and T = 10 then makes 20 expected events. An empty pattern would divide zero by zero,
  // so the caller must rule it out first.
  return sum / static_cast<long double>(v.pattern.size());
}

bool isMemoryError(const std::string& m) {
  return m == kIndexOutOfMemory || std::regex_match(m, kAllocationFailed) ||
         m == moduleMessage(msg::outOfMemory);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Words for the bounds that checkResult tests; the two switches must change together.
std::string describeWindow(Method m) {
  switch (m) {
    case Method::Homogeneous: return "(0, T)";
    case Method::Approx: return "[0, T)";
    default: return "(0, T]";
  }
}

// Seventeen significant digits tell any two doubles apart, so a time just past T does not print as
// T itself.
std::string number17(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// Empty when the returned value is a valid result of the call.
std::string checkResult(const Prediction& p, const RandInUse& rand, const Outcome& o) {
  if (o.cls != "double" || !o.real || o.sparse)
    return "result is not a real full double array (" + o.cls + ")";
  if (o.dims != 2) return "result has " + std::to_string(o.dims) + " dimensions";
  // 0x0 is the one empty form accepted; a 1x0 result fails the next test.
  const bool empty0 = o.rows == 0 && o.columns == 0;
  if (!empty0 && !(o.rows == 1 && o.columns >= 1))
    return "result is " + std::to_string(o.rows) + "x" + std::to_string(o.columns) + ", not a row or 0x0";
  // No events is a valid outcome however many were expected, so there is no lower bound on the
  // count. The checks below can then rely on at least one column.
  if (empty0) return "";
  if (p.samples == 0) return "a rate with no samples gave events";
  if (o.nans > 0) return std::to_string(o.nans) + " NaN times in the result";
  if (!o.sorted) return "times are not in non-decreasing order";
  // The ends differ by method: a time equal to T passes for transform and integ&fire only, and a
  // time of 0 for approx only.
  bool inside = false;
  switch (p.method) {
    case Method::Homogeneous: inside = o.lo > 0 && o.hi < p.T; break;
    case Method::Approx: inside = o.lo >= 0 && o.hi < p.T; break;
    default: inside = o.lo > 0 && o.hi <= p.T; break;
  }
  if (!inside)
    return "times from " + number17(o.lo) + " to " + number17(o.hi) + " leave the window " +
           describeWindow(p.method) + " with T = " + number17(p.T);
  const long double n = static_cast<long double>(o.columns);
  // approx gives at most one event per sample, whatever rand returns, so this bound holds for fake
  // rands too.
  if (p.method == Method::Approx && o.columns > p.samples) return "more events than bins";
  // With the built-in rand a count beyond twice the expected one (plus 100)
  // is beyond any chance: a runaway.
  if (rand.fake == nullptr && n > 2 * p.expected + 100)
    return std::to_string(o.columns) + " events where about " + number17(static_cast<double>(p.expected)) +
           " are expected";
  // The bound above still lets 100 events pass when none is expected; here a single one is a
  // fault. Fake rands are exempt from both, since their numbers need not follow chance.
  if (rand.fake == nullptr && p.expected == 0) return "events from a rate that is nowhere positive";
  return "";
}

}  // namespace

std::string moduleMessage(const std::string& bare) { return "tickgen: " + bare; }

// These names also go into replay commands and work folder names, so parseModule must keep
// accepting them.
const char* moduleName(Module m) {
  switch (m) {
    case Module::Renewal: return "tickgen_renewal";
    case Module::Correlated: return "tickgen_correlated";
    default: return "tickgen";
  }
}

std::string expectedMessage(const Prediction& p) { return std::string(moduleName(p.module)) + ": " + p.error; }

// Stops at the first check that fails, so the order of the checks decides which message is due
// when several arguments are wrong.
Prediction predict(const Call& call) {
  Prediction p;
  const auto& a = call.args;
  const int nargs = static_cast<int>(a.size());
  // Returns the prediction as filled so far. A late failure thus keeps the sample count, which
  // judge needs to excuse a memory error.
  auto fail = [&p](const char* m) {
    p.error = m;
    return p;
  };
  if (nargs < 2 || nargs > 3) return fail(msg::nargs);
  const Value& rate = a[0];
  // One dimension must be exactly 1, so 0x0 is refused here while 1x0 goes on as a rate with no
  // samples.
  if (!realDouble(rate) || (rate.rows() != 1 && rate.columns() != 1)) return fail(msg::first);
  p.samples = rate.count();
  if (p.samples > 2147483647) return fail(msg::many);

  const Value& second = a[1];
  if (p.samples == 1) {
    if (nargs > 2) return fail(msg::scalar3);
    if (!realDoubleScalar(second)) return fail(msg::second);
    p.method = Method::Homogeneous;
    p.T = second.pattern[0];
    // Written as a negation so that NaN fails here as well; only positive infinity is left for the
    // next check.
    if (!(p.T > 0)) return fail(msg::tPositive);
    if (!std::isfinite(p.T)) return fail(msg::tFinite);
  } else {
    p.method = Method::Approx;
    if (nargs == 3) {
      const Value& m = a[2];
      if (m.cls != Class::Char || m.count() == 0 || m.count() > 10) return fail(msg::methodString);
      // Read in storage order; a NUL ends the C text, and the whole text must match.
      const std::string name = m.chars;
      if (std::strlen(name.c_str()) != name.size()) return fail(msg::methodType);
      if (name == "approx")
        p.method = Method::Approx;
      else if (name == "transform")
        p.method = Method::Transform;
      else if (name == "integ&fire")
        p.method = Method::IntegFire;
      else
        return fail(msg::methodType);
    }
    // Comes after the method string, although it is the earlier argument: when both are wrong, the
    // method's message is due.
    if (!realDoubleScalar(second)) return fail(msg::second);
    const double dt = second.pattern[0];
    if (!(dt > 0)) return fail(msg::dtPositive);
    if (!std::isfinite(dt)) return fail(msg::dtFinite);
    // A finite dt can still overflow here: 1e308 times 100 samples is infinite.
    p.T = dt * static_cast<double>(p.samples);
    if (!std::isfinite(p.T)) return fail(msg::tFinite);
  }
  // The sample values are looked at last, so a NaN in the rate goes unreported while another
  // argument is wrong.
  if (!allFinite(rate)) return fail(msg::rateFinite);
  if (p.samples > 0) p.expected = meanPositive(rate) * static_cast<long double>(p.T);
  return p;
}

// Counts 8-byte doubles: the rate plus two arrays, sized by the samples for approx and otherwise
// by the expected events, taken as at least 100. A million samples with approx need 8 * 3 million
// = 24 MB; 1000 samples with transform and 50 expected events need 8 * 1200 = 9600 bytes.
long double neededBytes(const Prediction& p) {
  const long double N = static_cast<long double>(p.samples);
  const long double events = p.expected > 100 ? p.expected : 100;
  const long double batchAndStore = p.method == Method::Approx ? 2 * N : 2 * events;
  return 8 * (N + batchAndStore);
}

// The first part of the verdict is the fault, empty when the outcome is allowed; the second is the
// kind under which finishPart tallies the call.
Verdict judge(const Call& call, const Prediction& p, const RandInUse& rand, const Outcome& o,
              double addressLimit) {
  if (p.module != Module::Tickgen) return judgeFamily(call, p, rand, o, addressLimit);
  if (o.kind == Outcome::Missing) return {"no outcome reported", "missing"};
  // A memory error may replace the due message only for big rates: under the default 4096 MiB that
  // means 178956971 samples or more.
  if (!p.runs()) {
    const std::string want = moduleMessage(p.error);
    // Octave expands a range when the module reads it, before the later
    // argument checks: a range too large for the limit may end there.
    if (o.kind == Outcome::Error && isMemoryError(o.message) &&
        3 * 8 * static_cast<double>(p.samples) >= addressLimit)
      return {"", "out of memory"};
    if (o.kind == Outcome::Result) return {"returned a result where \"" + want + "\" was due", "result"};
    if (o.message != want)
      return {"ended with \"" + o.message + "\" where \"" + want + "\" was due", "wrong message"};
    return {"", "argument error"};
  }

  if (o.kind == Outcome::Result) {
    std::string why = checkResult(p, rand, o);
    return {why, o.rows == 0 ? "empty result" : "result"};
  }

  const std::string& m = o.message;
  if (call.outputs >= 2 && m == kSecondOutput) return {"", "second output refused"};
  if (isMemoryError(m)) {
    // Allowed only when the call's need, with room for the host's copies, is near the limit.
    const long double need = neededBytes(p);
    // With approx and the default limit, this excuses rates from 59652324 samples up, at 24 bytes
    // a sample times three.
    if (3 * need >= addressLimit) return {"", "out of memory"};
    char sizes[80];
    std::snprintf(sizes, sizeof sizes, "about %.3g bytes (limit %.3g)", static_cast<double>(need),
                  addressLimit);
    return {"host memory error \"" + m + "\" for a call that needs " + sizes, "memory error"};
  }
  if (m == moduleMessage(msg::tooLarge)) {
    if (p.method == Method::Approx)
      return {"\"approx\" refused as too large; it holds at most N events", "too large"};
    // The refusal is accepted from 2^30 expected events up.
    if (p.expected >= 1073741824.0L) return {"", "too large"};
    return {"refused as too large with " + number17(static_cast<double>(p.expected)) + " expected events",
            "too large"};
  }
  // The built-in rand counts as harmless, so a complaint about its array or numbers is a fault.
  // This also keeps the last test from reading ownError through a null pointer.
  const RandEffect effect = rand.fake ? rand.fake->effect : RandEffect::Harmless;
  if (m == moduleMessage(msg::randArray)) {
    if (effect == RandEffect::WrongArray) return {"", "rand's array refused"};
    return {"refused a valid array from rand", "rand's array refused"};
  }
  if (m == moduleMessage(msg::randValues)) {
    if (effect == RandEffect::OutsideValues) return {"", "rand's numbers refused"};
    return {"refused numbers in (0, 1) from rand", "rand's numbers refused"};
  }
  // Searched for within the message, so text that surrounds the fake's own error does no harm.
  if (effect == RandEffect::OwnError && contains(m, rand.fake->ownError)) return {"", "rand's own error"};
  return {"ended with \"" + m + "\", which this call does not allow", "unexpected message"};
}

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

namespace {

// Largest expected event count a run may ask for: keeps every input to
// milliseconds.  Inputs expecting more, but fewer than the 32-bit counts the
// module refuses, are skipped (the module may rightly allocate gigabytes).
constexpr double kMaxExpected = 1e5;
constexpr std::size_t kMaxLength = 400;  // elements of a row or column argument

using namespace support::messages;
using support::messages::shown;

[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tickgen_fuzz: %s\n", what.c_str());
  std::abort();
}

void check(bool ok, const std::string &what) {
  if (!ok) fail(what);
}

// ---- Values ------------------------------------------------------------

double withSign(FuzzedDataProvider &in, double x) { return in.ConsumeBool() ? -x : x; }

// A double from the classes that break numeric code: NaN, infinities,
// signed zeros, subnormals, huge and tiny magnitudes, and ordinary rates.
double value(FuzzedDataProvider &in) {
  switch (in.ConsumeIntegralInRange(0, 11)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return withSign(in, std::numeric_limits<double>::infinity());
    case 2: return withSign(in, 0.0);
    case 3:
      return withSign(in, std::numeric_limits<double>::denorm_min() * in.ConsumeIntegralInRange(1, 1 << 20));
    case 4:
      return withSign(in,
                      std::ldexp(1.0 + in.ConsumeProbability<double>(), in.ConsumeIntegralInRange(20, 1023)));
    case 5:
      return withSign(
          in, std::ldexp(1.0 + in.ConsumeProbability<double>(), in.ConsumeIntegralInRange(-1022, -20)));
    case 6: return in.ConsumeIntegralInRange(-3, 300);
    case 7: return in.ConsumeProbability<double>();
    case 8: {
      uint64_t bits = in.ConsumeIntegral<uint64_t>();
      double x;
      std::memcpy(&x, &bits, sizeof x);
      return x;
    }
    case 9: return std::ldexp(1.0, in.ConsumeIntegralInRange(-12, 12));  // sampling periods
    case 10: return in.PickValueInArray({0.1, 0.01, 0.001, 1e-4, 0.5, 2.5, 10.0, 1e3});
    default: return in.ConsumeFloatingPointInRange(-100.0, 2000.0);
  }
}

// A method name of 0 to 12 characters, mostly one edit away from a valid one.
std::vector<mxChar> methodText(FuzzedDataProvider &in) {
  static const char *const names[] = {"approx", "transform", "integ&fire"};
  std::string s = names[in.ConsumeIntegralInRange(0, 2)];
  std::vector<mxChar> c(s.begin(), s.end());
  const int edits = in.ConsumeIntegralInRange(0, 3);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = c.empty() ? 0 : in.ConsumeIntegralInRange<std::size_t>(0, c.size() - 1);
    switch (in.ConsumeIntegralInRange(0, 6)) {
      case 0: c.resize(in.ConsumeIntegralInRange<std::size_t>(0, c.size())); break;  // prefix
      case 1: c.push_back(in.PickValueInArray<mxChar>({' ', 'x', '&', 0})); break;
      case 2:
        if (!c.empty()) c[at] = static_cast<mxChar>(std::toupper(c[at] & 0x7F));
        break;
      case 3:
        if (!c.empty()) c[at] = in.ConsumeIntegral<mxChar>();
        break;  // any 16-bit char
      case 4:
        if (!c.empty()) c[at] = 0;
        break;  // a NUL inside
      case 5:
        if (!c.empty()) c.erase(c.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default:
        c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), in.ConsumeIntegralInRange<mxChar>(32, 126));
    }
  }
  if (c.size() > 12) c.resize(12);
  return c;
}

// ---- Arguments -----------------------------------------------------------

enum Kind { Double, Complex, Sparse, Single, Int32, OtherInt, Char, Logical, Cell, Empty, KindCount };

struct Shape {
  std::size_t m, n;
};

Shape shape(FuzzedDataProvider &in) {
  const std::size_t len = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(2, 12)
                                           : in.ConsumeIntegralInRange<std::size_t>(2, kMaxLength);
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1: return {1, 1};
    case 2: return {1, len};
    case 3: return {len, 1};
    case 4:
      return {in.ConsumeIntegralInRange<std::size_t>(2, 4), in.ConsumeIntegralInRange<std::size_t>(2, 4)};
    default: return in.PickValueInArray<Shape>({{0, 0}, {1, 0}, {0, 1}, {0, 3}});
  }
}

// Fills n doubles: a few drawn values spread over the array, the rest one
// background value, so long samples stay cheap to describe.
void fill(FuzzedDataProvider &in, double *x, std::size_t n) {
  if (n == 0) return;
  const double background = value(in);
  std::fill(x, x + n, background);
  const int extras = in.ConsumeIntegralInRange(0, 6);
  for (int k = 0; k < extras; ++k) x[in.ConsumeIntegralInRange<std::size_t>(0, n - 1)] = value(in);
}

host::Array makeArgument(FuzzedDataProvider &in) {
  const Kind kind = static_cast<Kind>(in.ConsumeIntegralInRange(0, KindCount - 1));
  Shape s = shape(in);
  const std::size_t count = s.m * s.n;
  switch (kind) {
    case Double:
    case Empty: {
      if (kind == Empty) s = in.PickValueInArray<Shape>({{0, 0}, {1, 0}, {0, 1}, {0, 5}});
      host::Array a(mxCreateDoubleMatrix(s.m, s.n, mxREAL));
      fill(in, mxGetPr(a.get()), s.m * s.n);
      return a;
    }
    case Complex: {
      host::Array a(mxCreateDoubleMatrix(s.m, s.n, mxCOMPLEX));
      fill(in, mxGetPr(a.get()), count);
      fill(in, mxGetPi(a.get()), count);
      return a;
    }
    case Sparse: {  // a few non-zeros down the first column, then along the first row
      const std::size_t nz = std::min<std::size_t>(count, in.ConsumeIntegralInRange<std::size_t>(0, 3));
      host::Array a(mxCreateSparse(s.m, s.n, nz, mxREAL));
      double *pr = mxGetPr(a.get());
      mwIndex *ir = mxGetIr(a.get());
      mwIndex *jc = mxGetJc(a.get());
      std::size_t k = 0;
      for (std::size_t j = 0; j < s.n && k < nz; ++j) {
        for (std::size_t i = 0; i < (j == 0 ? s.m : 1) && k < nz; ++i, ++k) {
          pr[k] = value(in);
          ir[k] = i;
        }
        jc[j + 1] = k;
      }
      for (std::size_t j = 1; j <= s.n; ++j) jc[j] = std::max(jc[j], jc[j - 1]);
      return a;
    }
    case Single: {
      host::Array a(mxCreateNumericMatrix(s.m, s.n, mxSINGLE_CLASS, mxREAL));
      auto *f = static_cast<float *>(mxGetData(a.get()));
      for (std::size_t i = 0; i < count; ++i)
        f[i] = static_cast<float>(in.ConsumeFloatingPointInRange(-1e3, 1e3));
      return a;
    }
    case Int32:
    case OtherInt: {
      const mxClassID cls =
          kind == Int32 ? mxINT32_CLASS
                        : in.PickValueInArray({mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS,
                                               mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS});
      host::Array a(mxCreateNumericMatrix(s.m, s.n, cls, mxREAL));
      auto *bytes = static_cast<unsigned char *>(mxGetData(a.get()));
      for (std::size_t i = 0; i < count * mxGetElementSize(a.get()); ++i)
        bytes[i] = in.ConsumeIntegral<uint8_t>();
      return a;
    }
    case Char: {
      const std::vector<mxChar> text = in.ConsumeBool() ? methodText(in) : [&] {
        std::vector<mxChar> c(in.ConsumeIntegralInRange<std::size_t>(0, 12));
        for (mxChar &x : c) x = in.ConsumeIntegralInRange<mxChar>(0, 300);
        return c;
      }();
      // Mostly a row; sometimes a column or two rows of the same text.
      const int form = in.ConsumeIntegralInRange(0, 5);
      const std::size_t rows = text.empty() ? 0 : form == 4 ? text.size() : form == 5 ? 2 : 1;
      const std::size_t cols = text.empty() ? 0 : form == 4 ? 1 : text.size();
      host::Array a(mxCreateNumericMatrix(rows, cols, mxCHAR_CLASS, mxREAL));
      auto *c = static_cast<mxChar *>(mxGetData(a.get()));
      for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i) c[j * rows + i] = text[form == 4 ? i : j];
      return a;
    }
    case Logical: {
      host::Array a(mxCreateLogicalMatrix(s.m, s.n));
      auto *l = static_cast<mxLogical *>(mxGetData(a.get()));
      for (std::size_t i = 0; i < count; ++i) l[i] = in.ConsumeBool();
      return a;
    }
    default: {  // a cell of up to three scalars
      const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 3);
      host::Array a(mxCreateCellMatrix(n ? 1 : 0, n));
      for (std::size_t i = 0; i < n; ++i) mxSetCell(a.get(), i, mxCreateDoubleScalar(value(in)));
      return a;
    }
  }
}

// Turns every char argument into a MATLAB string object, as "..." makes
// them in MATLAB: form 1, string(c), one string per row (a 1x1 "" for no
// row); form 2, a 1x2 string array of its first row twice; form 3, a 0x0
// string array.  Form 0 leaves the arguments as they are.
void asStrings(int form, std::vector<host::Array> &args) {
  if (form == 0) return;
  for (host::Array &a : args) {
    if (!mxIsChar(a.get())) continue;
    const std::size_t m = mxGetM(a.get()), n = mxGetN(a.get());
    const auto *c = static_cast<const mxChar *>(mxGetData(a.get()));
    std::vector<std::u16string> rows(m);
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < n; ++j) rows[i].push_back(c[j * m + i]);
    if (rows.empty()) rows.emplace_back();
    if (form == 1)
      a = host::stringArray(rows.size(), 1, rows);
    else if (form == 2)
      a = host::stringArray(1, 2, {rows[0], rows[0]});
    else
      a = host::stringArray(0, 0, {});
  }
}

// ---- Streams -------------------------------------------------------------

bool insideUnit(double u) { return u > 0.0 && u < 1.0; }

// The host's numbers: a few given ones first (values near 0 and near 1
// included, and now and then one outside (0, 1)), then a seeded stream.
// Knows whether it has handed out a number outside (0, 1).
class LeadingStream : public host::UniformStream {
 public:
  LeadingStream(std::vector<double> first, uint64_t seed)
      : first_(std::move(first)), rest_(host::seededStream(seed)) {}
  bool fill(double *out, std::size_t n) override {
    std::size_t i = 0;
    for (; i < n && next_ < first_.size(); ++i) {
      out[i] = first_[next_++];
      gaveBad_ = gaveBad_ || !insideUnit(out[i]);
    }
    return i == n || rest_->fill(out + i, n - i);
  }
  bool gaveBad() const { return gaveBad_; }

 private:
  std::vector<double> first_;
  std::size_t next_ = 0;
  bool gaveBad_ = false;
  std::unique_ptr<host::UniformStream> rest_;
};

// Numbers outside (0, 1) that a user's rand may give, in the order
// tests/fuzz/seeds.py names them.
const double kOutside[] = {1.0,  0.0,  -0.0, -1e-300, 1.0 + 0x1.0p-52, 2.0, -1.0,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

double unitValue(FuzzedDataProvider &in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return 1.0 - std::ldexp(in.ConsumeIntegralInRange(1, 64), -53);  // just below 1
    case 1: return std::ldexp(1.0, -in.ConsumeIntegralInRange(1, 1074));     // down to the least subnormal
    case 2: return std::exp(-in.ConsumeFloatingPointInRange(0.001, 30.0));
    case 5:  // now and then one outside (0, 1)
      return in.ConsumeIntegralInRange(0, 3) == 0 ? in.PickValueInArray(kOutside) : 0.5;
    default: {
      const double u = in.ConsumeProbability<double>();
      return insideUnit(u) ? u : 0.5;
    }
  }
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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  return 0;
}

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

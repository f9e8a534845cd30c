// The harnesses' inputs from fuzzer bytes: doubles of every awkward class,
// method names near the valid ones, arguments of every class and shape,
// and host streams that start with numbers next to 0 and 1.  Each function
// draws from the input in a fixed order (tests/fuzz/seeds.py follows it).
#ifndef TICKGEN_FUZZ_INPUTS_H
#define TICKGEN_FUZZ_INPUTS_H

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host.h"

namespace fuzz {

constexpr std::size_t kMaxLength = 400;  // elements of a row or column argument

// ---- Values ------------------------------------------------------------

inline double withSign(FuzzedDataProvider &in, double x) { return in.ConsumeBool() ? -x : x; }

// A double from the classes that break numeric code: NaN, infinities,
// signed zeros, subnormals, huge and tiny magnitudes, and ordinary rates.
inline double value(FuzzedDataProvider &in) {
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
inline std::vector<mxChar> methodText(FuzzedDataProvider &in) {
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

inline Shape shape(FuzzedDataProvider &in) {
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
inline void fill(FuzzedDataProvider &in, double *x, std::size_t n) {
  if (n == 0) return;
  const double background = value(in);
  std::fill(x, x + n, background);
  const int extras = in.ConsumeIntegralInRange(0, 6);
  for (int k = 0; k < extras; ++k) x[in.ConsumeIntegralInRange<std::size_t>(0, n - 1)] = value(in);
}

inline host::Array makeArgument(FuzzedDataProvider &in) {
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
inline void asStrings(int form, std::vector<host::Array> &args) {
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

inline bool insideUnit(double u) { return u > 0.0 && u < 1.0; }

// The host's numbers: a few given ones first (values near 0 and near 1
// included, and now and then one outside (0, 1)), then a seeded stream.
// unitValue draws one of the first.  Knows whether it has handed out a
// number outside (0, 1).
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
  std::unique_ptr<host::UniformStream> clone() const override {
    auto copy = std::make_unique<LeadingStream>(first_, 0);
    copy->next_ = next_;
    copy->gaveBad_ = gaveBad_;
    copy->rest_ = rest_->clone();
    return copy;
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
inline constexpr double kOutside[] = {1.0,  0.0,  -0.0, -1e-300, 1.0 + 0x1.0p-52, 2.0, -1.0,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};

inline double unitValue(FuzzedDataProvider &in) {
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

}  // namespace fuzz

#endif

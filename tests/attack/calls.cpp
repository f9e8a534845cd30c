// The generator of calls: pools of rates, times and method names, from the
// ordinary to the hostile, combined into calls of tickgen.
#include "calls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kMinNormal = std::numeric_limits<double>::min();
const double kMinDenormal = std::numeric_limits<double>::denorm_min();

}  // namespace

namespace pools {

// ---- Numbers ----------------------------------------------------------

// A sample of a rate: mostly ordinary, a quarter at the edges of the
// doubles and of the module's limits.
double rateSample(Random& r) {
  if (r.chance(0.75)) {
    if (r.chance(0.5)) return r.logUniform(1e-2, 1e4);
    return r.pick<double>({0, 1, 5, 20, 100, 1000, 1e4, 0.5, -1, -30});
  }
  return r.pick<double>({kNaN,         kInf,  -kInf, -0.0,  kMinDenormal, 1e-310, kMinNormal, 1e-300,
                         1e-46,        1e-39, 1e5,   1e6,   1e7,          1e9,    3e9,        2147483647.0,
                         2147483648.0, 1e10,  1e39,  1e300, kMax,         -1e300, -kMax});
}

// A simulation time T or sampling period dt.
double timeSample(Random& r) {
  if (r.chance(0.7)) {
    if (r.chance(0.5)) return r.logUniform(1e-4, 10);
    return r.pick<double>({1, 2, 0.1, 0.01, 1e-3});
  }
  return r.pick<double>({0, -0.0, -1, kNaN, kInf, -kInf, kMinDenormal, 1e-310, 1e-308, 1e-300, 1e-46, 1e-40,
                         1e-39, 1e-9, 1e4, 1e6, 1e300, kMax});
}

// ---- Values -------------------------------------------------------------

Value doubleValue(std::string text, std::vector<int64_t> dims, std::vector<double> pattern,
                  int64_t repeat) {
  Value v;
  v.text = std::move(text);
  v.dims = std::move(dims);
  v.pattern = std::move(pattern);
  v.repeat = repeat;
  return v;
}

Value otherValue(std::string text, Class cls, std::vector<int64_t> dims, bool complex,
                 bool sparse) {
  Value v;
  v.text = std::move(text);
  v.cls = cls;
  v.dims = std::move(dims);
  v.complex = complex;
  v.sparse = sparse;
  return v;
}

Value charValue(std::string text, std::string chars, std::vector<int64_t> dims) {
  Value v = otherValue(std::move(text), Class::Char, std::move(dims));
  v.chars = std::move(chars);
  return v;
}

Value scalar(double x) { return doubleValue(number(x), {1, 1}, {x}); }

std::string list(const std::vector<double>& xs) {
  std::string s = "[";
  for (size_t i = 0; i < xs.size(); ++i) s += (i ? ", " : "") + number(xs[i]);
  return s + "]";
}

namespace {

std::string dimsText(const std::vector<int64_t>& dims) {
  std::string s = "[";
  for (size_t i = 0; i < dims.size(); ++i) s += (i ? " " : "") + std::to_string(dims[i]);
  return s + "]";
}

// The length of a sampled rate: mostly short, sometimes up to 10^6.
int64_t sampleCount(Random& r) {
  switch (r.weighted({5, 4, 3, 2, 1})) {
    case 0: return r.between(2, 6);
    case 1: return r.between(7, 100);
    case 2: return r.between(101, 5000);
    case 3: return r.between(5001, 100000);
    default: return r.between(100001, 1000000);
  }
}

}  // namespace

// A real double rate of any shape: scalar, row, column, matrix, N-d,
// empty, or a range (which Octave keeps unexpanded).
Value rateValue(Random& r) {
  switch (r.weighted({30, 50, 6, 3, 1})) {
    case 0: return scalar(rateSample(r));
    case 1: {
      const int64_t n = sampleCount(r);
      // A pattern of up to 6 samples, repeated to length n (rounded to a
      // whole number of patterns).
      std::vector<double> pattern(static_cast<size_t>(std::min<int64_t>(n, r.between(1, 6))));
      for (double& x : pattern) x = rateSample(r);
      const int64_t p = static_cast<int64_t>(pattern.size());
      const int64_t repeat = std::max<int64_t>(1, n / p);
      const int64_t total = p * repeat;
      std::string row =
          repeat == 1 ? list(pattern) : "repmat(" + list(pattern) + ", 1, " + std::to_string(repeat) + ")";
      std::vector<int64_t> dims;
      std::string text;
      switch (r.weighted({10, 5, 2, 2, 2})) {
        case 0:
          dims = {1, total};
          text = row;
          break;
        case 1:
          dims = {total, 1};
          text = row + ".'";
          break;
        case 2:
          dims = {1, 1, total};
          text = "reshape(" + row + ", " + dimsText(dims) + ")";
          break;
        case 3:  // p rows: a matrix when the pattern has more than one sample
          dims = {p, repeat};
          text = "reshape(" + row + ", " + dimsText(dims) + ")";
          break;
        default:  // 1 x p x repeat or p x 1 x repeat
          dims = r.chance(0.5) ? std::vector<int64_t>{1, p, repeat} : std::vector<int64_t>{p, 1, repeat};
          text = "reshape(" + row + ", " + dimsText(dims) + ")";
          break;
      }
      while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
      return doubleValue(text, dims, pattern, repeat);
    }
    case 2: {  // empty
      switch (r.below(7)) {
        case 0: return doubleValue("[]", {0, 0}, {});
        case 1: return doubleValue("zeros(1, 0)", {1, 0}, {});
        case 2: return doubleValue("zeros(0, 1)", {0, 1}, {});
        case 3: return doubleValue("zeros(0, 3)", {0, 3}, {});
        case 4: return doubleValue("zeros(3, 0)", {3, 0}, {});
        case 5: return doubleValue("zeros(1, 0, 2)", {1, 0, 2}, {});
        default: return doubleValue("1:0", {1, 0}, {});
      }
    }
    case 3: {  // a range with exact steps: a:s:b holds exactly n elements
      const double a = r.pick<double>({0, 1, -5, 100, 0.5});
      const double s = r.pick<double>({0.25, 0.5, 1, 2, 100, -1});
      const int64_t n = r.between(2, 2000);
      std::vector<double> xs(static_cast<size_t>(n));
      for (int64_t i = 0; i < n; ++i) xs[static_cast<size_t>(i)] = a + static_cast<double>(i) * s;
      const std::string text = number(a) + ":" + number(s) + ":" + number(xs.back());
      return doubleValue(text, {1, n}, xs);
    }
    default: {  // a range too long for a 32-bit count, or just short of it
      // Only the count matters here: the module refuses the first two before
      // reading a sample, and Octave cannot expand the third under the
      // memory limit.  The pattern stands in for the samples' signs.
      const int64_t n = r.pick<int64_t>({2147483648LL, 2147483655LL, 2147483647LL});
      const std::string text = n == 2147483648LL ? "1:2^31" : n == 2147483655LL ? "1:2^31+7" : "1:2^31-1";
      return doubleValue(text, {1, n}, {1}, n);
    }
  }
}

// The same elements as v in another class; dims stay.
Value recast(Random& r, const Value& v) {
  const bool twoD = v.dims.size() == 2;
  switch (r.below(twoD ? 14 : 13)) {
    case 0: return otherValue("single(" + v.text + ")", Class::Single, v.dims);
    case 1: return otherValue("int8(" + v.text + ")", Class::Int8, v.dims);
    case 2: return otherValue("uint8(" + v.text + ")", Class::UInt8, v.dims);
    case 3: return otherValue("int16(" + v.text + ")", Class::Int16, v.dims);
    case 4: return otherValue("uint16(" + v.text + ")", Class::UInt16, v.dims);
    case 5: return otherValue("int32(" + v.text + ")", Class::Int32, v.dims);
    case 6: return otherValue("uint32(" + v.text + ")", Class::UInt32, v.dims);
    case 7: return otherValue("int64(" + v.text + ")", Class::Int64, v.dims);
    case 8: return otherValue("uint64(" + v.text + ")", Class::UInt64, v.dims);
    case 9: return otherValue("(" + v.text + ") ~= 0", Class::Logical, v.dims);
    case 10: return otherValue("num2cell(" + v.text + ")", Class::Cell, v.dims);
    case 11: return otherValue("complex(" + v.text + ", 0)", Class::Double, v.dims, true);
    case 12:  // Octave narrows an array without elements to real
      return otherValue("(" + v.text + ") + 1i", Class::Double, v.dims, v.count() > 0);
    default: return otherValue("sparse(" + v.text + ")", Class::Double, v.dims, false, true);
  }
}

// Values of other classes: cells, structs, function handles, logical, char, single.
Value strangeValue(Random& r) {
  switch (r.below(10)) {
    case 0: return otherValue("{}", Class::Cell, {0, 0});
    case 1: return otherValue("{5, 0.1}", Class::Cell, {1, 2});
    case 2: return otherValue("struct('rate', 5)", Class::Struct, {1, 1});
    case 3: return otherValue("struct('a', {1, 2})", Class::Struct, {1, 2});
    case 4: return otherValue("@sin", Class::Handle, {1, 1});
    case 5: return otherValue("@(t) 20 + 0 * t", Class::Handle, {1, 1});
    case 6: return otherValue("true", Class::Logical, {1, 1});
    case 7: return otherValue("sparse(true)", Class::Logical, {1, 1}, false, true);
    case 8: return charValue("'rate'", "rate", {1, 4});
    default: {  // its value as the module reads it, for the checks that take any numeric class
      Value v = otherValue("single(1e-3)", Class::Single, {1, 1});
      v.pattern = {static_cast<double>(1e-3f)};
      return v;
    }
  }
}

// The first argument: a real double rate mostly, another class sometimes.
Value firstArgument(Random& r) {
  switch (r.weighted({85, 10, 5})) {
    case 0: return rateValue(r);
    case 1: {
      Value v = rateValue(r);
      while (v.count() > 100000) v = rateValue(r);  // no 16 GiB conversions of 1:2^31
      return recast(r, v);
    }
    default: return strangeValue(r);
  }
}

// The second argument T or dt: a real double scalar mostly.  With rate
// in hand, a third of them make an expected count of a few events, so
// huge rates meet tiny times.
Value secondArgument(Random& r, const Value& rate) {
  if (r.chance(0.85)) {
    double x = timeSample(r);
    double sum = 0;
    if (rate.cls == Class::Double && !rate.complex && !rate.sparse)
      for (double s : rate.pattern) sum += s > 0 ? s / static_cast<double>(rate.pattern.size()) : 0;
    if (sum > 0 && std::isfinite(sum) && r.chance(0.35)) {
      // T = c / mean rate, or dt = c / (mean rate * N), for an expected count c.
      const double c = r.pick<double>({0.5, 1, 2, 10, 1000});
      x = c / sum;
      if (rate.count() > 1) x /= static_cast<double>(rate.count());
      if (!(x > 0) || !std::isfinite(x)) x = timeSample(r);
    }
    return scalar(x);
  }
  switch (r.below(14)) {
    case 0: return doubleValue("[1, 2]", {1, 2}, {1, 2});
    case 1: return doubleValue("[0.1; 0.2]", {2, 1}, {0.1, 0.2});
    case 2: return doubleValue("[]", {0, 0}, {});
    case 3: return doubleValue("zeros(1, 0)", {1, 0}, {});
    case 4: return otherValue("single(1)", Class::Single, {1, 1});
    case 5: return otherValue("int32(1)", Class::Int32, {1, 1});
    case 6: return otherValue("uint8(2)", Class::UInt8, {1, 1});
    case 7: return otherValue("1i", Class::Double, {1, 1}, true);
    case 8: return otherValue("complex(1, 0)", Class::Double, {1, 1}, true);
    case 9:
    case 10: {  // a sparse scalar is a real double scalar to the module
      const double x = r.pick<double>({0.1, 0});
      Value v = doubleValue("sparse(" + number(x) + ")", {1, 1}, {x});
      v.sparse = true;
      return v;
    }
    case 11: return doubleValue("reshape(0.1, 1, 1, 1)", {1, 1}, {0.1});
    case 12: return doubleValue("1:1", {1, 1}, {1});
    default: return strangeValue(r);
  }
}

}  // namespace pools

namespace {

using namespace pools;

// The third argument: a method name, valid or not quite.
Value methodArgument(Random& r) {
  if (r.chance(0.6)) {
    switch (r.below(6)) {
      case 0: return charValue("'approx'", "approx", {1, 6});
      case 1: return charValue("'transform'", "transform", {1, 9});
      case 2: return charValue("'integ&fire'", "integ&fire", {1, 10});
      case 3: return charValue("\"integ&fire\"", "integ&fire", {1, 10});
      case 4: return charValue("\"transform\"", "transform", {1, 9});
      default: return charValue("\"approx\"", "approx", {1, 6});
    }
  }
  // Names read column by column, cases, prefixes, blanks, NULs, lengths.
  static const std::vector<Value> names = {
      charValue("reshape('approx', 2, 3)", "approx", {2, 3}),
      charValue("reshape('transform', 3, 3)", "transform", {3, 3}),
      charValue("reshape('integ&fire', 1, 1, 10)", "integ&fire", {1, 1, 10}),
      charValue("'integ&fire'.'", "integ&fire", {10, 1}),
      charValue("['app'; 'rox']", "arpopx", {2, 3}),
      charValue("'Approx'", "Approx", {1, 6}),
      charValue("'APPROX'", "APPROX", {1, 6}),
      charValue("'Transform'", "Transform", {1, 9}),
      charValue("'INTEG&FIRE'", "INTEG&FIRE", {1, 10}),
      charValue("'integ&Fire'", "integ&Fire", {1, 10}),
      charValue("'app'", "app", {1, 3}),
      charValue("'integ'", "integ", {1, 5}),
      charValue("'integ&fir'", "integ&fir", {1, 9}),
      charValue("'transfor'", "transfor", {1, 8}),
      charValue("'a'", "a", {1, 1}),
      charValue("'approx '", "approx ", {1, 7}),
      charValue("' approx'", " approx", {1, 7}),
      charValue("'integ& fire'", "integ& fire", {1, 11}),
      charValue("['approx' char(0)]", std::string("approx\0", 7), {1, 7}),
      charValue("[char(0) 'approx']", std::string("\0approx", 7), {1, 7}),
      charValue("\"approx\\0\"", std::string("approx\0", 7), {1, 7}),
      charValue("\"\\tapprox\"", "\tapprox", {1, 7}),
      charValue("['approx' char(200)]", "approx\xc8", {1, 7}),
      charValue("'transforms'", "transforms", {1, 10}),
      charValue("'approxxxxx'", "approxxxxx", {1, 10}),
      charValue("'integ&fire1'", "integ&fire1", {1, 11}),
      charValue("'approximate'", "approximate", {1, 11}),
      charValue("repmat('a', 100, 1)", std::string(100, 'a'), {100, 1}),
      charValue("''", "", {0, 0}),
      charValue("\"\"", "", {0, 0}),
      charValue("char(zeros(1, 0))", "", {1, 0}),
      doubleValue("3", {1, 1}, {3}),
      doubleValue("[]", {0, 0}, {}),
      otherValue("{'approx'}", Class::Cell, {1, 1}),
      otherValue("int8('approx')", Class::Int8, {1, 6}),
      doubleValue("double('approx')", {1, 6}, {97, 112, 112, 114, 111, 120}),
      otherValue("true", Class::Logical, {1, 1}),
      otherValue("@approx", Class::Handle, {1, 1}),
      otherValue("struct('method', 'approx')", Class::Struct, {1, 1}),
  };
  return r.pick(names);
}

// Any argument beyond the third.
Value extraArgument(Random& r) {
  switch (r.below(4)) {
    case 0: return scalar(timeSample(r));
    case 1: return methodArgument(r);
    case 2: return strangeValue(r);
    default: return rateValue(r);
  }
}

}  // namespace

int64_t Value::count() const {
  int64_t n = 1;
  for (int64_t d : dims) n *= d;
  return n;
}

int64_t Value::columns() const {
  int64_t n = 1;
  for (size_t i = 1; i < dims.size(); ++i) n *= dims[i];
  return n;
}

std::string number(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  return text;
}

std::string Call::text() const {
  static const char* const lists[] = {"", "o1 = ", "[o1, o2] = ", "[o1, o2, o3] = "};
  std::string s = std::string(lists[outputs]) + function + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].text;
  return s + ");";
}

std::string Call::replayText() const { return "rand('state', " + std::to_string(state) + "); " + text(); }

Call generateCall(Random& r) {
  using namespace pools;
  Call c;
  const int nargs = static_cast<int>(r.weighted({2, 2, 50, 40, 3, 3}));
  if (nargs >= 1) {
    c.args.push_back(firstArgument(r));
    // A method with a scalar rate is refused at once: keep a fifth of them.
    while (nargs == 3 && c.args[0].count() == 1 && r.chance(0.8)) c.args[0] = firstArgument(r);
  }
  if (nargs >= 2) c.args.push_back(secondArgument(r, c.args[0]));
  if (nargs >= 3) c.args.push_back(methodArgument(r));
  while (static_cast<int>(c.args.size()) < nargs) c.args.push_back(extraArgument(r));
  c.outputs = static_cast<int>(r.weighted({10, 75, 10, 5}));
  c.state = static_cast<uint32_t>(r.bits());
  return c;
}

// The generators of calls of tickgen_renewal and tickgen_correlated: the
// rates and times of tickgen's generator (calls.cpp), then name-value
// options, valid, misspelt, repeated, valueless, of other classes, with
// values at and beyond the edges of their ranges.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "calls.h"
#include "calls_family.h"

namespace {

using namespace pools;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
// The smallest positive double: it still passes a test for > 0, and its negative is the nearest a
// value can come to zero from below.
const double kDenormal = std::numeric_limits<double>::denorm_min();

// A number of a numeric class whose value the module reads is x.
Value numeric(std::string text, Class cls, double x) {
  // otherValue leaves the pattern empty, and other functions here read pattern[0] to learn a
  // value, so it is filled in by hand. x is the value after conversion to cls, not the one
  // written: single(0.1) goes with 0.1f widened to double.
  Value v = otherValue(std::move(text), cls, {1, 1});
  v.pattern = {x};
  return v;
}

// The characters go between the quotes unescaped, so they must hold no single quote. The size is
// written as 1 x n, which does not fit the empty text: Octave's '' is 0 x 0, and nearName builds
// that one with charValue itself.
Value text(const std::string& chars) { return charValue("'" + chars + "'", chars, {1, static_cast<int64_t>(chars.size())}); }
// Octave reads backslash escapes inside double quotes, so chars must hold neither a backslash nor
// a double quote, or the recorded characters would differ from the real ones.
Value quotedText(const std::string& chars) {
  return charValue("\"" + chars + "\"", chars, {1, static_cast<int64_t>(chars.size())});
}

// A name as the user may write it: as given, in lower or upper case, or
// double-quoted (a char array in Octave, a string object in MATLAB).
Value spelling(Random& r, const std::string& name) {
  // Cases 3 and 4 both fall to the default, so the name as given comes up twice as often as each
  // other spelling. The casts to unsigned char are needed because tolower and toupper are
  // undefined for negative char values.
  std::string s = name;
  switch (r.below(5)) {
    case 0:
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return text(s);
    case 1:
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return text(s);
    case 2: return quotedText(s);
    default: return text(s);
  }
}

// Texts that are not quite a name: blanks, NULs, prefixes, columns, other classes.
Value nearName(Random& r, const std::string& name) {
  // The name must not be empty: the prefix case takes size() - 1, which would wrap, and the
  // character-code case reads name[0].
  const int64_t n = static_cast<int64_t>(name.size());
  switch (r.below(14)) {
    case 0: return text(name + " ");
    case 1: return text(" " + name);
    case 2: return text(name.substr(0, name.size() - 1));
    case 3: return text(name + "s");
    // The NUL is appended as a counted string, since a "\0" literal would end at once and add
    // nothing. The size grows to n + 1 to match.
    case 4: return charValue("['" + name + "' char(0)]", name + std::string(1, '\0'), {1, n + 1});
    // Transposing a row of characters changes its shape but not its storage order, so chars stays
    // the plain name while the size becomes n x 1. The reshape in the next case works the same
    // way.
    case 5: return charValue("'" + name + "'.'", name, {n, 1});
    case 6: return charValue("reshape('" + name + "', 1, 1, " + std::to_string(n) + ")", name, {1, 1, n});
    case 7: return otherValue("{'" + name + "'}", Class::Cell, {1, 1});
    // A single letter's character code as a double, so that a plain number stands where a name
    // belongs: "CV" gives double('C'), which is 67.
    case 8: return numeric("double('" + name.substr(0, 1) + "')", Class::Double, name[0]);
    case 9: return charValue("''", "", {0, 0});
    case 10: return text(name + name);
    case 11: return otherValue("int8('" + name + "')", Class::Int8, {1, n});
    case 12: return charValue("['" + name + "'; '" + name + "']", name + name, {2, n});
    default: return strangeValue(r);
  }
}

// ---- tickgen_renewal ------------------------------------------------------

// One real double, positive and finite: a T or dt that tickgen's checks pass.
bool positiveTime(const Value& v) {
  // The order matters: a value made by otherValue may have no pattern, so emptiness is tested
  // before pattern[0] is read. NaN fails the > 0 test, which leaves infinity to isfinite. Sparse
  // is not tested, because a sparse scalar counts as a real double scalar.
  return v.cls == Class::Double && !v.complex && v.count() == 1 && !v.pattern.empty() && v.pattern[0] > 0 &&
         std::isfinite(v.pattern[0]);
}

// A real double vector of finite samples, which tickgen's checks pass.
bool finiteRate(const Value& v) {
  // A vector here has one row or one column in the sense of columns(), which multiplies all later
  // dimensions, so 1 x 1 x N passes. So do zeros(1, 0) and zeros(0, 1), whose empty patterns give
  // the loop below nothing to reject; 0 x 0 does not pass.
  if (v.cls != Class::Double || v.complex || v.sparse || (v.rows() != 1 && v.columns() != 1)) return false;
  // Of the three long ranges rateValue can make, this turns away 1:2^31 and 1:2^31+7 and lets
  // 1:2^31-1 through.
  if (v.count() > 2147483647) return false;
  // One pattern covers the whole rate, since the elements are that pattern repeated. Negative
  // samples are accepted; NaN and the infinities are not.
  for (double x : v.pattern)
    if (!std::isfinite(x)) return false;
  return true;
}

// The position in this table is the option number that renewalValue switches on. The literal 4 in
// renewalOptions and its order array must change together with the table.
const char* const kRenewalOptions[] = {"Interval", "CV", "DeadTime", "Start"};

Value lawValue(Random& r) {
  static const char* const laws[] = {"exponential", "gamma", "lognormal", "invgauss"};
  // Four in five are one of the four laws in some spelling; the rest are other distributions'
  // names, damaged names, a number or an empty array.
  if (r.chance(0.8)) return spelling(r, laws[r.below(4)]);
  switch (r.below(4)) {
    case 0: return text(r.pick<std::string>({"weibull", "normal", "poisson", "gaussian", "inverse gaussian", "log-normal"}));
    case 1: return nearName(r, laws[r.below(4)]);
    case 2: return numeric("2", Class::Double, 2);
    default: return otherValue("[]", Class::Double, {0, 0});
  }
}

Value startValue(Random& r) {
  if (r.chance(0.9)) return spelling(r, r.chance(0.5) ? "equilibrium" : "event");
  // Includes a prefix of a valid word ("equil") and a valid word with a letter added ("Events"),
  // for a comparison that looks at too few characters.
  if (r.chance(0.5)) return text(r.pick<std::string>({"now", "equil", "stationary", "Events", "first"}));
  return nearName(r, r.chance(0.5) ? "equilibrium" : "event");
}

// A CV: mostly in [0.001, 1000], often at its ends, sometimes beyond or of another class.
Value cvValue(Random& r) {
  if (r.chance(0.85)) {
    if (r.chance(0.4)) return scalar(r.logUniform(1e-3, 1e3));
    // Repeated entries act as weights: 1 fills three of the thirteen places, and the two ends of
    // the range fill two each.
    return scalar(r.pick<double>({1e-3, 1e-3, 0.3, 0.5, 1, 1, 1, 2, 3, 10, 100, 1000, 1000}));
  }
  switch (r.below(18)) {
    case 0: return scalar(r.pick<double>({0, -0.0, -1, -1e-3, kNaN, kInf, -kInf}));
    // The neighbouring doubles just outside the two ends. number() writes as many as 17 digits, so
    // the text reads back as this very double and not as 0.001 or 1000.
    case 1: return scalar(std::nextafter(1e-3, 0.0));
    case 2: return scalar(std::nextafter(1e3, kInf));
    case 3: return scalar(r.pick<double>({1e4, 1e300, kMax, kDenormal, 1e-300, 1e-4}));
    case 4: return numeric("single(0.5)", Class::Single, 0.5);
    case 5: return numeric("int8(2)", Class::Int8, 2);
    case 6: return numeric("uint32(1)", Class::UInt32, 1);
    case 7: return otherValue("true", Class::Logical, {1, 1});
    case 8: return text("2");
    case 9: return otherValue("complex(1, 0)", Class::Double, {1, 1}, true);
    case 10: return otherValue("1i", Class::Double, {1, 1}, true);
    case 11: return doubleValue("[1, 2]", {1, 2}, {1, 2});
    case 12: return doubleValue("[]", {0, 0}, {});
    case 13: return otherValue("{1}", Class::Cell, {1, 1});
    case 14: {  // a sparse scalar is a real double scalar to the module
      Value v = doubleValue("sparse(0.5)", {1, 1}, {0.5});
      v.sparse = true;
      return v;
    }
    case 15: return doubleValue("reshape(2, 1, 1, 1)", {1, 1}, {2});
    // The next double above 1, written as 1.0000000000000002: it tells an exact comparison with 1
    // from one with a tolerance.
    case 16: return scalar(1 + 0x1p-52);
    default: return strangeValue(r);
  }
}

// The largest positive sample of a real double rate (0 when none).
double largestRate(const Value& rate) {
  // Zero doubles as the answer for "no usable rate", and deadTimeValue tests for it before
  // dividing. NaN fails x > most, and isfinite keeps an infinite sample from becoming the largest.
  double most = 0;
  if (rate.cls != Class::Double || rate.complex || rate.sparse) return 0;
  for (double x : rate.pattern)
    if (x > most && std::isfinite(x)) most = x;
  return most;
}

// A dead time: none, short, or near 1 / the largest rate, where rate * d
// meets 1; negative, non-finite or not one real double.
Value deadTimeValue(Random& r, const Value& rate) {
  const double most = largestRate(rate);
  if (r.chance(0.85)) {
    if (most > 0 && r.chance(0.6)) {
      // share is the intended product of rate and dead time: with a largest rate of 100, a share
      // of 0.5 gives d = 0.005. The entries one or two roundings from 1 test which side of the
      // limit the product falls on.
      const double share = r.pick<double>({0.3, 0.3, 0.5, 0.9, 0.99, 0.999999, 1 - 0x1p-52, 1, 1 + 0x1p-52, 1.01, 2});
      double d = share / most;
      // The double just below 1/most, where rate * d rounds to 1 or not.
      if (r.chance(0.15)) d = std::nextafter(1 / most, 0.0);
      // For a tiny rate the division overflows: 0.3 / 1e-310 exceeds the largest double. Such a d
      // is dropped and the plain list below supplies the dead time instead.
      if (std::isfinite(d)) return scalar(d);
    }
    return scalar(r.pick<double>({0, 0, -0.0, 1e-3, 2e-3, 1e-6, 0.01}));
  }
  switch (r.below(12)) {
    case 0: return scalar(r.pick<double>({-1, -1e-300, -kDenormal, kNaN, kInf, -kInf}));
    case 1: return scalar(r.pick<double>({1e308, kMax, kDenormal, 1e-300}));
    case 2: return otherValue("1i", Class::Double, {1, 1}, true);
    case 3: return otherValue("complex(0, 0)", Class::Double, {1, 1}, true);
    // The recorded value is 0.001f widened to double, which differs slightly from 0.001, so a
    // product with the rate must be worked out from this value.
    case 4: return numeric("single(0.001)", Class::Single, static_cast<double>(0.001f));
    case 5: return numeric("int32(0)", Class::Int32, 0);
    case 6: return doubleValue("[]", {0, 0}, {});
    case 7: return doubleValue("[0, 0]", {1, 2}, {0, 0});
    case 8: return text("x");
    case 9: {
      Value v = doubleValue("sparse(0.001)", {1, 1}, {0.001});
      v.sparse = true;
      return v;
    }
    case 10: return otherValue("false", Class::Logical, {1, 1});
    default: return strangeValue(r);
  }
}

// The rate matters to the dead time alone, whose interesting values depend on it. Option 3, Start,
// is handled by the default.
Value renewalValue(Random& r, int option, const Value& rate) {
  switch (option) {
    case 0: return lawValue(r);
    case 1: return cvValue(r);
    case 2: return deadTimeValue(r, rate);
    default: return startValue(r);
  }
}

// The options of a call: each option at most once in a random order,
// then now and then a fault of the list: a name misspelt, an option twice,
// a value missing, a lone value, or a tickgen method where options go.
void renewalOptions(Random& r, Call& c) {
  // Expects c.args to hold exactly the rate and the time, since the positions below count from 2.
  // Shuffling the option numbers and taking the first few gives distinct options in random order.
  int order[4] = {0, 1, 2, 3};
  for (int i = 3; i > 0; --i) std::swap(order[i], order[r.below(static_cast<uint64_t>(i) + 1)]);
  // The index drawn is itself the number of options, 0 to 4, so order[i] stays within its four
  // entries.
  const int count = static_cast<int>(r.weighted({10, 20, 30, 25, 15}));
  for (int i = 0; i < count; ++i) {
    const int option = order[i];
    // The law's CV: exponential mostly with CV 1 or none.
    c.args.push_back(spelling(r, kRenewalOptions[option]));
    // Reading c.args[0] by reference is fine here: renewalValue returns a finished Value before
    // push_back can move the vector's storage.
    c.args.push_back(renewalValue(r, option, c.args[0]));
  }
  switch (r.weighted({85, 3, 3, 3, 2, 2, 1, 1})) {
    case 0: break;
    case 1: {  // an option again, in any spelling
      const int option = static_cast<int>(r.below(4));
      // Picks the start of a name-value pair or the end of the list. With six arguments there are
      // two pairs, so below(3) gives 0, 1 or 2 and the position is 2, 4 or 6; an odd position
      // would split a pair.
      const size_t at = 2 + 2 * r.below((c.args.size() - 2) / 2 + 1);
      // The value goes in first and the name then at the same position, which pushes the value one
      // place on and leaves name before value. The option is drawn from all four, so it repeats
      // one when the call already holds it.
      c.args.insert(c.args.begin() + static_cast<long>(at), renewalValue(r, option, c.args[0]));
      c.args.insert(c.args.begin() + static_cast<long>(at), spelling(r, kRenewalOptions[option]));
      break;
    }
    case 2: {  // a name not quite right
      const size_t at = 2 + 2 * r.below((c.args.size() - 2) / 2 + 1);
      const int option = static_cast<int>(r.below(4));
      c.args.insert(c.args.begin() + static_cast<long>(at), renewalValue(r, option, c.args[0]));
      c.args.insert(c.args.begin() + static_cast<long>(at), nearName(r, kRenewalOptions[option]));
      break;
    }
    case 3:  // the last value left out
      // After the loop the list ends in a value, so dropping the last argument leaves its name
      // alone. With no options that would remove the time, so a lone name is added instead and the
      // call ends alike.
      if (c.args.size() > 2) c.args.pop_back();
      else c.args.push_back(spelling(r, kRenewalOptions[r.below(4)]));
      break;
    case 4:  // a name without its value at the end
      c.args.push_back(spelling(r, kRenewalOptions[r.below(4)]));
      break;
    case 5:  // a method of tickgen where the options begin
      // Inserting one text at position 2 shifts every later pair by one, so an intact list of
      // pairs becomes an odd number of arguments.
      c.args.insert(c.args.begin() + 2, text(r.pick<std::string>({"transform", "approx", "integ&fire"})));
      break;
    case 6:  // options from another module
      c.args.push_back(text(r.pick<std::string>({"Seeds", "Model", "Jitter", "Trials"})));
      c.args.push_back(scalar(1));
      break;
    default:  // a value where a name goes
      // cvValue gives a number for the most part, but it can also give a text or another class, so
      // the misplaced value varies in kind.
      c.args.push_back(cvValue(r));
      c.args.push_back(scalar(1));
      break;
  }
}

// ---- tickgen_correlated ---------------------------------------------------

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The position is the option number used by correlatedValue and by the literals in
// correlatedOptions, where 0 is Model, 1 Correlation, 2 Amplitude, 3 Jitter and 4 Seeds.
const char* const kCorrelatedOptions[] = {"Model", "Correlation", "Amplitude", "Jitter", "Seeds"};

// The number of trains: mostly a few, sometimes many, of every class.
Value trainCount(Random& r) {
  if (r.chance(0.92)) {
    switch (r.weighted({50, 25, 6, 2})) {
      case 0: return scalar(static_cast<double>(r.between(1, 5)));
      case 1: return scalar(static_cast<double>(r.between(6, 100)));
      case 2: return scalar(static_cast<double>(r.between(101, 3000)));
      default: return scalar(r.pick<double>({1e4, 3e4, 1e5}));
    }
  }
  switch (r.below(20)) {
    // Includes 2 + 2^-51, the next double above 2, which looks whole when printed with few digits
    // but is not.
    case 0: return scalar(r.pick<double>({0, -0.0, -1, 0.5, 1.5, 2 + 0x1p-51, kNaN, kInf, -kInf}));
    case 1: return scalar(r.pick<double>({2147483647.0, 2147483648.0, 1.5e9, 1e9, 1e300}));
    case 2: return numeric("int32(4)", Class::Int32, 4);
    case 3: return numeric("uint8(3)", Class::UInt8, 3);
    case 4: return numeric("single(2)", Class::Single, 2);
    case 5: return numeric("int64(3)", Class::Int64, 3);
    case 6: return numeric("single(2.5)", Class::Single, 2.5);
    case 7: return numeric("uint64(2)", Class::UInt64, 2);
    case 8: return numeric("int8(-3)", Class::Int8, -3);
    case 9: return numeric("uint16(0)", Class::UInt16, 0);
    // The largest int32, given in that class. generateCorrelatedCall's limit of 1e9 keeps it from
    // being used as a number of columns.
    case 10: return numeric("int32(2147483647)", Class::Int32, 2147483647.0);
    case 11: return otherValue("true", Class::Logical, {1, 1});
    case 12: return text("3");
    case 13: return otherValue("3i", Class::Double, {1, 1}, true);
    case 14: return otherValue("complex(3, 0)", Class::Double, {1, 1}, true);
    case 15: return doubleValue("[2, 3]", {1, 2}, {2, 3});
    case 16: return doubleValue("[]", {0, 0}, {});
    case 17: return otherValue("{2}", Class::Cell, {1, 1});
    case 18: {
      Value v = doubleValue("sparse(3)", {1, 1}, {3});
      v.sparse = true;
      return v;
    }
    default: return strangeValue(r);
  }
}

// A rate matrix of rows x columns samples, each column a train's rate.
Value rateMatrix(Random& r, int64_t rows, int64_t columns) {
  // reshape fills column by column, so the first `rows` entries of xs are the first train's
  // samples, and the list doubles as the pattern in storage order. Each sample is written out in
  // the call's text, so the caller must keep the matrix small.
  std::vector<double> xs(static_cast<size_t>(rows * columns));
  const double base = r.logUniform(0.1, 1e4);
  for (double& x : xs) {
    if (r.chance(0.9)) x = base * r.unit() * 2;
    else x = r.pick<double>({0, -5, base * 100, kNaN, kInf, 1e300});
  }
  std::string t = "reshape(" + list(xs) + ", " + std::to_string(rows) + ", " + std::to_string(columns) + ")";
  return doubleValue(t, {rows, columns}, xs);
}

// The rate: a scalar mostly, samples often, a matrix of one column per
// train (or a column more or less) sometimes.
Value correlatedRate(Random& r, int64_t trains) {
  // The limit of 40 trains keeps the written matrix to at most 60 x 41 samples. The chance is
  // drawn before trains is tested, so one draw is used here whatever trains is; swapping the tests
  // would change the calls that follow from a seed.
  if (r.chance(0.15) && trains >= 1 && trains <= 40) {
    int64_t columns = trains;
    // One train less than one would be no column at all, so the count is held at 1 and the rate
    // becomes a plain column vector.
    if (r.chance(0.2)) columns = std::max<int64_t>(1, trains + (r.chance(0.5) ? 1 : -1));
    return rateMatrix(r, r.between(2, 60), columns);
  }
  if (r.chance(0.5)) return scalar(rateSample(r));
  return firstArgument(r);
}

// A time to go with the rate: a few events a train often.
Value correlatedTime(Random& r, const Value& rate) {
  // A matrix rate takes a sampling period, not a duration. A sparse or complex double matrix also
  // gets in here, but its pattern is empty: the mean is then 0 / 0, NaN, which fails mean > 0, and
  // secondArgument chooses the time.
  if (rate.cls == Class::Double && rate.dims.size() == 2 && rate.rows() >= 2 && rate.columns() >= 2 &&
      r.chance(0.8)) {
    double sum = 0;
    for (double x : rate.pattern)
      if (x > 0 && std::isfinite(x)) sum += x;
    const double mean = sum / static_cast<double>(rate.pattern.size());
    // Solves mean * rows * dt = c for dt. With a mean of 50, 20 rows and c = 10, dt is 0.01, and a
    // train expects 10 events on average over the columns. Samples that are negative or not finite
    // add nothing to the sum but still count in the mean.
    if (mean > 0) return scalar(r.pick<double>({1, 10, 100}) / (mean * static_cast<double>(rate.rows())));
  }
  // A scalar rate: a window of a few to a thousand events a train, mostly.
  if (rate.cls == Class::Double && !rate.complex && rate.count() == 1 && !rate.pattern.empty() && rate.pattern[0] > 0 &&
      std::isfinite(rate.pattern[0]) && r.chance(0.6)) {
    // T = c / rate: a rate of 20 and c = 10 give T = 0.5. For a denormal rate the quotient can
    // overflow to infinity, and then the time comes from secondArgument.
    const double T = r.pick<double>({0.5, 1, 2, 10, 100, 1000}) / rate.pattern[0];
    if (T > 0 && std::isfinite(T)) return scalar(T);
  }
  return secondArgument(r, rate);
}

Value modelValue(Random& r) {
  // The valid names go through spelling, so "CPP" can occur; correlatedOptions lowers the text
  // before it compares.
  if (r.chance(0.92)) return spelling(r, r.pick<std::string>({"mip", "sip", "cpp"}));
  if (r.chance(0.5)) return text(r.pick<std::string>({"mipp", "poisson", "sipp", "cp", "mip sip"}));
  return nearName(r, "mip");
}

Value correlationValue(Random& r) {
  if (r.chance(0.85)) {
    if (r.chance(0.4)) return scalar(r.unit());
    return scalar(r.pick<double>({0, 1, 1, 0.5, 0.2, 0.1, 0.01, 0.9}));
  }
  switch (r.below(16)) {
    case 0: return scalar(r.pick<double>({-0.0, 1e-300, kDenormal, 1e-5, 1e-9}));
    // Starts with the next double above 1, and holds the negative double nearest to 0, so both
    // ends of the range are tested at the smallest possible step.
    case 1: return scalar(r.pick<double>({1 + 0x1p-52, -0.1, -kDenormal, 2, kNaN, kInf, -kInf}));
    case 2: return numeric("int8(1)", Class::Int8, 1);
    case 3: return numeric("uint8(0)", Class::UInt8, 0);
    case 4: return numeric("single(0.5)", Class::Single, 0.5);
    case 5: return numeric("single(0.1)", Class::Single, static_cast<double>(0.1f));
    case 6: return otherValue("true", Class::Logical, {1, 1});
    case 7: return text("1");
    case 8: return otherValue("0.5i", Class::Double, {1, 1}, true);
    case 9: return otherValue("complex(0.5, 0)", Class::Double, {1, 1}, true);
    case 10: return doubleValue("[0.5, 0.5]", {1, 2}, {0.5, 0.5});
    case 11: return doubleValue("[]", {0, 0}, {});
    case 12: {
      Value v = doubleValue("sparse(0.5)", {1, 1}, {0.5});
      v.sparse = true;
      return v;
    }
    case 13: return numeric("int64(1)", Class::Int64, 1);
    case 14: return otherValue("{0.5}", Class::Cell, {1, 1});
    default: return strangeValue(r);
  }
}

// T is the length of the whole simulation, not the sampling period; correlatedValue works it out.
Value jitterValue(Random& r, double T) {
  if (r.chance(0.85)) {
    // Written as !(T > 0) so that NaN is caught together with zero and negative times. All of
    // them, and infinity, become 1 to give the multiples below a usable scale.
    if (!(T > 0) || !std::isfinite(T)) T = 1;
    // The last four scale with the window: for T = 2 they are 1, 2, 20 and 2e-9, from half the
    // simulation to far beyond it and down to almost nothing.
    return scalar(r.pick<double>({0, 0, 1e-3, 0.005, 0.01, 0.1, 0.5 * T, T, 10 * T, 1e-9 * T}));
  }
  switch (r.below(14)) {
    case 0: return scalar(r.pick<double>({-0.0, 1e300, kMax, kDenormal}));
    case 1: return scalar(r.pick<double>({-1, -1e-300, -kDenormal, kNaN, kInf, -kInf}));
    case 2: return otherValue("1i", Class::Double, {1, 1}, true);
    case 3: return numeric("int8(1)", Class::Int8, 1);
    case 4: return numeric("single(0.01)", Class::Single, static_cast<double>(0.01f));
    case 5: return otherValue("true", Class::Logical, {1, 1});
    case 6: return text("0");
    case 7: return doubleValue("[]", {0, 0}, {});
    case 8: return doubleValue("[0, 0]", {1, 2}, {0, 0});
    case 9: return numeric("uint16(0)", Class::UInt16, 0);
    case 10: {
      Value v = doubleValue("sparse(0.01)", {1, 1}, {0.01});
      v.sparse = true;
      return v;
    }
    case 11: return otherValue("{0}", Class::Cell, {1, 1});
    case 12: return numeric("int32(-1)", Class::Int32, -1);
    default: return strangeValue(r);
  }
}

Value seedValue(Random& r) {
  // 4294967295 is 2^32 - 1, the largest 32-bit unsigned number; the first entry of case 0 below is
  // one more.
  if (r.chance(0.85)) return scalar(r.pick<double>({0, 1, 2, 7, 42, 4294967295.0, 123456789}));
  switch (r.below(18)) {
    case 0: return scalar(r.pick<double>({4294967296.0, -1, 1.5, kNaN, kInf, -kInf, 1e300}));
    case 1: return numeric("uint32(5)", Class::UInt32, 5);
    case 2: return numeric("uint32(4294967295)", Class::UInt32, 4294967295.0);
    case 3: return numeric("int8(-1)", Class::Int8, -1);
    case 4: return numeric("uint64(2^40)", Class::UInt64, 1099511627776.0);
    case 5: return numeric("single(3)", Class::Single, 3);
    // A single holds 24 significant bits, so 4294967295 rounds up to 2^32 on conversion. The
    // recorded value is therefore one more than the text says, unlike the int64 case that follows.
    case 6: return numeric("single(4294967295)", Class::Single, 4294967296.0);
    case 7: return numeric("int64(4294967295)", Class::Int64, 4294967295.0);
    case 8: return otherValue("true", Class::Logical, {1, 1});
    case 9: return text("1");
    case 10: return doubleValue("[1, 2]", {1, 2}, {1, 2});
    case 11: return doubleValue("[]", {0, 0}, {});
    case 12: return otherValue("1i", Class::Double, {1, 1}, true);
    case 13: {
      Value v = doubleValue("sparse(3)", {1, 1}, {3});
      v.sparse = true;
      return v;
    }
    case 14: return scalar(-0.0);
    case 15: return numeric("int16(0)", Class::Int16, 0);
    case 16: return numeric("uint8(255)", Class::UInt8, 255);
    default: return strangeValue(r);
  }
}

// N probabilities: distributions, near ones, and lists that are not one.
Value amplitudeValue(Random& r, int64_t trains) {
  // (75 in 100 a distribution, the rest not one.)
  const int64_t N = trains >= 1 && trains <= 100000 ? trains : 3;
  const std::string n = std::to_string(N);
  // The length is taken before xs is moved, because the order in which the arguments of
  // doubleValue are evaluated is not fixed and a moved-from vector may be empty.
  auto vector = [&](std::string t, std::vector<double> xs) {
    const int64_t count = static_cast<int64_t>(xs.size());
    return doubleValue(std::move(t), {1, count}, std::move(xs));
  };
  auto written = [&](const std::vector<double>& xs) { return vector(list(xs), xs); };
  if (r.chance(0.75)) {
    switch (r.below(6)) {
      case 0: {
        // For N = 1 the text is [1, zeros(1, 0)], which Octave joins to the single number 1, so
        // the pattern of one element still fits. The same holds for the other texts padded with
        // zeros.
        std::vector<double> xs(static_cast<size_t>(N), 0.0);
        xs[0] = 1;
        return vector("[1, zeros(1, " + std::to_string(N - 1) + ")]", xs);
      }
      case 1: {
        std::vector<double> xs(static_cast<size_t>(N), 0.0);
        xs.back() = 1;
        return vector("[zeros(1, " + std::to_string(N - 1) + "), 1]", xs);
      }
      case 2: {
        // The pattern holds the same rounded quotient that Octave computes. Its sum need not be
        // exactly 1: ten times 0.1 added in turn gives 0.9999999999999999.
        std::vector<double> xs(static_cast<size_t>(N), 1.0 / static_cast<double>(N));
        return vector("repmat(1 / " + n + ", 1, " + n + ")", xs);
      }
      case 3: {  // the help's example, cut or padded to N
        std::vector<double> xs(static_cast<size_t>(N), 0.0);
        const double head[] = {0.6, 0.25, 0.1, 0.05};
        // The four numbers need at least four places, so a shorter list puts everything on its
        // first entry. At N = 4 the padding is empty; at N = 6 two zeros follow.
        if (N < 4) {
          xs[0] = 1;
          return vector("[1, zeros(1, " + std::to_string(N - 1) + ")]", xs);
        }
        for (int i = 0; i < 4; ++i) xs[static_cast<size_t>(i)] = head[i];
        return vector("[0.6, 0.25, 0.1, 0.05, zeros(1, " + std::to_string(N - 4) + ")]", xs);
      }
      default: {  // random weights, written to the last digit
        // Random weights are written out one by one with up to 17 digits each, so a long list gets
        // two halves and zeros instead, keeping the script short.
        if (N > 200) {
          std::vector<double> xs(static_cast<size_t>(N), 0.0);
          xs[0] = 0.5;
          xs[1] = 0.5;
          return vector("[0.5, 0.5, zeros(1, " + std::to_string(N - 2) + ")]", xs);
        }
        std::vector<double> xs(static_cast<size_t>(N));
        double sum = 0;
        // Three in ten weights are zero. The inner assignment stores the weight while the sum
        // collects it, ready for the division: 0.25, 0 and 0.25 become 0.5, 0 and 0.5.
        for (double& x : xs) sum += (x = r.chance(0.3) ? 0 : r.unit());
        // When every weight came out zero, the first becomes 1 and so does the sum; without this
        // the division would turn the whole list into NaN.
        if (sum == 0) xs[0] = sum = 1;
        for (double& x : xs) x /= sum;
        Value v = written(xs);
        if (r.chance(0.2)) {  // read as a column
          // Text and size change together, while the pattern stays, since a vector has the same
          // storage order as a row and as a column.
          v.text = v.text + ".'";
          v.dims = {N, 1};
        }
        return v;
      }
    }
  }
  switch (r.below(14)) {
    case 0: {  // one number too many or too few
      // With N = 1 one fewer would be an empty list, and xs[0] below would write outside it, so
      // that case goes to two numbers.
      const int64_t m = r.chance(0.5) || N == 1 ? N + 1 : N - 1;
      std::vector<double> xs(static_cast<size_t>(m), 0.0);
      xs[0] = 1;
      return vector("[1, zeros(1, " + std::to_string(m - 1) + ")]", xs);
    }
    case 1: {  // a sum just off 1
      std::vector<double> xs(static_cast<size_t>(N), 0.0);
      // The other entries are zero, so this one is the sum. It misses 1 by 1e-8 or 5e-10 on either
      // side, or by a wide margin.
      xs[0] = r.pick<double>({0.9, 1 + 1e-8, 1 - 1e-8, 1 + 5e-10, 1 - 5e-10, 1.5, 0});
      return vector("[" + number(xs[0]) + ", zeros(1, " + std::to_string(N - 1) + ")]", xs);
    }
    case 2: {  // a negative probability
      std::vector<double> xs(static_cast<size_t>(N), 0.0);
      xs[0] = 1;
      if (N >= 2) {
        // 1.5 and -0.5 still add up to 1, so a check of the sum passes and the sign is what must
        // be noticed. A single number cannot do both and is just -1.
        xs[0] = 1.5;
        xs[1] = -0.5;
      } else {
        xs[0] = -1;
      }
      return written(xs);
    }
    case 3: {
      std::vector<double> xs(static_cast<size_t>(N), 0.0);
      xs[0] = r.pick<double>({kNaN, kInf, -0.0});
      // Of the three picks, -0.0 alone equals 0. Putting 1 in the last place then makes the sum 1
      // and leaves the negative zero as the one oddity; with N = 1 the 1 replaces it.
      if (xs[0] == 0) xs.back() = 1;
      return written(xs);
    }
    case 4: return otherValue("single([1, zeros(1, " + std::to_string(N - 1) + ")])", Class::Single, {1, N});
    case 5: return otherValue("complex([1, zeros(1, " + std::to_string(N - 1) + ")], 0)", Class::Double, {1, N}, true);
    case 6: {
      Value v = otherValue("sparse([1, zeros(1, " + std::to_string(N - 1) + ")])", Class::Double, {1, N}, false, true);
      return v;
    }
    case 7: return otherValue("num2cell([1, zeros(1, " + std::to_string(N - 1) + ")])", Class::Cell, {1, N});
    case 8: {  // N numbers as a matrix
      // N = 6 gives 2 x 3. N = 2 would give 2 x 1, which is still a vector, and an odd N cannot be
      // split into two rows, so those get an empty array.
      if (N % 2 == 0 && N >= 4) {
        std::vector<double> xs(static_cast<size_t>(N), 0.0);
        xs[0] = 1;
        return doubleValue("reshape([1, zeros(1, " + std::to_string(N - 1) + ")], 2, " + std::to_string(N / 2) + ")",
                           {2, N / 2}, xs);
      }
      return doubleValue("[]", {0, 0}, {});
    }
    case 9: {  // as 1 x 1 x N
      std::vector<double> xs(static_cast<size_t>(N), 0.0);
      xs[0] = 1;
      return doubleValue("reshape([1, zeros(1, " + std::to_string(N - 1) + ")], 1, 1, " + n + ")", {1, 1, N}, xs);
    }
    case 10: return doubleValue("[]", {0, 0}, {});
    case 11: return scalar(1);
    case 12: return otherValue("true(1, " + n + ")", Class::Logical, {1, N});
    default: return strangeValue(r);
  }
}

// The first three arguments must already be in c: the amplitudes need the number of trains, and
// the jitter needs the rate and the time.
Value correlatedValue(Random& r, int option, const Call& c) {
  switch (option) {
    case 0: return modelValue(r);
    case 1: return correlationValue(r);
    case 2: {
      const Value& n = c.args[0];
      // NaN fails both comparisons, and a count beyond 1e5 is cut off before it could size a list;
      // both give 3, as does a value without a pattern. A fraction is truncated, so 1.5 gives one
      // probability.
      const int64_t N = (!n.pattern.empty() && n.pattern[0] >= 1 && n.pattern[0] <= 1e5) ? static_cast<int64_t>(n.pattern[0]) : 3;
      return amplitudeValue(r, N);
    }
    case 3: {
      const Value& t = c.args[2];
      // The length of the simulation is the sampling period times the number of samples: the rows
      // of a matrix, else all elements. A 200 x 3 matrix with dt = 0.01 gives 2; a scalar rate
      // counts as 1 and leaves T itself. An empty rate is also counted as 1, so the product does
      // not vanish.
      const double T = (t.cls == Class::Double && !t.pattern.empty()) ? t.pattern[0] * static_cast<double>(std::max<int64_t>(1, c.args[1].rows() > 1 && c.args[1].columns() > 1 ? c.args[1].rows() : c.args[1].count())) : 1;
      return jitterValue(r, T);
    }
    default: return seedValue(r);
  }
}

void correlatedOptions(Random& r, Call& c) {
  // Mostly a model and the parameter it needs; jitter and seeds often.
  const size_t at = c.args.size();
  // An empty Value marks a value still to be drawn. The model is drawn early, because it decides
  // which parameter goes with it.
  std::vector<std::pair<int, Value>> options;
  const size_t shape = r.weighted({88, 5, 4, 3});
  if (shape == 0) {
    const Value model = modelValue(r);
    const bool cpp = lower(model.chars) == "cpp";
    const bool right = r.chance(0.95);
    options.emplace_back(0, model);
    // Picks Amplitude for cpp and Correlation for other models when `right` holds, and the
    // opposite when it does not: "mip" with right false gets 2, Amplitude.
    const int parameter = (cpp == right) ? 2 : 1;
    options.emplace_back(parameter, Value());
    if (r.chance(0.35)) options.emplace_back(3, Value());
    if (r.chance(0.3)) options.emplace_back(4, Value());
    for (size_t i = options.size() - 1; i > 0; --i) std::swap(options[i], options[r.below(i + 1)]);
  } else if (shape == 1) {  // any options at all
    for (int k = 0; k < 5; ++k)
      if (r.chance(0.4)) options.emplace_back(k, Value());
    // Counts down from size() and not size() - 1 as above, since no option may have been chosen
    // and the subtraction would wrap.
    for (size_t i = options.size(); i > 1; --i) std::swap(options[i - 1], options[r.below(i)]);
  } else if (shape == 2) {  // both parameters
    options = {{0, Value()}, {1, Value()}, {2, Value()}};
  }  // else none
  for (auto& [option, value] : options) {
    c.args.push_back(spelling(r, kCorrelatedOptions[option]));
    // Values made by the helpers have at least two dimensions, so empty dims can only be the
    // placeholder. Pushing options leaves the first three arguments, which correlatedValue reads,
    // in place.
    c.args.push_back(value.dims.empty() ? correlatedValue(r, option, c) : value);
  }
  switch (r.weighted({85, 3, 3, 3, 2, 2, 2})) {
    case 0: break;
    case 1: {  // an option again
      const int option = static_cast<int>(r.below(5));
      // Counted from `at`, where the options begin: with two pairs after three arguments the
      // position is 3, 5 or 7, so a pair is not split. As in renewalOptions, the value is inserted
      // before its name.
      const size_t where = at + 2 * r.below((c.args.size() - at) / 2 + 1);
      c.args.insert(c.args.begin() + static_cast<long>(where), correlatedValue(r, option, c));
      c.args.insert(c.args.begin() + static_cast<long>(where), spelling(r, kCorrelatedOptions[option]));
      break;
    }
    case 2: {  // a name not quite right
      const int option = static_cast<int>(r.below(5));
      const size_t where = at + 2 * r.below((c.args.size() - at) / 2 + 1);
      c.args.insert(c.args.begin() + static_cast<long>(where), correlatedValue(r, option, c));
      c.args.insert(c.args.begin() + static_cast<long>(where), nearName(r, kCorrelatedOptions[option]));
      break;
    }
    case 3:  // the last value left out
      // Without options the last argument is the time, so the call is left as it is.
      if (c.args.size() > at) c.args.pop_back();
      break;
    case 4:  // a name without its value at the end
      c.args.push_back(spelling(r, kCorrelatedOptions[r.below(5)]));
      break;
    case 5:  // options of other modules
      c.args.push_back(text(r.pick<std::string>({"CV", "Interval", "Trials", "Seed", "correlations"})));
      c.args.push_back(scalar(1));
      break;
    default:  // a tickgen method where the options begin
      c.args.insert(c.args.begin() + static_cast<long>(at), text(r.pick<std::string>({"transform", "approx"})));
      break;
  }
}

}  // namespace

Call generateRenewalCall(Random& r) {
  Call c;
  c.function = "tickgen_renewal";
  // The shape is the number of leading arguments, 0 to 2; options are added to the full form,
  // since renewalOptions counts on both being there.
  const size_t shape = r.weighted({2, 2, 96});
  if (shape >= 1) {
    // Most calls get past tickgen's checks, to reach the options and the run.
    Value rate = firstArgument(r);
    // Three in four calls redraw the rate until it passes, and the rest keep the first draw, good
    // or bad, so refusals are still exercised.
    if (r.chance(0.75))
      while (!finiteRate(rate)) rate = firstArgument(r);
    c.args.push_back(rate);
  }
  if (shape >= 2) {
    Value second = secondArgument(r, c.args[0]);
    if (r.chance(0.6))
      while (!positiveTime(second)) second = secondArgument(r, c.args[0]);
    c.args.push_back(second);
    renewalOptions(r, c);
  }
  // The index is the number of outputs, and Call::text looks it up in a table of four entries, so
  // the weights must not grow beyond four.
  c.outputs = static_cast<int>(r.weighted({10, 80, 7, 3}));
  c.state = static_cast<uint32_t>(r.bits());
  return c;
}

Call generateCorrelatedCall(Random& r) {
  Call c;
  c.function = "tickgen_correlated";
  const size_t shape = r.weighted({1, 1, 2, 96});
  if (shape >= 1) c.args.push_back(trainCount(r));
  // The range is tested before the conversion, because converting NaN or 1e300 to an integer is
  // undefined in C++. A count that cannot be used becomes 2, which lets correlatedRate still build
  // a matrix.
  const int64_t N = (!c.args.empty() && !c.args[0].pattern.empty() && c.args[0].pattern[0] >= 1 &&
                     c.args[0].pattern[0] <= 1e9)
                        ? static_cast<int64_t>(c.args[0].pattern[0])
                        : 2;
  // Each argument depends on those before it: the matrix on the number of trains, the time on the
  // rate, and the options on all three, so the order of these steps is fixed.
  if (shape >= 2) c.args.push_back(correlatedRate(r, N));
  if (shape >= 3) c.args.push_back(correlatedTime(r, c.args[1]));
  if (shape >= 3) correlatedOptions(r, c);
  c.outputs = static_cast<int>(r.weighted({8, 55, 35, 2}));
  c.state = static_cast<uint32_t>(r.bits());
  return c;
}

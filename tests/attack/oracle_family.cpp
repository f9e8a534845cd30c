// The oracles of tickgen_renewal and tickgen_correlated: their argument
// checks in the order their help gives (help tickgen_renewal, help
// tickgen_correlated), the windows, forms and counts of their results, and
// the errors a call that runs may end with.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <regex>

#include "oracle.h"

namespace {

// tickgen's messages, which both modules give for the rate and T or dt.
namespace tg {
const char* const first = "The first argument must be a real, double-precision scalar or vector.";
const char* const many = "The rate has too many samples.";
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
}  // namespace tg

namespace rn {
const char* const outputCount = "Requires at most one output argument.";
const char* const argumentCount = "Requires at least two input arguments.";
const char* const unknownInterval = "The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'.";
const char* const badCV = "The coefficient of variation must be a real double scalar from 0.001 to 1000.";
const char* const badDeadTime = "The dead time must be a finite, non-negative real double scalar.";
const char* const unknownStart = "The start must be 'equilibrium' or 'event'.";
const char* const exponentialCV = "The exponential law has a coefficient of variation of 1.";
const char* const deadTimeTooLong = "The rate times the dead time must be below 1 in every sample.";
const char* const freeRateTooLarge =
    "The free rate, rate / (1 - rate times the dead time), must be finite in every sample.";
const char* const optionList = "the options are 'Interval', 'CV', 'DeadTime' and 'Start'.";
}  // namespace rn

namespace cr {
const char* const outputCount = "Requires at most two output arguments.";
const char* const argumentCount = "Requires at least three input arguments.";
const char* const badTrainCount = "The number of trains must be an integer scalar from 1 to 2^31 - 1.";
const char* const optionList = "the options are 'Model', 'Correlation', 'Amplitude', 'Jitter' and 'Seeds'.";
const char* const badModel = "The model must be 'mip', 'sip' or 'cpp'.";
const char* const badCorrelation =
    "The correlation must be a real number in (0, 1] for 'mip' and in [0, 1] for 'sip'.";
const char* const badJitter = "The jitter must be a finite real number of at least 0.";
const char* const badSeeds = "The seed must be one integer from 0 to 2^32 - 1.";
const char* const noModel = "The option 'Model' must name the model.";
const char* const optionNotForModel = "'Correlation' belongs to the models 'mip' and 'sip', 'Amplitude' to 'cpp'.";
const char* const missingParameter = "The models 'mip' and 'sip' need 'Correlation', and 'cpp' needs 'Amplitude'.";
const char* const badAmplitude = "The amplitude distribution must be N doubles of at least 0 that sum to 1.";
const char* const ratePerTrain = "Only the models 'mip' and 'sip' take one rate per train.";
const char* const rateColumns = "The rate matrix must have one column per train.";
}  // namespace cr

const char* const kIndexOutOfMemory = "out of memory or dimension too large for Octave's index type";
const long double kCountBound = 2147483648.0L;  // 2^31: the most events a run may expect
const long double kAddressLimitHint = 4294967296.0L;  // the children's default address-space limit

bool isRealDouble(const Value& v) { return v.cls == Class::Double && !v.complex && !v.sparse; }
// One real double, a sparse one included (tickgen's isRealDoubleScalar).
bool isRealDoubleScalar(const Value& v) { return v.cls == Class::Double && !v.complex && v.count() == 1; }
bool isNumericClass(Class c) { return c != Class::Logical && c != Class::Char && c != Class::Cell && c != Class::Struct && c != Class::Handle; }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

long double positiveMean(const std::vector<double>& xs) {
  long double sum = 0;
  for (double x : xs)
    if (x > 0) sum += x;
  return xs.empty() ? 0 : sum / static_cast<long double>(xs.size());
}

// tickgen's checks of rate and T or dt, read as two arguments; `columns`
// > 1 for a rate matrix of that many columns.  Fills p.samples and p.T.
bool rateAndTime(Prediction& p, const Value& rate, const Value& second, int64_t columns) {
  auto fail = [&p](const char* m) {
    p.error = m;
    return false;
  };
  if (!isRealDouble(rate) || (columns == 1 && rate.rows() != 1 && rate.columns() != 1)) return fail(tg::first);
  p.samples = columns == 1 ? rate.count() : rate.rows();
  if (p.samples > 2147483647) return fail(tg::many);
  if (!isRealDoubleScalar(second)) return fail(tg::second);
  const double x = second.pattern[0];
  if (p.samples == 1) {
    p.T = x;
    if (!(p.T > 0)) return fail(tg::tPositive);
    if (!std::isfinite(p.T)) return fail(tg::tFinite);
  } else {
    if (!(x > 0)) return fail(tg::dtPositive);
    if (!std::isfinite(x)) return fail(tg::dtFinite);
    p.T = x * static_cast<double>(p.samples);
    if (!std::isfinite(p.T)) return fail(tg::tFinite);
    p.closedEnd = true;
  }
  for (double s : rate.pattern)
    if (!std::isfinite(s)) return fail(tg::rateFinite);
  return true;
}

// ---- tickgen_renewal ------------------------------------------------------

// The text of a name or value as the option reader takes it: a char row
// of at most 31 characters without NUL (1 x 0 included).
bool optionText(const Value& v, std::string* s) {
  if (v.cls != Class::Char || v.rows() != 1 || v.columns() > 31) return false;
  if (std::strlen(v.chars.c_str()) != v.chars.size()) return false;
  *s = v.chars;
  return true;
}

// The text as a message shows it: any character but a printable one as '?'.
std::string showable(std::string s) {
  for (char& c : s)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  return s;
}

// About the numbers one interval takes, as the module plans them.
double numbersPerInterval(const std::string& law, double cv) {
  if (law == "exponential") return 1;
  if (law == "gamma") return cv <= 1 ? 2.1 : 3.1;
  if (law == "lognormal") return 1;
  return 2;
}

// ---- tickgen_correlated ---------------------------------------------------

// One real number of any numeric class.
bool readScalar(const Value& v, double* x) {
  if (!isNumericClass(v.cls) || v.complex || v.count() != 1 || v.pattern.empty()) return false;
  *x = v.pattern[0];
  return true;
}

// Each train's samples (a vector rate: the same for every train).
std::vector<double> column(const Value& rate, int64_t columns, int64_t i) {
  if (columns == 1) return rate.pattern;
  const size_t M = static_cast<size_t>(rate.rows());
  return std::vector<double>(rate.pattern.begin() + static_cast<long>(M * static_cast<size_t>(i)),
                             rate.pattern.begin() + static_cast<long>(M * static_cast<size_t>(i + 1)));
}

bool isMemoryError(const std::string& m, const std::string& function) {
  static const std::regex allocation(".*: failed to allocate [0-9]+ bytes of memory");
  return m == kIndexOutOfMemory || std::regex_match(m, allocation) || m == function + ": " + tg::outOfMemory;
}

std::string number17(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

std::string checkFamilyResult(const Prediction& p, const RandInUse& rand, const Outcome& o) {
  const bool builtIn = rand.fake == nullptr;
  std::string window = p.closedEnd ? "(0, T]" : "(0, T)";
  auto inside = [&](double lo, double hi) { return lo > 0 && (p.closedEnd ? hi <= p.T : hi < p.T); };
  if (p.form == Form::Row) {
    if (o.form != Form::Row) return "not a row result";
    if (o.cls != "double" || !o.real || o.sparse) return "result is not a real full double array (" + o.cls + ")";
    if (o.dims != 2) return "result has " + std::to_string(o.dims) + " dimensions";
    const bool empty0 = o.rows == 0 && o.columns == 0;
    if (!empty0 && !(o.rows == 1 && o.columns >= 1))
      return "result is " + std::to_string(o.rows) + "x" + std::to_string(o.columns) + ", not a row or 0x0";
    if (empty0) return "";
    if (p.samples == 0) return "a rate with no samples gave events";
    if (o.nans > 0) return std::to_string(o.nans) + " NaN times in the result";
    if (!o.sorted) return "times are not in non-decreasing order";
    if (!inside(o.lo, o.hi))
      return "times from " + number17(o.lo) + " to " + number17(o.hi) + " leave the window " + window +
             " with T = " + number17(p.T);
    // No two events closer than the dead time, but for the rounding of a
    // sum near the window's end.
    if (p.deadTime > 0 && o.columns >= 2 && !(o.gap >= p.deadTime * (1 - 1e-12) - 4 * 0x1p-52 * o.hi))
      return "two events " + number17(o.gap) + " apart with a dead time of " + number17(p.deadTime);
    if (builtIn && o.columns > p.countBound)
      return std::to_string(o.columns) + " events where at most about " + number17(static_cast<double>(p.countBound)) +
             " are possible";
    if (builtIn && p.expected == 0) return "events from a rate that is nowhere positive";
    return "";
  }
  if (p.form == Form::Cells) {
    if (o.form != Form::Cells) return "not a cell result (" + o.cls + ")";
    if (o.cls != "cell" || o.dims != 2 || o.rows != p.trains || o.columns != 1)
      return "result is a " + o.cls + " of " + std::to_string(o.rows) + "x" + std::to_string(o.columns) +
             " where a " + std::to_string(p.trains) + "x1 cell was due";
    if (o.bad > 0) return std::to_string(o.bad) + " trains are not a real double row or 0x0";
  } else {
    if (o.form != Form::Flat) return "not the flat form";
    if (o.cls != "double" || !o.real || o.sparse || o.dims != 2 || o.columns != 1)
      return "times are a " + o.cls + " of " + std::to_string(o.rows) + "x" + std::to_string(o.columns) +
             ", not a real double column";
    if (o.trainClass != "double" || !o.trainReal || o.trainDims != 2 || o.trainColumns != 1 || o.trainRows != o.rows)
      return "trains are a " + o.trainClass + " of " + std::to_string(o.trainRows) + "x" +
             std::to_string(o.trainColumns) + " beside " + std::to_string(o.rows) + " times";
    if (o.rows > 0 && (!o.trainsInOrder || o.trainMin < 1 || o.trainMax > static_cast<double>(p.trains)))
      return "train numbers from " + number17(o.trainMin) + " to " + number17(o.trainMax) +
             (o.trainsInOrder ? "" : ", not whole and in order,") + " for " + std::to_string(p.trains) + " trains";
  }
  if (o.total == 0) return "";
  if (p.samples == 0) return "a rate with no samples gave events";
  if (o.nans > 0) return std::to_string(o.nans) + " NaN times";
  if (!o.sorted) return "a train's times are not in non-decreasing order";
  if (!inside(o.lo, o.hi))
    return "times from " + number17(o.lo) + " to " + number17(o.hi) + " leave the window " + window +
           " with T = " + number17(p.T);
  if (builtIn && o.maxCount > p.countBound)
    return "a train of " + std::to_string(o.maxCount) + " events where at most about " +
           number17(static_cast<double>(p.countBound)) + " are possible";
  if (builtIn && p.expected == 0) return "events from a rate that is nowhere positive";
  return "";
}

}  // namespace

Prediction predictRenewal(const Call& call) {
  Prediction p;
  p.module = Module::Renewal;
  p.method = Method::Transform;
  const auto& a = call.args;
  const int nargs = static_cast<int>(a.size());
  auto fail = [&p](const std::string& m) {
    p.error = m;
    return p;
  };
  if (call.outputs > 1) return fail(rn::outputCount);
  if (nargs < 2) return fail(rn::argumentCount);
  const Value& rate = a[0];
  if (!rateAndTime(p, rate, a[1], 1)) return p;
  // The form of the options (the option reader): in argument order, each
  // name, its value, given once.
  static const char* const names[] = {"Interval", "CV", "DeadTime", "Start"};
  const Value* value[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 2; k < nargs; k += 2) {
    const Value& v = a[static_cast<size_t>(k)];
    std::string text;
    if (!optionText(v, &text)) {
      if (v.cls == Class::Char) return fail("Unknown option '...': " + std::string(rn::optionList));
      return fail("Argument " + std::to_string(k + 1) + " must be an option name.");
    }
    int option = 0;
    while (option < 4 && lower(text) != lower(names[option])) ++option;
    if (option == 4) return fail("Unknown option '" + showable(text) + "': " + rn::optionList);
    if (k + 1 >= nargs) return fail("The option '" + std::string(names[option]) + "' has no value.");
    if (value[option] != nullptr) return fail("The option '" + std::string(names[option]) + "' is given twice.");
    value[option] = &a[static_cast<size_t>(k + 1)];
  }
  // The values, in a fixed order.
  std::string law = "gamma";
  double cv = 1, d = 0;
  std::string s;
  if (value[0] != nullptr) {
    if (!optionText(*value[0], &s) || (lower(s) != "exponential" && lower(s) != "gamma" &&
                                        lower(s) != "lognormal" && lower(s) != "invgauss"))
      return fail(rn::unknownInterval);
    law = lower(s);
  }
  if (value[1] != nullptr) {
    cv = isRealDoubleScalar(*value[1]) ? value[1]->pattern[0] : -1;
    if (!(cv >= 1e-3 && cv <= 1e3)) return fail(rn::badCV);
  }
  if (value[2] != nullptr) {
    d = isRealDoubleScalar(*value[2]) ? value[2]->pattern[0] : -1;
    if (!(d >= 0) || !std::isfinite(d)) return fail(rn::badDeadTime);
  }
  if (value[3] != nullptr)
    if (!optionText(*value[3], &s) || (lower(s) != "equilibrium" && lower(s) != "event")) return fail(rn::unknownStart);
  if (law == "exponential" && cv != 1) return fail(rn::exponentialCV);
  if (law == "gamma" && cv == 1) law = "exponential";
  if (d != 0)
    for (double r : rate.pattern)
      if (!(r * d < 1)) return fail(rn::deadTimeTooLong);
  if (d != 0)
    for (double r : rate.pattern)
      if (r > 0 && std::isinf(r / (1.0 - r * d))) return fail(rn::freeRateTooLarge);

  // It runs.
  p.deadTime = d;
  if (p.samples == 0) return p;
  const long double E = positiveMean(rate.pattern) * static_cast<long double>(p.T);
  p.expected = E;
  p.mayBeTooLarge = E >= kCountBound * (1 - 1e-6L);
  // The count: about E, but a large CV bunches events (a gamma of CV 1000
  // gives runs of some 10^5 events at one instant).  A dead time bounds it
  // by T/d; with a sampled rate the count may pass E by far where the rate
  // changes within a dead time (each short bin of a high rate met after a
  // dead time fires at once), so there T/d is the bound.
  const long double cv2 = static_cast<long double>(cv) * cv;
  long double bound = 2 * E + 100 + 2 * cv2 + 10 * static_cast<long double>(cv) * std::sqrt(E);
  const long double byDeadTime = static_cast<long double>(p.T) / d * (1 + 1e-9L) + 2;
  if (d > 0) bound = p.closedEnd ? byDeadTime : std::min(bound, byDeadTime);
  p.countBound = bound;
  const double perEvent = numbersPerInterval(law, cv);
  const long double typical = std::min(bound, 2 * E + 2 * cv2 + 100);
  p.typical = typical;
  // The samples, rand's first batch and refills (at most 2^20 numbers) and the store.
  p.need = 8 * (static_cast<long double>(p.samples) + std::max<long double>(E, 100) + 1048576.0L +
                3 * std::min(bound, 1000 * typical));
  p.law = law;
  p.cv = cv;
  p.poisson = law == "exponential" && d == 0;
  // A spent batch is replaced by about the numbers the rest of the window
  // expects, at least 64.
  p.requests = 2 + perEvent * std::max<long double>(0, typical - E) / 64 + std::log2(2 + E);
  return p;
}

Prediction predictCorrelated(const Call& call) {
  Prediction p;
  p.module = Module::Correlated;
  p.method = Method::Transform;
  const auto& a = call.args;
  const int nargs = static_cast<int>(a.size());
  auto fail = [&p](const std::string& m) {
    p.error = m;
    return p;
  };
  if (call.outputs > 2) return fail(cr::outputCount);
  if (nargs < 3) return fail(cr::argumentCount);
  double N = 0;
  if (!readScalar(a[0], &N) || !(N >= 1 && N < 2147483648.0) || N != std::floor(N)) return fail(cr::badTrainCount);
  p.trains = static_cast<int64_t>(N);
  p.form = call.outputs == 2 ? Form::Flat : Form::Cells;

  // An option's name where the rate or T goes: the options came too early
  // (a text that names an option or begins like one, of three letters at least).
  static const char* const names[] = {"Model", "Correlation", "Amplitude", "Jitter", "Seeds"};
  auto named = [&](const std::string& text) {
    for (int k = 0; k < 5; ++k)
      if (lower(text) == lower(names[k])) return k;
    return 5;
  };
  for (int k = 1; k <= 2; ++k) {
    std::string text;
    if (!optionText(a[static_cast<size_t>(k)], &text)) continue;
    bool near = named(text) < 5;
    for (int j = 0; j < 5 && !near; ++j) {
      const size_t shorter = std::min(text.size(), std::strlen(names[j]));
      near = shorter >= 3 && lower(text.substr(0, shorter)) == lower(std::string(names[j]).substr(0, shorter));
    }
    if (!near) continue;
    const int row = named(text);
    if (row < 5) return fail("The option '" + std::string(names[row]) + "' must come after N, the rate and T or dt.");
    return fail("Unknown option '" + showable(text) + "': " + cr::optionList);
  }
  // The form of the options, then their values in a fixed order.
  const Value* value[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  const int n = nargs - 3;
  for (int q = 0; q < n; q += 2) {
    const Value& v = a[static_cast<size_t>(3 + q)];
    std::string text;
    if (!optionText(v, &text)) {
      if (v.cls == Class::Char) return fail("Unknown option '...': " + std::string(cr::optionList));
      return fail("Argument " + std::to_string(4 + q) + " must be an option name.");
    }
    const int k = named(text);
    if (k == 5) return fail("Unknown option '" + showable(text) + "': " + cr::optionList);
    if (q + 1 >= n) return fail("The option '" + std::string(names[k]) + "' has no value.");
    if (value[k] != nullptr) return fail("The option '" + std::string(names[k]) + "' is given twice.");
    value[k] = &a[static_cast<size_t>(3 + q + 1)];
  }
  std::string model;
  double c = 0, jitter = 0, given = 0;
  if (value[0] != nullptr) {
    if (!optionText(*value[0], &model) || (lower(model) != "mip" && lower(model) != "sip" && lower(model) != "cpp"))
      return fail(cr::badModel);
    model = lower(model);
  }
  if (value[1] != nullptr) {
    if (!readScalar(*value[1], &given) || !(given >= 0 && given <= 1)) return fail(cr::badCorrelation);
    c = given;
  }
  if (value[3] != nullptr) {
    if (!readScalar(*value[3], &given) || !(given >= 0) || !std::isfinite(given)) return fail(cr::badJitter);
    jitter = given;
  }
  p.seeded = value[4] != nullptr;
  if (value[4] != nullptr)
    if (!readScalar(*value[4], &given) || !(given >= 0 && given < 4294967296.0) || given != std::floor(given))
      return fail(cr::badSeeds);
  if (value[0] == nullptr) return fail(cr::noModel);
  const bool byCorrelation = model != "cpp";
  if (value[byCorrelation ? 2 : 1] != nullptr) return fail(cr::optionNotForModel);
  if (value[byCorrelation ? 1 : 2] == nullptr) return fail(cr::missingParameter);
  if (model == "mip" && !(c > 0)) return fail(cr::badCorrelation);
  double meanAmplitude = 1;
  if (model == "cpp") {
    const Value& v = *value[2];
    bool ok = isRealDouble(v) && v.count() == p.trains && (v.rows() == 1 || v.columns() == 1) &&
              static_cast<int64_t>(v.pattern.size()) == p.trains;
    double sum = 0, first = 0;
    for (int64_t j = 0; ok && j < p.trains; ++j) {
      const double x = v.pattern[static_cast<size_t>(j)];
      ok = std::isfinite(x) && x >= 0;
      sum += x;
      first += static_cast<double>(j + 1) * x;
    }
    if (!ok || !(std::fabs(sum - 1.0) <= 1e-9)) return fail(cr::badAmplitude);
    meanAmplitude = first / sum;
  }
  const Value& rate = a[1];
  // A rate of more than two dimensions is no matrix of one column per train.
  if (rate.dims.size() > 2) return fail(tg::first);
  int64_t columns = 1;
  if (isRealDouble(rate) && rate.rows() >= 2 && rate.columns() >= 2) {
    if (model == "cpp") return fail(cr::ratePerTrain);
    if (rate.columns() != p.trains) return fail(cr::rateColumns);
    columns = p.trains;
  }
  if (!rateAndTime(p, rate, a[2], columns)) return p;

  // It runs.  Each train is Poisson with its own marginal rate.
  const long double N1 = static_cast<long double>(p.trains);
  p.requests = 1;
  // The trains' list and the result's cells (an mxArray and an Octave value each).
  p.need = N1 * (24 + 300);
  if (p.samples == 0) return p;
  long double most = 0, all = 0;
  for (int64_t i = 0; i < columns; ++i) {
    const long double e = positiveMean(column(rate, columns, i)) * static_cast<long double>(p.T);
    most = std::max(most, e);
    all += e;
  }
  const bool constant = !p.closedEnd;
  if (constant && rate.pattern[0] <= 0) most = all = 0;  // a negative constant rate makes nothing
  if (columns == 1) all = most * N1;
  p.expected = most;
  p.countBound = 2 * most + 100;
  // The mother's (and sip's private trains') rates, as the module computes them in double.
  // (A vector rate's samples are its pattern repeated: the pattern gives the same mean.)
  const int64_t S = columns == 1 ? static_cast<int64_t>(rate.pattern.size()) : p.samples;
  std::vector<double> mother(static_cast<size_t>(S));
  for (int64_t b = 0; b < S; ++b) {
    double r = rate.pattern[static_cast<size_t>(b)];
    if (!constant) r = r > 0 ? r : 0;
    for (int64_t i = 1; i < columns; ++i) {
      double ri = rate.pattern[static_cast<size_t>(i * S + b)];
      ri = ri > 0 ? ri : 0;
      if (model == "mip" ? ri > r : ri < r) r = ri;
    }
    if (model == "mip") r = r / c;
    else if (model == "sip") r = c * r;
    else r = (static_cast<double>(p.trains) * r) / meanAmplitude;
    mother[static_cast<size_t>(b)] = r;
  }
  auto expectedOf = [&](const std::vector<double>& xs) {
    for (double x : xs)
      if (std::isinf(x)) return static_cast<long double>(INFINITY);
    return positiveMean(xs) * static_cast<long double>(p.T);
  };
  const long double motherE = expectedOf(mother);
  long double privateE = 0;
  if (model == "sip") {
    for (int64_t i = 0; i < columns; ++i) {
      std::vector<double> own = column(rate, columns, i);
      for (size_t b = 0; b < own.size(); ++b) {
        const double r = constant ? own[b] : (own[b] > 0 ? own[b] : 0);
        own[b] = columns == 1 ? (1.0 - c) * r : r - mother[b];
      }
      privateE = std::max(privateE, expectedOf(own));
    }
  }
  p.mayBeTooLarge = std::max(motherE, privateE) >= kCountBound * (1 - 1e-6L);
  // The mother, the trains' blocks (mip and cpp: the expected count, five
  // deviations and 100 more each), a flat copy, the stream's batches.
  const long double perTrain = most + 5 * std::sqrt(most) + 100;
  const long double events = all * 1.2L + 100;  // the events of all trains, and some
  p.need += 8 * (2 * static_cast<long double>(p.samples) * columns + 2 * std::min<long double>(motherE, 1e12L) +
                 N1 * perTrain + (p.form == Form::Flat ? 2 * events : 0) + 2 * 1048576.0L);
  // Numbers after the runs: mip a copy decision per train and mother event
  // (about 5.6 a number), cpp 1 + A per mother event, and a shift per copy.
  const long double decisions = model == "mip" ? std::min<long double>(motherE * N1, 1e30L) / 5.6L : 0;
  const long double numbers = decisions + (model == "cpp" ? motherE + events : 0) + (jitter > 0 ? events : 0);
  // Calls of rand: the mother's (a few), sip's private trains (one each),
  // and the stream's batches of up to 2^20 numbers.
  p.requests = 3 + (model == "sip" ? N1 : 0) + numbers / 1048576.0L;
  p.firstRun = motherE;
  p.typical = events + decisions;
  // mip and cpp keep room in every train for as many more events as the
  // next 4096 mother events, whatever share of them the train takes: N x
  // 4096 x 8 bytes at once where the trains' plan holds E + 5 sqrt(E) + 100
  // each (and Octave's heap keeps most of it after the call).
  const long double reserve = N1 * 8 * std::min<long double>(motherE, 4096);
  if (model != "sip" && motherE > perTrain && reserve > 2 * N1 * 8 * perTrain && reserve > 16e6L)
    p.knownFault = "mip and cpp reserve 4096 events a train";
  p.deadTime = 0;
  return p;
}

Verdict judgeFamily(const Call& call, const Prediction& p, const RandInUse& rand, const Outcome& o,
                    double addressLimit) {
  const std::string function = moduleName(p.module);
  auto message = [&](const char* bare) { return function + ": " + bare; };
  if (o.kind == Outcome::Missing) return {"no outcome reported", "missing"};
  // A malformed call draws nothing; a seeded one puts the caller's state
  // back however it ends.
  if (!p.runs() && o.stateKept == 0 && o.kind == Outcome::Error && o.message == expectedMessage(p))
    return {"refused the call as due, but rand's state moved", "drew before refusing"};
  if (p.runs() && p.seeded && o.stateKept == 0)
    return {"a seeded call left rand's state moved", "seeded state lost"};
  if (!p.runs()) {
    const std::string want = expectedMessage(p);
    // Octave expands a range when the module reads it: a range too large
    // for the limit may end there.
    if (o.kind == Outcome::Error && isMemoryError(o.message, function) &&
        3 * 8 * static_cast<double>(std::max<int64_t>(p.samples, call.args.empty() ? 0 : call.args[0].count())) >=
            addressLimit)
      return {"", "out of memory"};
    if (o.kind == Outcome::Result) return {"returned a result where \"" + want + "\" was due", "result"};
    if (o.message != want) return {"ended with \"" + o.message + "\" where \"" + want + "\" was due", "wrong message"};
    return {"", "argument error"};
  }
  if (o.kind == Outcome::Result) {
    if (o.sameResult == 0) return {"differs from tickgen's result for the same rate and state", "result"};
    if (o.sameStream == 0) return {"leaves rand elsewhere than tickgen's call does", "result"};
    const std::string why = checkFamilyResult(p, rand, o);
    return {why, o.total == 0 && o.rows * o.columns == 0 ? "empty result" : "result"};
  }
  const std::string& m = o.message;
  if (isMemoryError(m, function)) {
    if (3 * p.need >= addressLimit) return {"", "out of memory"};
    char sizes[80];
    std::snprintf(sizes, sizeof sizes, "about %.3g bytes (limit %.3g)", static_cast<double>(p.need), addressLimit);
    return {"memory error \"" + m + "\" for a call that needs " + sizes, "memory error"};
  }
  if (m == message(tg::tooLarge)) {
    if (p.mayBeTooLarge) return {"", "too large"};
    return {"refused as too large with " + number17(static_cast<double>(p.expected)) + " expected events",
            "too large"};
  }
  const RandEffect effect = rand.fake ? rand.fake->effect : RandEffect::Harmless;
  if (m == message(tg::randArray)) {
    if (effect == RandEffect::WrongArray) return {"", "rand's array refused"};
    return {"refused a valid array from rand", "rand's array refused"};
  }
  if (m == message(tg::randValues)) {
    if (effect == RandEffect::OutsideValues) return {"", "rand's numbers refused"};
    return {"refused numbers in (0, 1) from rand", "rand's numbers refused"};
  }
  if (effect == RandEffect::OwnError && m.find(rand.fake->ownError) != std::string::npos)
    return {"", "rand's own error"};
  return {"ended with \"" + m + "\", which this call does not allow", "unexpected message"};
}

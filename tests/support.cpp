/*
 * Locates and opens the module files under test, makes checked calls into them, and supplies a
 * table of malformed calls with the message each must end with. An entry function opens its file
 * on first request and keeps it in a function-local static, so later requests reuse it. The entry
 * goes to run, which owns the arguments for the length of the call, checks what the host reports
 * and compares the live array and block counts before and after. Failed checks here are non-fatal
 * gtest ones, so a test carries on and must cope with the value it still gets.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

// The folder, beside the program, of the modules the tests load: the
// modules of the separate complex API lie beside it, those of the
// interleaved one in interleaved/ (TICKGEN_MODULE_FOLDER "interleaved").
#ifndef TICKGEN_MODULE_FOLDER
#define TICKGEN_MODULE_FOLDER ""
#endif

namespace support {

namespace {

std::string moduleFile(const std::string &file) {
  const std::string folder = TICKGEN_MODULE_FOLDER;
#if defined(_WIN32)
  const char *separator = "\\";
#else
  const char *separator = "/";
#endif
  // An empty folder must give the bare name, since joining would leave a leading separator;
  // "interleaved" gives "interleaved/" plus the file name, or a backslash on Windows.
  return folder.empty() ? file : folder + separator + file;
}

}  // namespace

host::MexEntry tickgen() {
  // Initialised on the first call only. If besideProgram throws, the static stays uninitialised
  // and the next call tries again.
  static host::Module module = host::Module::besideProgram(moduleFile(TICKGEN_MODULE_FILE));
  return module.entry();
}

host::MexEntry tickgenTrials() {
  static host::Module module = host::Module::besideProgram(moduleFile(TICKGEN_TRIALS_MODULE_FILE));
  return module.entry();
}

host::MexEntry module(const std::string &name) {
  static std::map<std::string, host::Module> opened;
  auto found = opened.find(name);
  // The lookup comes first because emplace's arguments are evaluated before it can notice a
  // duplicate, so calling it directly would open the file on every request. If opening throws,
  // nothing is stored under the name.
  if (found == opened.end())
    found = opened.emplace(name, host::Module::besideProgram(moduleFile(name + TICKGEN_MODULE_SUFFIX))).first;
  return found->second.entry();
}

host::MexEntry tickgenRenewal() { return module("tickgen_renewal"); }

namespace {

// Arrays and data blocks of an array, its cells' included.
std::pair<std::size_t, std::size_t> holdings(const mxArray *a) {
  // Counts the array itself, and one block if it has a data pointer. The recursion below adds the
  // contents of cells, so a 1x2 cell array holding two numeric rows counts as three arrays; unset
  // cells are null and add nothing.
  std::pair<std::size_t, std::size_t> n{1, mxGetData(a) ? 1 : 0};
  if (mxIsCell(a))
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i)
      if (const mxArray *c = mxGetCell(a, i)) {
        const auto inner = holdings(c);
        n.first += inner.first;
        n.second += inner.second;
      }
  return n;
}

}  // namespace

host::CallResult run(host::MexEntry entry, host::Session &s, std::vector<host::Array> argList, int nlhs) {
  // Borrowed pointers: argList keeps ownership and, being a by-value parameter, outlives both the
  // call and the counts taken after it.
  std::vector<const mxArray *> raw;
  for (const host::Array &a : argList) raw.push_back(a.get());
  // Taken once the arguments exist, so they are part of both the earlier and the later count and
  // cancel out.
  const std::size_t arraysBefore = host::liveArrayCount(), blocksBefore = host::liveBlockCount();
  host::CallResult r = s.call(entry, nlhs, raw);
  // The streamed message is evaluated only when the check fails, so front() is never reached on an
  // empty list.
  EXPECT_TRUE(r.misuse.empty()) << "misused the host: " << r.misuse.front();
  EXPECT_FALSE(r.argumentsChanged) << "wrote into an argument";
  // Leftovers and the output count are held only against a successful call; the live counts
  // further down apply to failed calls too.
  if (r.ok) {
    EXPECT_EQ(r.leftoverArrays, 0u) << "left arrays behind";
    EXPECT_EQ(r.leftoverBlocks, 0u) << "left blocks behind";
    // With nlhs = 0 one output is still expected, as MATLAB lets a function return a value for
    // ans.
    EXPECT_EQ(r.outputs.size(), static_cast<std::size_t>(nlhs > 1 ? nlhs : 1));
  }
  // Alive now: the arguments as before, plus the results and their data.
  std::size_t resultArrays = 0, resultBlocks = 0;
  for (const host::Array &a : r.outputs) {
    const auto n = holdings(a.get());
    resultArrays += n.first;
    resultBlocks += n.second;
  }
  // Results still held by r are allowed for; with no outputs the sums are 0 and the counts must be
  // back where they started.
  EXPECT_EQ(host::liveArrayCount(), arraysBefore + resultArrays) << "arrays leaked";
  EXPECT_EQ(host::liveBlockCount(), blocksBefore + resultBlocks) << "blocks leaked";
  return r;
}

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The length matters to the overflow case below: two samples at dt = 1e308 make T = 2e308, beyond
// the largest double of about 1.8e308.
host::Array pair() { return host::row({5, 10}); }

// A character row that may hold NULs and 16-bit characters, which
// host::string cannot.
host::Array chars(const std::u16string &text) {
  // The size comes from the string's stored length, so embedded NULs survive. That is why the NUL
  // case passes an explicit 8: six letters, the NUL and the x. Without it the text would end at
  // the NUL and become the valid name "approx".
  host::Array a(mxCreateNumericMatrix(1, text.size(), mxCHAR_CLASS, mxREAL));
  auto *c = static_cast<mxChar *>(mxGetData(a.get()));
  for (std::size_t i = 0; i < text.size(); ++i) c[i] = text[i];
  return a;
}

host::Array strings(std::size_t m, std::size_t n, const std::vector<std::u16string> &texts) {
  return host::stringArray(m, n, texts);
}

}  // namespace

const std::vector<ErrorCase> &tickgenErrorCases() {
  using namespace messages;
  // Each case holds a function rather than arrays, because run consumes its arguments; every call
  // of make builds a fresh set.
  static const std::vector<ErrorCase> cases = {
      {"no argument", [] { return args(); }, kNargs},
      {"one argument", [] { return args(host::scalar(5)); }, kNargs},
      {"four arguments",
       [] { return args(pair(), host::scalar(0.1), host::string("approx"), host::scalar(1)); }, kNargs},
      {"2x2 rate",
       [] {
         return args(host::matrix(2, 2, {1, 2, 3, 4}), host::scalar(1));
       },
       kFirst},
      {"complex rate",
       [] {
         return args(host::complexRow({1, 2}, {0, 1}), host::scalar(1));
       },
       kFirst},
      {"int32 rate",
       [] {
         return args(host::int32Row({1, 2}), host::scalar(1));
       },
       kFirst},
      {"char rate", [] { return args(host::string("ab"), host::scalar(1)); }, kFirst},
      {"0x0 rate", [] { return args(host::matrix(0, 0, {}), host::scalar(1)); }, kFirst},
      {"sparse rate",
       [] {
         // A row by its dimensions, so a check of shape alone would accept it, although sparse
         // storage holds only the nonzeros and cannot be indexed like a full vector.
         return args(host::sparse(1, 1000000, {{0, 3}}, 5), host::scalar(0.001));
       },
       kFirst},
      {"scalar rate with a method name",
       [] { return args(host::scalar(5), host::scalar(1), host::string("approx")); }, kScalarThird},
      {"scalar rate, 1x2 time",
       [] {
         return args(host::scalar(5), host::row({1, 2}));
       },
       kSecond},
      {"scalar rate, complex time", [] { return args(host::scalar(5), host::complexRow({1}, {1})); },
       kSecond},
      {"scalar rate, int32 time", [] { return args(host::scalar(5), host::int32Row({1})); }, kSecond},
      {"T = 0", [] { return args(host::scalar(5), host::scalar(0)); }, kTime},
      {"T = -1", [] { return args(host::scalar(5), host::scalar(-1)); }, kTime},
      {"T = NaN", [] { return args(host::scalar(5), host::scalar(kNaN)); }, kTime},
      {"T = Inf", [] { return args(host::scalar(5), host::scalar(kInf)); }, kTimeFinite},
      {"rate = Inf", [] { return args(host::scalar(kInf), host::scalar(1)); }, kRateFinite},
      {"rate = NaN", [] { return args(host::scalar(kNaN), host::scalar(1)); }, kRateFinite},
      {"numeric method", [] { return args(pair(), host::scalar(0.1), host::scalar(1)); }, kThird},
      {"empty method", [] { return args(pair(), host::scalar(0.1), host::string("")); }, kThird},
      {"11-character method", [] { return args(pair(), host::scalar(0.1), host::string("integ&fires")); },
       kThird},
      {"16-bit character", [] { return args(pair(), host::scalar(0.1), chars(u"appro\u03b1")); },
       kUnreadable},
      {"capital A", [] { return args(pair(), host::scalar(0.1), host::string("Approx")); }, kName},
      {"trailing blank", [] { return args(pair(), host::scalar(0.1), host::string("approx ")); }, kName},
      {"prefix", [] { return args(pair(), host::scalar(0.1), host::string("integ")); }, kName},
      {"NUL after a name",
       [] { return args(pair(), host::scalar(0.1), chars(std::u16string(u"approx\0x", 8))); }, kName},
      // MATLAB string objects: a 1x1 one is read as its text; any other
      // size, or a text that names no method, keeps the char messages.
      {"1x2 string array",
       [] {
         // Both elements are valid names, so only the array's size can cause the refusal.
         return args(pair(), host::scalar(0.1), strings(1, 2, {u"approx", u"approx"}));
       },
       kThird},
      {"0x0 string array", [] { return args(pair(), host::scalar(0.1), strings(0, 0, {})); }, kThird},
      {"empty string", [] { return args(pair(), host::scalar(0.1), host::stringObject("")); }, kThird},
      {"11-character string",
       [] { return args(pair(), host::scalar(0.1), host::stringObject("integ&fires")); }, kThird},
      {"string with a 16-bit character",
       [] { return args(pair(), host::scalar(0.1), strings(1, 1, {u"appro\u03b1"})); }, kUnreadable},
      {"string, capital A", [] { return args(pair(), host::scalar(0.1), host::stringObject("Approx")); },
       kName},
      {"string with a NUL after a name",
       [] { return args(pair(), host::scalar(0.1), strings(1, 1, {std::u16string(u"approx\0x", 8)})); },
       kName},
      {"string, then a 1x2 period",
       [] {
         return args(pair(), host::row({0.1, 0.2}), host::stringObject("transform"));
       },
       kSecond},
      {"scalar rate with a string method",
       [] { return args(host::scalar(5), host::scalar(1), host::stringObject("approx")); }, kScalarThird},
      {"string rate", [] { return args(host::stringObject("5"), host::scalar(1)); }, kFirst},
      {"string time", [] { return args(host::scalar(5), host::stringObject("1")); }, kSecond},
      {"valid name, then a 1x2 period",
       [] {
         return args(pair(), host::row({0.1, 0.2}), host::string("transform"));
       },
       kSecond},
      {"bad name before a bad period",
       [] {
         // Name and period are both wrong here, and the name's message must win. Together with the
         // case above, this fixes the order of the two checks.
         return args(pair(), host::row({0.1, 0.2}), host::string("x"));
       },
       kName},
      {"dt = 0", [] { return args(pair(), host::scalar(0)); }, kPeriod},
      {"dt = NaN", [] { return args(pair(), host::scalar(kNaN)); }, kPeriod},
      {"dt = Inf", [] { return args(pair(), host::scalar(kInf)); }, kPeriodFinite},
      {"T = N dt overflows", [] { return args(pair(), host::scalar(1e308)); }, kTimeFinite},
      {"NaN sample",
       [] {
         return args(host::row({1, kNaN, 3}), host::scalar(0.1));
       },
       kRateFinite},
      {"-Inf sample",
       [] {
         // Finite negative samples are accepted, as the sweep's rates of -30 show, so it is the
         // infinity that must be refused.
         return args(host::row({1, -kInf}), host::scalar(0.1), host::string("integ&fire"));
       },
       kRateFinite},
      {"capacity beyond 32 bits", [] { return args(host::scalar(1e10), host::scalar(1)); }, kTooLarge},
      {"sampled capacity beyond 32 bits",
       [] {
         // Each sample alone expects 3e9 events, below 2^32 (about 4.29e9); only their sum of 6e9
         // goes beyond it.
         return args(host::row({3e9, 3e9}), host::scalar(1), host::string("transform"));
       },
       kTooLarge},
      // Rates below the single-precision range estimate no events at all.
      {"tiny rate, huge T", [] { return args(host::scalar(1e-46), host::scalar(1e300)); }, kTooLarge},
      {"tiny samples, huge dt",
       [] {
         // 1e-290 becomes 0 in single precision, yet 1e-290 * 1e307 is 1e17 expected events. T =
         // 2e307 is still finite, so the time check does not catch it first.
         return args(host::row({1e-290, 0}), host::scalar(1e307), host::string("transform"));
       },
       kTooLarge},
  };
  return cases;
}

std::vector<std::vector<double>> trains(const mxArray *cells) {
  std::vector<std::vector<double>> out;
  // Linear indexing, so a cell matrix would be read column by column.
  for (std::size_t i = 0; i < mxGetNumberOfElements(cells); ++i)
    out.push_back(host::values(mxGetCell(cells, i)));
  return out;
}

std::vector<double> nextNumbers(host::Session &s, std::size_t n) {
  std::vector<double> out(n);
  // Drawing advances the session's stream, so a comparison with another session needs the same
  // number of earlier draws in both. If the stream runs out, the test fails but n values are still
  // returned.
  EXPECT_TRUE(s.stream().fill(out.data(), n)) << "the stream ran out";
  return out;
}

std::vector<double> times(const host::CallResult &r) {
  if (!r.ok) {
    // Returns early so that outputs[0] is not read after a failed call, which may have no outputs;
    // the caller gets an empty vector and the test goes on, marked as failed.
    ADD_FAILURE() << "call failed: " << r.error;
    return {};
  }
  return host::values(r.outputs[0].get());
}

}  // namespace support

// The stand-in host itself: what the module's tests rely on it to show.
#include "host.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support.h"

namespace {

// A small module that misbehaves on request, to show the host sees it.
int gMode = 0;
void misbehave(int, mxArray *plhs[], int, const mxArray *prhs[]) {
  switch (gMode) {
    case 0:  // leaves a block and an array behind, returns a result
      mxCalloc(10, 8);
      mxCreateDoubleMatrix(2, 2, mxREAL);
      plhs[0] = mxCreateDoubleMatrix(0, 0, mxREAL);
      return;
    case 1:  // obtains memory, then errors
      mxCalloc(10, 8);
      mxCreateDoubleMatrix(3, 3, mxREAL);
      mexErrMsgTxt("Stop.");
    case 2:  // frees what it does not own
      mxFree(mxGetPr(prhs[0]) + 1);
      mxDestroyArray(const_cast<mxArray *>(prhs[0]));
      plhs[0] = mxCreateDoubleMatrix(0, 0, mxREAL);
      return;
    case 3:  // writes into its argument
      mxGetPr(prhs[0])[0] = 99;
      plhs[0] = mxCreateDoubleMatrix(0, 0, mxREAL);
      return;
  }
}

TEST(Host, LedgerReportsLeftoversAndReclaimsOnError) {
  host::Session s;
  host::Array arg = host::scalar(1);
  gMode = 0;
  host::CallResult left = s.call(misbehave, 1, {arg.get()});
  EXPECT_TRUE(left.ok);
  EXPECT_EQ(left.leftoverArrays, 1u);
  EXPECT_EQ(left.leftoverBlocks, 1u);

  gMode = 1;
  host::CallResult failed = s.call(misbehave, 1, {arg.get()});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "Stop.");
  EXPECT_EQ(failed.source, host::ErrorSource::Module);
  EXPECT_EQ(failed.leftoverArrays, 1u);
  EXPECT_EQ(failed.leftoverBlocks, 1u);
  EXPECT_TRUE(failed.outputs.empty());

  // Everything the calls obtained is gone: only the argument and the first
  // call's result remain.
  EXPECT_EQ(host::liveArrayCount(), 2u);
}

TEST(Host, SpotsMisuseAndWritesIntoArguments) {
  host::Session s;
  host::Array arg = host::row({1, 2});
  gMode = 2;
  EXPECT_EQ(s.call(misbehave, 1, {arg.get()}).misuse.size(), 2u);
  gMode = 3;
  EXPECT_TRUE(s.call(misbehave, 1, {arg.get()}).argumentsChanged);
}

// Messages with an identifier show the same text as without one; the host
// records the identifier beside it, and one that is not component:mnemonic
// is a misuse.
const char *gIdentifier = "";
void speak(int, mxArray *plhs[], int nrhs, const mxArray *[]) {
  mexWarnMsgIdAndTxt("probe:first", "warned %d time", 1);
  mexWarnMsgTxt("plain");
  if (nrhs > 0) mexErrMsgIdAndTxt(gIdentifier, "stopped at %s.", "the end");
  plhs[0] = mxCreateDoubleMatrix(0, 0, mxREAL);
}

TEST(Host, RecordsIdentifiersBesideTheText) {
  host::Session s;
  host::Array arg = host::scalar(1);
  host::CallResult warned = s.call(speak, 1, {});
  EXPECT_TRUE(warned.ok);
  EXPECT_EQ(warned.warnings, (std::vector<std::string>{"warned 1 time", "plain"}));
  EXPECT_EQ(warned.warningIdentifiers, (std::vector<std::string>{"probe:first", ""}));
  EXPECT_EQ(warned.identifier, "");

  const struct {
    const char *id;
    bool wellFormed;
  } ids[] = {{"tickgen:badRate", true}, {"a:b:c_1-2", true}, {"nocolon", false}, {":b", false}, {"a:", false},
             {"a:1b", false},           {"a b:c", false},    {"", false}};
  for (const auto &c : ids) {
    SCOPED_TRACE(c.id);
    gIdentifier = c.id;
    host::CallResult r = s.call(speak, 1, {arg.get()});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(r.error, "stopped at the end.");
    EXPECT_EQ(r.identifier, c.id);
    EXPECT_EQ(r.misuse.empty(), c.wellFormed);
  }
}

// A MATLAB string object is a class of its own, not char; the host's
// "char" turns a string array into a char matrix, one padded row per text.
void toChar(int, mxArray *plhs[], int, const mxArray *prhs[]) {
  mxArray *in[1] = {const_cast<mxArray *>(prhs[0])};
  mexCallMATLAB(1, plhs, 1, in, "char");
}

TEST(Host, StringObjectsAreTheirOwnClassAndCharConvertsThem) {
  host::Array one = host::stringObject("transform");
  EXPECT_STREQ(mxGetClassName(one.get()), "string");
  EXPECT_TRUE(mxIsClass(one.get(), "string"));
  EXPECT_FALSE(mxIsChar(one.get()));
  EXPECT_EQ(mxGetNumberOfElements(one.get()), 1u);
  char buf[16];
  EXPECT_NE(mxGetString(one.get(), buf, sizeof buf), 0);
  host::Array text = host::string("transform");
  EXPECT_TRUE(mxIsClass(text.get(), "char"));
  EXPECT_FALSE(mxIsClass(text.get(), "string"));

  const struct {
    const char *name;
    host::Array (*make)();
    std::size_t m, n;
    std::u16string columnMajor;
  } cases[] = {
      {"1x1", [] { return host::stringObject("integ&fire"); }, 1, 10, u"integ&fire"},
      {"1x2",
       [] {
         return host::stringArray(1, 2, {u"ab", u"cde"});
       },
       2, 3, u"acbd e"},
      {"empty text", [] { return host::stringObject(""); }, 1, 0, u""},
      {"0x0", [] { return host::stringArray(0, 0, {}); }, 0, 0, u""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s;
    host::Array arg = c.make();
    host::CallResult r = s.call(toChar, 1, {arg.get()});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.argumentsChanged);
    const mxArray *out = r.outputs[0].get();
    EXPECT_TRUE(mxIsChar(out));
    EXPECT_EQ(mxGetM(out), c.m);
    EXPECT_EQ(mxGetN(out), c.n);
    const auto *chars = static_cast<const mxChar *>(mxGetData(out));
    EXPECT_EQ(std::u16string(chars, chars + c.m * c.n), c.columnMajor);
  }
}

TEST(Host, GetStringFailsWhenTheBufferIsTooSmall) {
  host::Array text = host::string("integ&fire");
  char buf[11];
  EXPECT_EQ(mxGetString(text.get(), buf, 11), 0);
  EXPECT_STREQ(buf, "integ&fire");
  EXPECT_NE(mxGetString(text.get(), buf, 10), 0);
  host::Array number = host::scalar(3);
  EXPECT_NE(mxGetString(number.get(), buf, 11), 0);
}

TEST(Host, SparseDataHoldsOnlyTheNonZeros) {
  host::Array a = host::sparse(1, 1000000, {{0, 7}, {0, 99}}, 5);
  EXPECT_TRUE(mxIsSparse(a.get()));
  EXPECT_EQ(mxGetNumberOfElements(a.get()), 1000000u);
  EXPECT_EQ(mxGetNzmax(a.get()), 2u);
  EXPECT_EQ(mxGetScalar(a.get()), 0.0);
}

TEST(Host, RandDrawsFromTheOpenUnitIntervalAndRecordsSizes) {
  host::Session s(123);
  std::vector<double> drawn;
  auto probe = [&](int, mxArray *plhs[], int, const mxArray *[]) {
    mxArray *size = mxCreateDoubleMatrix(1, 2, mxREAL);
    mxGetPr(size)[0] = 1;
    mxGetPr(size)[1] = 100000;
    mxArray *out[1];
    mexCallMATLAB(1, out, 1, &size, "rand");
    drawn = host::values(out[0]);
    mxDestroyArray(size);
    plhs[0] = out[0];
  };
  static std::function<void(int, mxArray *[], int, const mxArray *[])> fn;
  fn = probe;
  host::CallResult r = s.call([](int a, mxArray *b[], int c, const mxArray *d[]) { fn(a, b, c, d); }, 1, {});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.randSizes, (std::vector<std::vector<double>>{{1, 100000}}));
  double lo = 1, hi = 0, sum = 0;
  for (double u : drawn) {
    lo = std::min(lo, u);
    hi = std::max(hi, u);
    sum += u;
    EXPECT_EQ(std::fmod(u * 0x1.0p53 - 0.5, 1.0), 0.0);  // 53-bit grid, off the ends
  }
  EXPECT_GT(lo, 0.0);
  EXPECT_LT(hi, 1.0);
  EXPECT_NEAR(sum / drawn.size(), 0.5, 0.005);
}

// mexEvalString takes the empty command, counted as a fallible call: a
// failure planned there ends the call as an interrupt would.
TEST(Host, EvalStringTakesTheEmptyCommandAndCanPlayAnInterrupt) {
  static int status[2];
  auto poll = [](int, mxArray *plhs[], int, const mxArray *[]) {
    status[0] = mexEvalString("");
    status[1] = mexEvalString("disp(1)");
    plhs[0] = mxCreateDoubleMatrix(0, 0, mxREAL);
  };
  host::Session s;
  host::CallResult r = s.call(poll, 1, {});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(status[0], 0);
  EXPECT_NE(status[1], 0);
  EXPECT_EQ(r.calls(host::Fallible::EvalString), 1);
  EXPECT_EQ(r.misuse.size(), 1u);  // the command it cannot evaluate

  s.setFaults({false, host::Fallible::EvalString, 1, false});
  host::CallResult stopped = s.call(poll, 1, {});
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.source, host::ErrorSource::Host);
  EXPECT_TRUE(stopped.outputs.empty());
}

// The extreme bit patterns stay off both ends: all ones once rounded to 1.
TEST(Host, SeededNumbersNeverReachZeroOrOne) {
  EXPECT_EQ(host::unitFromBits(0), 0x1.0p-54);
  EXPECT_EQ(host::unitFromBits(~0ull), 0x1.fffffffffffffp-1);
  EXPECT_EQ(host::unitFromBits(~0ull << 12), 0x1.ffffffffffffep-1);
}

}  // namespace

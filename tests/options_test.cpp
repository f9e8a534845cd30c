// The option reader with a table of its own, as the next functions will
// use it: values handed over by slot, names in any case, the list of names
// in the unknown option's message, and "near" names for the caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "options.h"

namespace {

enum { OPT_INTERVAL = 0, OPT_CV, OPT_DEAD_TIME, OPT_START, OPT_COUNT };
const OptionName kNames[] = {
    {"Interval", OPT_INTERVAL}, {"CV", OPT_CV}, {"DeadTime", OPT_DEAD_TIME}, {"Start", OPT_START}};
const char *const kWords[] = {"gamma"};
const OptionTable kTable = {"tickgen_example", "the model", kNames, 4, kWords, 1};

// The slots each option's value went to, as the entry below reports them:
// for each slot, the index of its argument, or -1.
std::vector<double> slotsOf(const host::CallResult &r) { return host::values(r.outputs[0].get()); }

// An entry point that reads all its arguments as options.
void readAll(int, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  const mxArray *values[OPT_COUNT] = {NULL, NULL, NULL, NULL};
  readOptions(&kTable, nrhs, prhs, 1, values);
  plhs[0] = mxCreateDoubleMatrix(1, OPT_COUNT, mxREAL);
  for (int s = 0; s < OPT_COUNT; ++s) {
    double at = -1;
    for (int i = 0; i < nrhs; ++i)
      if (prhs[i] == values[s]) at = i;
    mxGetPr(plhs[0])[s] = at;
  }
}

// An entry point that says whether its one argument is near an option.
void near(int, mxArray *plhs[], int, const mxArray *prhs[]) {
  plhs[0] = mxCreateDoubleScalar(nearOption(&kTable, prhs[0]) ? 1 : 0);
}

host::CallResult call(host::MexEntry entry, std::vector<host::Array> args) {
  host::Session s;
  std::vector<const mxArray *> raw;
  for (const host::Array &a : args) raw.push_back(a.get());
  return s.call(entry, 1, raw);
}

TEST(Options, ValuesGoToTheirSlotsInAnyOrderAndCase) {
  std::vector<host::Array> a;
  a.push_back(host::string("start"));
  a.push_back(host::scalar(1));
  a.push_back(host::stringObject("cv"));
  a.push_back(host::scalar(2));
  host::CallResult r = call(readAll, std::move(a));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(slotsOf(r), (std::vector<double>{-1, 3, -1, 1}));
}

TEST(Options, EachMalformedPairHasItsMessage) {
  struct Case {
    const char *name;
    std::vector<const char *> texts;  // nullptr: a number
    std::string error;
  };
  const Case cases[] = {
      {"unknown", {"Shape", nullptr},
       "[tickgen_example:unknownOption] Unknown option 'Shape': the options are 'Interval', 'CV', 'DeadTime' and "
       "'Start'."},
      {"twice", {"CV", nullptr, "cv", nullptr}, "[tickgen_example:repeatedOption] The option 'CV' is given twice."},
      {"no value", {"DeadTime"}, "[tickgen_example:optionWithoutValue] The option 'DeadTime' has no value."},
      {"a word after the options", {"Start", nullptr, "gamma", nullptr},
       "[tickgen_example:misplacedOption] The option 'Start' must come after the model."},
      {"a number for a name", {"Start", nullptr, nullptr, nullptr},
       "[tickgen_example:badOptionName] Argument 3 must be an option name."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<host::Array> a;
    for (const char *t : c.texts) a.push_back(t ? host::string(t) : host::scalar(0));
    host::CallResult r = call(readAll, std::move(a));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ("[" + r.identifier + "] " + r.error, c.error);
  }
}

TEST(Options, NearNamesShareAtLeastThreeLettersFromTheStart) {
  const struct {
    const char *text;
    bool near;
  } cases[] = {{"Interval", true}, {"interv", true}, {"Intervals", true}, {"int", true}, {"in", false},
               {"CV", true},       {"cvx", false},   {"c", false},         {"dead", true}, {"gamma", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    host::CallResult r = call(near, [&] {
      std::vector<host::Array> a;
      a.push_back(host::string(c.text));
      return a;
    }());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(mxGetScalar(r.outputs[0].get()), c.near ? 1.0 : 0.0);
  }
}

}  // namespace

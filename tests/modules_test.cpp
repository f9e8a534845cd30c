// Every module of the build, opened by name: the file the module rule makes
// of gateway/<name>.cpp (TICKGEN_MODULE_NAMES, from the build, separated by
// commas) loads, and a call without arguments ends with one error under the
// module's own name, leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

std::vector<std::string> moduleNames() {
  std::vector<std::string> names;
  std::istringstream list(TICKGEN_MODULE_NAMES);
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) names.push_back(name);
  return names;
}

TEST(Modules, TheFirstTwoAreAmongThem) {
  const std::vector<std::string> names = moduleNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "tickgen"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "tickgen_trials"), names.end());
  EXPECT_EQ(support::module("tickgen"), support::tickgen());
  EXPECT_EQ(support::module("tickgen_trials"), support::tickgenTrials());
}

TEST(Modules, EachRefusesACallWithoutArgumentsUnderItsName) {
  for (const std::string &name : moduleNames()) {
    SCOPED_TRACE(name);
    host::Session s(1);
    const host::CallResult r = support::run(support::module(name), s, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.identifier.rfind(name + ":", 0), 0u) << r.identifier;
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace

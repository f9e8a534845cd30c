#include "support.h"

#include <gtest/gtest.h>

namespace support {

host::MexEntry tickgen() {
  static host::Module module = host::Module::besideProgram(TICKGEN_MODULE_FILE);
  return module.entry();
}

host::CallResult run(host::Session &s, std::vector<host::Array> argList, int nlhs) {
  std::vector<const mxArray *> raw;
  for (const host::Array &a : argList) raw.push_back(a.get());
  const std::size_t arraysBefore = host::liveArrayCount(), blocksBefore = host::liveBlockCount();
  host::CallResult r = s.call(tickgen(), nlhs, raw);
  EXPECT_TRUE(r.misuse.empty()) << "misused the host: " << r.misuse.front();
  EXPECT_FALSE(r.argumentsChanged) << "wrote into an argument";
  if (r.ok) {
    EXPECT_EQ(r.leftoverArrays, 0u) << "left arrays behind";
    EXPECT_EQ(r.leftoverBlocks, 0u) << "left blocks behind";
    EXPECT_EQ(r.outputs.size(), 1u);
  }
  // Alive now: the arguments as before, plus the result and its data.
  std::size_t resultBlocks = 0;
  for (const host::Array &a : r.outputs) resultBlocks += mxGetPr(a.get()) ? 1 : 0;
  EXPECT_EQ(host::liveArrayCount(), arraysBefore + r.outputs.size()) << "arrays leaked";
  EXPECT_EQ(host::liveBlockCount(), blocksBefore + resultBlocks) << "blocks leaked";
  return r;
}

std::vector<double> times(const host::CallResult &r) {
  if (!r.ok) {
    ADD_FAILURE() << "call failed: " << r.error;
    return {};
  }
  return host::values(r.outputs[0].get());
}

}  // namespace support

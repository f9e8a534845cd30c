// The 32-bit limits: a store whose byte count does not fit a 32-bit size_t
// ends the call with a clear message instead of wrapping to a small block.
// Only a build with a 32-bit size_t can run these honestly; a 64-bit build
// would really try to allocate gigabytes, so it skips them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "run.h"
#include "support.h"

using support::args;
using support::messages::kOutOfMemory;
using support::messages::kTooLarge;
using support::messages::shown;

namespace {

constexpr bool kSize32 = sizeof(std::size_t) == 4;

struct CallCase {
  const char *name;
  std::function<std::vector<host::Array>()> make;
  host::ErrorSource source;
  support::messages::Message message;
};

TEST(Limits32, InitialCapacityBeyond32BitBytesIsRefused) {
  if (!kSize32) GTEST_SKIP() << "size_t holds these byte counts in this build";
  const CallCase cases[] = {
      // 8 x 6e8 bytes would wrap to a block of about 505 MB.
      {"6e8 events", [] { return args(host::scalar(6e8), host::scalar(1)); }, host::ErrorSource::Module,
       kTooLarge},
      // 8 x 2^29 is exactly 2^32: it would wrap to 0 bytes.
      {"2^29 events", [] { return args(host::scalar(536870912), host::scalar(1)); },
       host::ErrorSource::Module, kTooLarge},
      {"6e8 events from samples",
       [] {
         return args(host::row({6e8, 6e8}), host::scalar(0.5), host::string("transform"));
       },
       host::ErrorSource::Module, kTooLarge},
      // The largest single-precision count below 2^29: its byte count fits,
      // and the host then fails to find 4 GB in a 32-bit address space.
      {"2^29 - 32 events",
       [] { return args(host::scalar(536870880), host::scalar(1)); },
       host::ErrorSource::Host,
       {"", "Out of memory: the host could not allocate the block."}},
  };
  for (const CallCase &c : cases) {
    SCOPED_TRACE(c.name);
    host::Session s(1);
    const host::CallResult r = support::run(s, c.make());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(support::errorOf(r), shown(c.message));
    EXPECT_TRUE(r.randSizes.empty()) << "asked the host for numbers before the store existed";
  }
}

// growStore on a store that claims to be full at a given capacity: its
// block is one slot, which is all growStore touches before it refuses.
struct GrowCase {
  const char *name;
  int32_t NoutMax;
  double remaining;  // meanRate x (T - tLast)
};
GrowCase gGrow;

void growFullStore(int, mxArray *plhs[], int, const mxArray *[]) {
  EventStore s = {};
  s.times = static_cast<double *>(mxCalloc(1, sizeof(double)));
  s.Nout = gGrow.NoutMax;
  s.NoutMax = gGrow.NoutMax;
  s.meanRate = 1.0;
  const int32_t increment = growStore(&s, gGrow.remaining, 0.0);
  mxFree(s.times);
  plhs[0] = mxCreateDoubleScalar(increment);
}

TEST(Limits32, GrowthBeyond32BitBytesEndsWithOutOfMemory) {
  if (!kSize32) GTEST_SKIP() << "size_t holds these byte counts in this build";
  const GrowCase cases[] = {
      {"3e8 + 3e8 events", 300000000, 3e8},
      // 2^28 + 2^28 = 2^29 slots: 2^32 bytes, which would wrap to 0.
      {"2^28 + 2^28 events", 268435456, 268435456},
  };
  for (const GrowCase &c : cases) {
    SCOPED_TRACE(c.name);
    gGrow = c;
    host::Session s;
    const std::size_t blocksBefore = host::liveBlockCount();
    const host::CallResult r = s.call(growFullStore, 1, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.source, host::ErrorSource::Module);
    EXPECT_EQ(support::errorOf(r), shown(kOutOfMemory));
    EXPECT_EQ(r.calls(host::Fallible::GrowRealloc), 0) << "asked the host for the wrapped size";
    EXPECT_EQ(r.leftoverBlocks, 1u);  // the store's block, reclaimed by the host
    EXPECT_EQ(host::liveBlockCount(), blocksBefore);
  }
}

}  // namespace

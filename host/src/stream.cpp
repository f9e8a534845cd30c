// Uniform streams behind the host's "rand".
#include <cstring>

#include "host.h"

namespace host {
namespace {

// xoshiro256** with its state seeded by splitmix64, each output mapped by
// unitFromBits.
class SeededStream : public UniformStream {
 public:
  explicit SeededStream(uint64_t seed) {
    for (uint64_t &word : s_) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }

  bool fill(double *out, std::size_t n) override {
    for (std::size_t i = 0; i < n; ++i)
      out[i] = unitFromBits(next());
    return true;
  }

  std::unique_ptr<UniformStream> clone() const override { return std::make_unique<SeededStream>(*this); }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }

  uint64_t s_[4];
};

class ScriptedStream : public UniformStream {
 public:
  explicit ScriptedStream(std::vector<double> numbers) : numbers_(std::move(numbers)) {}

  bool fill(double *out, std::size_t n) override {
    if (numbers_.size() - next_ < n) return false;
    std::memcpy(out, numbers_.data() + next_, n * sizeof(double));
    next_ += n;
    return true;
  }

  std::unique_ptr<UniformStream> clone() const override { return std::make_unique<ScriptedStream>(*this); }

 private:
  std::vector<double> numbers_;
  std::size_t next_ = 0;
};

}  // namespace

// (k + 1/2) / 2^53 for the top 53 bits k.  From k = 2^52 on, k + 1/2 rounds
// to an even integer, and for the largest k that is 2^53, giving 1: that
// one takes the largest double below 1, so every number stays inside (0, 1).
double unitFromBits(uint64_t bits) {
  const double u = (static_cast<double>(bits >> 11) + 0.5) * 0x1.0p-53;
  return u < 1.0 ? u : 0x1.fffffffffffffp-1;
}

std::unique_ptr<UniformStream> seededStream(uint64_t seed) { return std::make_unique<SeededStream>(seed); }

std::unique_ptr<UniformStream> scriptedStream(std::vector<double> numbers) {
  return std::make_unique<ScriptedStream>(std::move(numbers));
}

}  // namespace host

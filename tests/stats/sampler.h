// Samples from the module and the clocks that rescale them.
//
// Environment:
//   TICKGEN_STATS_LONG=1         ten times larger samples (the long run)
//   TICKGEN_STATS_MODULE=<file>  check another module file, such as a
//                                deliberately wrong variant, instead of the
//                                one built beside this program
#ifndef TICKGEN_TESTS_STATS_SAMPLER_H
#define TICKGEN_TESTS_STATS_SAMPLER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

namespace stats {

// The factor on every sample size: 1, or 10 for the long run.
std::size_t scale();

// Repeated calls of tickgen with fixed arguments on one seeded host
// stream, so a sample is the same on every run of the suite.
class Generator {
 public:
  // tickgen(rate, T): the constant-rate form.
  Generator(uint64_t seed, double rate, double T);
  // tickgen(rate, dt, method): a sampled rate.
  Generator(uint64_t seed, const std::vector<double> &rate, double dt, const std::string &method);

  // The event times of one more call; empty for the 0x0 result.  A call
  // that fails or misuses the host fails the test and gives no events.
  std::vector<double> next();
  bool failed() const { return failed_; }

 private:
  host::Session session_;
  std::vector<host::Array> args_;
  std::vector<const mxArray *> raw_;
  bool failed_ = false;
};

// Lambda(t), the integral from 0 of a rate held constant over each bin
// [i dt, (i+1) dt), optionally reading negative samples as 0.
class RateIntegral {
 public:
  RateIntegral(std::vector<double> rate, double dt, bool clipNegative);
  double at(double t) const;
  double end() const { return atBinEnd_.back(); }
  // The largest rise max(Lambda(s) - Lambda(t)) over s in [t, T].  With
  // negative samples Lambda can fall, so this is the rise a threshold must
  // have exceeded for no event to fire after t.
  double riseAfter(double t) const;
  double T() const { return dt_ * static_cast<double>(rate_.size()); }

 private:
  std::size_t binOf(double t) const;
  std::vector<double> rate_;
  double dt_;
  std::vector<double> atBinEnd_;    // Lambda at i dt, i = 0..N
  std::vector<double> maxFromEnd_;  // max of atBinEnd_[j] for j >= i
};

// Gaps of a process that should be unit-rate Poisson on its rescaled
// clock, chained across independent runs.  The last gap of a run is
// censored by the end of the window; the threshold behind it is
// exponential and memoryless, so its unseen remainder has the law of the
// next run's first threshold, and the rise without an event is carried
// into the next run's first gap.  Taking the first `wanted` gaps of the
// chain then gives exactly independent unit exponentials, whatever the
// window length.
class GapChain {
 public:
  explicit GapChain(std::size_t wanted) : wanted_(wanted) { gaps_.reserve(wanted); }
  // One run: the clock at each event (0 at the run's start), and the rise
  // of the clock after its last event (or its start) that fired nothing.
  void addRun(const std::vector<double> &clockAtEvents, double riseAfterLast);
  bool full() const { return gaps_.size() >= wanted_; }
  const std::vector<double> &gaps() const { return gaps_; }

 private:
  std::size_t wanted_;
  std::vector<double> gaps_;
  double pending_ = 0;
};

// "approx" over many runs: how often each bin fired, and each bin
// together with the next.
struct BinCounts {
  std::size_t runs = 0;
  std::vector<double> p;       // the firing probability min(max(rate dt, 0), 1)
  std::vector<long> fired;     // runs in which bin i fired
  std::vector<long> withNext;  // runs in which bins i and i+1 both fired
  std::size_t offGrid = 0;     // events not at an accumulated bin start, or twice in a bin
};
BinCounts approxRuns(uint64_t seed, const std::vector<double> &rate, double dt, std::size_t runs);

// "transform" or "integ&fire" over as many runs as the chain needs.
struct RescaledRuns {
  std::vector<double> gaps;  // the chain's first gaps on the clock
  std::size_t runs = 0, events = 0;
  std::size_t outside = 0;    // events not in (0, T]
  std::size_t unordered = 0;  // events before the one stored ahead of them
  std::size_t offRate = 0;    // events in no bin whose sample is positive
  bool failed = false;
};
RescaledRuns rescaledRuns(uint64_t seed, const std::vector<double> &rate, double dt,
                          const std::string &method, const RateIntegral &clock, std::size_t wanted);

// The first `wanted` gaps r (t_k - t_k-1) of tickgen(r, T), chained across runs.
std::vector<double> constantGaps(uint64_t seed, double r, double T, std::size_t wanted);

}  // namespace stats

#endif

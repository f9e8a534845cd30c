/*
 * Calls the module under test on seeded host sessions and reduces its event times to statistics
 * the suites can test. Each sampling function owns one Generator and draws runs from it in
 * sequence until the sample is large enough or a call fails. For the rate-driven methods, event
 * times pass through a clock, and GapChain joins the resulting gaps across runs; "approx" runs are
 * instead counted per bin. A failed call ends the sampling loop early, so samples can then be
 * short.
 */
#include "sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stats {

std::size_t scale() {
  const char *on = std::getenv("TICKGEN_STATS_LONG");
  return on && *on && std::string(on) != "0" ? 10 : 1;
}

namespace {

host::MexEntry moduleEntry() {
  // Opened on the first call and kept for the life of the program, so the environment is read once
  // and all generators share one module.
  static host::Module module = [] {
    const char *other = std::getenv("TICKGEN_STATS_MODULE");
    if (other && *other) {
      std::printf("[ stats    ] module %s\n", other);
      return host::Module::open(other);
    }
    std::printf("[ stats    ] module %s beside the program\n", TICKGEN_MODULE_FILE);
    return host::Module::besideProgram(TICKGEN_MODULE_FILE);
  }();
  return module.entry();
}

}  // namespace

Generator::Generator(uint64_t seed, double rate, double T) : session_(seed) {
  args_.push_back(host::scalar(rate));
  args_.push_back(host::scalar(T));
  for (const host::Array &a : args_) raw_.push_back(a.get());
  session_.watchArguments(false);  // the module suites check that; here it would only cost time
}

Generator::Generator(uint64_t seed, const std::vector<double> &rate, double dt, const std::string &method)
    : session_(seed) {
  args_.push_back(host::row(rate));
  args_.push_back(host::scalar(dt));
  args_.push_back(host::string(method));
  for (const host::Array &a : args_) raw_.push_back(a.get());
  session_.watchArguments(false);
}

std::vector<double> Generator::next() {
  // The failure latches: the host is not called again, and loops that poll failed() stop after one
  // reported failure.
  if (failed_) return {};
  host::CallResult r = session_.call(moduleEntry(), 1, raw_);
  if (!r.ok || !r.misuse.empty() || r.leftoverArrays || r.leftoverBlocks || r.outputs.size() != 1) {
    ADD_FAILURE() << "call failed: " << (r.ok ? "" : r.error) << (r.misuse.empty() ? "" : r.misuse.front());
    failed_ = true;
    return {};
  }
  return host::values(r.outputs[0].get());
}

RateIntegral::RateIntegral(std::vector<double> rate, double dt, bool clipNegative)
    : rate_(std::move(rate)), dt_(dt) {
  if (clipNegative)
    for (double &r : rate_) r = std::max(r, 0.0);
  atBinEnd_.assign(rate_.size() + 1, 0.0);
  for (std::size_t i = 0; i < rate_.size(); ++i) atBinEnd_[i + 1] = atBinEnd_[i] + rate_[i] * dt_;
  maxFromEnd_ = atBinEnd_;
  // Runs backwards so that each entry already sees the maximum of those after it. Rates 2, -3, 1
  // with dt 1 give bin ends 0, 2, -1, 0 and maxima 2, 2, 0, 0.
  for (std::size_t i = maxFromEnd_.size() - 1; i-- > 0;)
    maxFromEnd_[i] = std::max(maxFromEnd_[i], maxFromEnd_[i + 1]);
}

std::size_t RateIntegral::binOf(double t) const {
  const double i = std::floor(t / dt_);
  if (i <= 0) return 0;
  // t = T would index one past the last bin, so it is read as the end of that bin.
  return std::min(static_cast<std::size_t>(i), rate_.size() - 1);
}

double RateIntegral::at(double t) const {
  const std::size_t i = binOf(t);
  return atBinEnd_[i] + rate_[i] * (t - static_cast<double>(i) * dt_);
}

double RateIntegral::riseAfter(double t) const {
  // Lambda is linear inside a bin, so its maximum after t is at a bin end.
  return std::max(0.0, maxFromEnd_[binOf(t) + 1] - at(t));
}

// With 0.5 pending, events at clock 1.0 and 1.7 and a final rise of 0.2 add gaps 1.5 and 0.7 and
// leave 0.2 pending. A run without events only adds its rise to what is pending.
void GapChain::addRun(const std::vector<double> &clockAtEvents, double riseAfterLast) {
  double previous = 0;
  for (double c : clockAtEvents) {
    if (full()) return;
    gaps_.push_back(pending_ + (c - previous));
    pending_ = 0;
    previous = c;
  }
  pending_ += riseAfterLast;
}

BinCounts approxRuns(uint64_t seed, const std::vector<double> &rate, double dt, std::size_t runs) {
  const std::size_t N = rate.size();
  BinCounts out;
  out.runs = runs;
  out.fired.assign(N, 0);
  out.withNext.assign(N, 0);
  for (double r : rate) out.p.push_back(std::min(std::max(r * dt, 0.0), 1.0));
  std::vector<double> starts(N);  // bin starts accumulated as the module does
  double t = 0;
  for (std::size_t i = 0; i < N; ++i, t += dt) starts[i] = t;

  Generator gen(seed, rate, dt, "approx");
  std::vector<char> fired(N);
  for (std::size_t k = 0; k < runs && !gen.failed(); ++k) {
    std::fill(fired.begin(), fired.end(), 0);
    std::size_t i = 0;
    for (double e : gen.next()) {
      while (i < N && starts[i] < e) ++i;
      // The comparison is exact, which is why starts is summed step by step rather than computed
      // as i * dt. Since i never moves back within a run, an event earlier than its predecessor
      // also counts as off the grid.
      if (i == N || starts[i] != e || fired[i]) {
        ++out.offGrid;
        continue;
      }
      fired[i] = 1;
    }
    for (std::size_t j = 0; j < N; ++j) {
      out.fired[j] += fired[j];
      if (j + 1 < N) out.withNext[j] += fired[j] && fired[j + 1];
    }
  }
  // Zero runs marks a failed sample; the counts gathered before the failure remain.
  if (gen.failed()) out.runs = 0;
  return out;
}

RescaledRuns rescaledRuns(uint64_t seed, const std::vector<double> &rate, double dt,
                          const std::string &method, const RateIntegral &clock, std::size_t wanted) {
  RescaledRuns out;
  const double T = dt * static_cast<double>(rate.size());
  const auto positiveBinHolds = [&](double e) {
    // Bins whose closed interval holds e, with room for the rounding of
    // the accumulated bin ends.
    const double x = e / dt, slack = 1e-7;
    // An event on an edge belongs to both neighbours: x = 2 tries bins 1 and 2, x = 2.5 only bin
    // 2.
    const double first = std::max(0.0, std::ceil(x - 1 - slack));
    const double last = std::min(static_cast<double>(rate.size() - 1), std::floor(x + slack));
    for (double j = first; j <= last; ++j)
      if (rate[static_cast<std::size_t>(j)] > 0) return true;
    return false;
  };
  GapChain chain(wanted);
  Generator gen(seed, rate, dt, method);
  std::vector<double> at;
  while (!chain.full() && !gen.failed()) {
    const std::vector<double> t = gen.next();
    at.resize(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      out.outside += !(t[i] > 0 && t[i] <= T);
      out.unordered += i > 0 && t[i] < t[i - 1];
      out.offRate += !positiveBinHolds(t[i]);
      at[i] = clock.at(t[i]);
    }
    chain.addRun(at, clock.riseAfter(t.empty() ? 0.0 : t.back()));
    out.runs += 1;
    out.events += t.size();
  }
  // A failing call yields an empty run that is still counted in runs.
  out.failed = gen.failed();
  out.gaps = chain.gaps();
  return out;
}

std::vector<double> constantGaps(uint64_t seed, double r, double T, std::size_t wanted) {
  GapChain chain(wanted);
  Generator gen(seed, r, T);
  std::vector<double> at;
  while (!chain.full() && !gen.failed()) {
    const std::vector<double> t = gen.next();
    at.resize(t.size());
    // At a constant rate the clock is simply r t, so with r = 1.5 and T = 20 an eventless run
    // carries 30 forward.
    for (std::size_t i = 0; i < t.size(); ++i) at[i] = r * t[i];
    chain.addRun(at, r * (T - (t.empty() ? 0.0 : t.back())));
  }
  return chain.gaps();
}

}  // namespace stats

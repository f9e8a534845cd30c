// Events (or bins) per second of each method over the stand-in host, with
// the stand-in's own uniform generation, and that plus a logarithm per
// number, timed alongside as the floor any implementation pays.
//
//   build/bin/tickgen_benchmark [--benchmark_filter=...]
//
// The module file is loaded from beside the program, as the tests do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

host::MexEntry tickgen() {
  static host::Module module = host::Module::besideProgram(TICKGEN_MODULE_FILE);
  return module.entry();
}

// One call of the module per iteration; counts the events it returned.
void runCalls(benchmark::State &state, const std::vector<const mxArray *> &args, double itemsPerCall) {
  host::Session session(7);
  session.watchArguments(false);
  const host::MexEntry entry = tickgen();
  std::size_t events = 0;
  long polls = 0;
  for (auto _ : state) {
    host::CallResult r = session.call(entry, 1, args);
    if (!r.ok) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    events += mxGetNumberOfElements(r.outputs[0].get());
    polls += r.calls(host::Fallible::EvalString);
    benchmark::DoNotOptimize(r.outputs[0].get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * itemsPerCall));
  state.counters["events/call"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  state.counters["polls/call"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
}

// Constant rate: n expected events.
void Constant(benchmark::State &state) {
  const double n = static_cast<double>(state.range(0));
  host::Array rate = host::scalar(1000), T = host::scalar(n / 1000);
  runCalls(state, {rate.get(), T.get()}, n);
}

// "approx": n bins with rate * dt from 0 to 0.5 over one period; items are bins.
void Approx(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<double> samples(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = 250 * (1 + std::sin(static_cast<double>(i) * 2 * kPi / static_cast<double>(n)));
  host::Array rate = host::row(samples), dt = host::scalar(1e-3), method = host::string("approx");
  runCalls(state, {rate.get(), dt.get(), method.get()}, static_cast<double>(n));
}

// "transform" and "integ&fire": n expected events, 10 in each bin on average
// over one period of the rate.
void Rescaled(benchmark::State &state, const char *name) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::size_t N = std::max<std::size_t>(2, n / 10);
  std::vector<double> samples(N);
  for (std::size_t i = 0; i < N; ++i) samples[i] = 1e4 * (1 + 0.5 * std::sin(static_cast<double>(i) * 2 * kPi / static_cast<double>(N)));
  host::Array rate = host::row(samples), dt = host::scalar(1e-3), method = host::string(name);
  runCalls(state, {rate.get(), dt.get(), method.get()}, static_cast<double>(N * 10));
}
void Transform(benchmark::State &state) { Rescaled(state, "transform"); }
void IntegFire(benchmark::State &state) { Rescaled(state, "integ&fire"); }

// Floor: n numbers from the stand-in's stream into a fresh array.
void FloorUniform(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<host::UniformStream> stream = host::seededStream(7);
  for (auto _ : state) {
    std::vector<double> u(n);
    stream->fill(u.data(), n);
    benchmark::DoNotOptimize(u.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Floor of the exponential methods: those numbers, then -log of each into
// a second fresh array, as the event times need an array of their own.
void FloorExponential(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<host::UniformStream> stream = host::seededStream(7);
  for (auto _ : state) {
    std::vector<double> u(n);
    stream->fill(u.data(), n);
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = -std::log(u[i]);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

}  // namespace

BENCHMARK(Constant)->RangeMultiplier(10)->Range(10, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorExponential)->RangeMultiplier(10)->Range(10, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Approx)->RangeMultiplier(10)->Range(10, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FloorUniform)->RangeMultiplier(10)->Range(10, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Transform)->RangeMultiplier(10)->Range(100, 10000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IntegFire)->RangeMultiplier(10)->Range(100, 10000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

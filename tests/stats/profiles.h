// Rate profiles the statistical checks sample.
#ifndef TICKGEN_TESTS_STATS_PROFILES_H
#define TICKGEN_TESTS_STATS_PROFILES_H

#include <cmath>
#include <string>
#include <vector>

namespace stats {

// "approx": a block of 13 bins repeated 24 times, then one bin at rate
// 150.  With dt = 0.01 the block's firing probabilities are 0, 0
// (negative), 0.02, 0.1, 0.375, 0.5, 0.99, 1, 0 (hugely negative), 0.005,
// 0.8, 0.2 and 0.3, and the last bin's is 1 (clipped from 1.5).  A run
// expects about 104 events against a store of 105, so close to half of
// the runs grow the store.
constexpr double kApproxDt = 0.01;
inline std::vector<double> approxRate() {
  const double block[] = {0, -5, 2, 10, 37.5, 50, 99, 100, -1e9, 0.5, 80, 20, 30};
  std::vector<double> rate;
  for (int k = 0; k < 24; ++k) rate.insert(rate.end(), std::begin(block), std::end(block));
  rate.push_back(150);
  return rate;
}
inline const std::vector<double> kApproxRate = approxRate();

struct Profile {
  std::string name;
  std::vector<double> rate;
  double dt;
};

// Steps, zeros, negative stretches, and a bin holding about 100 events.
inline Profile steps() {
  return {"steps", {0, 0, 5, 5, 20, 0, -10, -10, -30, 40, 2, 0, 2000, -1, 80, 0.5, 300, 0, -5, 10}, 0.05};
}

// 2000 bins of a slow wave whose troughs go negative; runs often grow
// the store.
inline Profile wave() {
  Profile p{"wave", {}, 0.01};
  for (int i = 0; i < 2000; ++i) p.rate.push_back(20 + 60 * std::sin(2 * 3.141592653589793 * i / 250.0));
  return p;
}

// Under one expected event per run, so most gaps run across runs; the
// signed integral falls back below its peak after the first bin.
inline Profile sparse() { return {"sparse", {0.6, -0.4, 0.2, -0.5, 0.3, 0, -0.2}, 0.5}; }

// Deep negative stretches that integrate-and-fire must climb out of.
inline Profile deepNegative() {
  return {"deep negative", {30, -60, 30, 20, -20, 50, -100, 80, 10, 0, 40, -40}, 0.1};
}

// Non-negative rates, for which integrate-and-fire equals transform.
inline std::vector<Profile> nonNegative() {
  return {
      {"steps without negatives", {0, 0, 5, 5, 20, 0, 40, 2, 0, 2000, 80, 0.5, 300, 0, 10}, 0.05},
      {"constant", {12, 12, 12, 12, 12, 12, 12, 12}, 0.25},
      {"crowded", {5000, 0, 7000, 1}, 0.02},
  };
}

}  // namespace stats

#endif

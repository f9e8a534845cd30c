// The oracle: how a call of tickgen must end, from the documented contract
// (the README's methods and "Messages" table), and the judgement of how it
// ended in Octave.
#pragma once

#include <cstdint>
#include <string>

#include "calls.h"
#include "fake_rand.h"

enum class Method { Homogeneous, Approx, Transform, IntegFire };

// What the argument checks make of a call.
struct Prediction {
  std::string error;  // the argument error it must end with (no "tickgen: "); empty when it runs
  Method method = Method::Homogeneous;
  int64_t samples = 0;       // N
  double T = 0;              // end of the window, as the module computes it (dt * N for a sampled rate)
  long double expected = 0;  // mean positive rate times T, without overflow; for "approx" an upper bound

  bool runs() const { return error.empty(); }
};

Prediction predict(const Call& call);

// The bytes a run needs at most: the samples (a range must be expanded),
// rand's batch and the event store.  Only meaningful when it runs.
long double neededBytes(const Prediction& p);

// What the child process reported for one call.
struct Outcome {
  enum Kind { Missing, Result, Error } kind = Missing;
  // Result: facts of the first output.
  std::string cls;
  bool real = false, sparse = false, sorted = false;
  int64_t dims = 2, rows = 0, columns = 0, nans = 0;
  double lo = 0, hi = 0;  // smallest and largest element
  // Error: err.message.
  std::string message;
};

// The fake rand in use for a call, or none for the built-in.
struct RandInUse {
  const FakeRand* fake = nullptr;
  int onset = 1;
};

struct Verdict {
  std::string fault;  // empty when the outcome is allowed; else what is wrong
  std::string kind;   // the outcome's kind, for the run's tally
};

// Judges a finished call.  addressLimit is the child's address-space limit
// in bytes: memory errors are allowed only for calls whose need is near it.
Verdict judge(const Call& call, const Prediction& p, const RandInUse& rand, const Outcome& outcome,
              double addressLimit);

// The texts the module's messages carry in Octave.
std::string moduleMessage(const std::string& bare);

// The oracle: how a call of tickgen must end, from the documented contract
// (the README's methods and "Messages" table), and the judgement of how it
// ended in Octave.
#pragma once

#include <cstdint>
#include <string>

#include "calls.h"
#include "fake_rand.h"

enum class Method { Homogeneous, Approx, Transform, IntegFire };

// The module a run attacks.
enum class Module { Tickgen, Renewal, Correlated };
// Its function name in Octave, and the name --module takes.
const char* moduleName(Module m);
// The form of a result: one row, an N x 1 cell of rows, or the flat columns [t, k].
enum class Form { Row, Cells, Flat };

// What the argument checks make of a call.
struct Prediction {
  std::string error;  // the argument error it must end with (no "tickgen: "); empty when it runs
  Method method = Method::Homogeneous;
  int64_t samples = 0;       // N
  double T = 0;              // end of the window, as the module computes it (dt * N for a sampled rate)
  long double expected = 0;  // mean positive rate times T, without overflow; for "approx" an upper bound

  // tickgen_renewal and tickgen_correlated (predictRenewal, predictCorrelated).
  Module module = Module::Tickgen;
  Form form = Form::Row;
  bool closedEnd = false;      // the window is (0, T], else (0, T)
  int64_t trains = 1;          // N
  long double countBound = 0;  // most events one train may hold with the built-in rand
  long double need = 0;        // bytes the run needs at most
  bool mayBeTooLarge = false;  // may end with "The expected number of events is too large."
  double deadTime = 0;         // no two events closer than this
  long double requests = 1;    // about the calls of rand the run makes
  long double typical = 0;     // about the events the run makes (all trains)
  long double firstRun = 0;    // correlated: events the mother run expects (its store comes first)
  std::string law;             // renewal: the interval law ("exponential" also for a gamma of CV 1)
  double cv = 1;               // renewal: its CV
  bool seeded = false;         // correlated: 'Seeds' given
  bool poisson = false;        // renewal: the exponential law without dead time, tickgen's process
  // A fault of the module that is known and reported: the driver draws
  // such calls again unless it runs with --strict.
  std::string knownFault;

  bool runs() const { return error.empty(); }
};

Prediction predict(const Call& call);
Prediction predictRenewal(const Call& call);
Prediction predictCorrelated(const Call& call);
// The message a malformed call must end with, as Octave shows it.
std::string expectedMessage(const Prediction& p);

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
  double gap = 0;         // smallest difference of neighbours (NaN for fewer than two)
  // Cells and flat results of tickgen_correlated.
  Form form = Form::Row;
  int64_t bad = 0;         // cells that are not a real double row or 0x0
  int64_t total = 0;       // events of all trains
  int64_t maxCount = 0;    // events of the fullest train
  std::string trainClass;  // flat: class of k
  bool trainReal = false, trainsInOrder = false;  // flat: k real, whole numbers, non-decreasing
  int64_t trainDims = 2, trainRows = 0, trainColumns = 0;
  double trainMin = 0, trainMax = 0;
  // Error: err.message.
  std::string message;
  // tickgen_renewal and tickgen_correlated: whether rand's state after the
  // call is the one before it (1), or not (0); -1 unknown.
  int stateKept = -1;
  // tickgen_renewal's Poisson process against tickgen's: the same result
  // (1 or 0), rand left in the same state (1 or 0); -1 not compared.
  int sameResult = -1, sameStream = -1;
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

// judge for tickgen_renewal and tickgen_correlated (oracle_family.cpp).
Verdict judgeFamily(const Call& call, const Prediction& p, const RandInUse& rand, const Outcome& outcome,
                    double addressLimit);

// Shared test fixtures: the module's messages, the module file loaded once,
// calls that own their arguments, and readers for results.
#ifndef TICKGEN_TESTS_SUPPORT_H
#define TICKGEN_TESTS_SUPPORT_H

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace support {

// The module's messages, which callers match exactly (doubled word included).
namespace messages {
inline constexpr char kNargs[] = "Requires two or three input arguments.";
inline constexpr char kFirst[] = "The first argument must be a real, double-precision scalar or vector.";
inline constexpr char kTooManySamples[] = "The rate has too many samples.";
inline constexpr char kScalarThird[] = "Exactly two input arguments required if 'rate' is a scalar.";
inline constexpr char kSecond[] = "The second argument must be a real, double-precision scalar.";
inline constexpr char kTime[] = "The simulation time must be greater than zero.";
inline constexpr char kTimeFinite[] = "The simulation time must be finite.";
inline constexpr char kThird[] = "The third argument argument must be a valid method string.";
inline constexpr char kUnreadable[] = "Could not read the method type string.";
inline constexpr char kName[] = "Invalid method type.";
inline constexpr char kPeriod[] = "The rate function sampling period must be greater than zero.";
inline constexpr char kPeriodFinite[] = "The rate function sampling period must be finite.";
inline constexpr char kRateFinite[] = "The rate must be finite.";
inline constexpr char kTooLarge[] = "The expected number of events is too large.";
inline constexpr char kOutOfMemory[] = "Out of Memory";
inline constexpr char kBadRand[] =
    "The host function rand must return a real double array of the requested size.";
inline constexpr char kRandRange[] = "The host function rand must return numbers in the open interval (0, 1).";
inline constexpr char kShrinkWarning[] =
    "Unable to deallocate the unused portion of memory in the output array.";
}  // namespace messages

// The built module file, opened from beside the test program.
host::MexEntry tickgen();

// Calls the module with the given argument arrays (destroyed afterwards)
// and checks what every call must leave: no misuse of host operations, no
// write into the arguments, nothing left over, nothing alive afterwards but
// the results.
host::CallResult run(host::Session &s, std::vector<host::Array> args, int nlhs = 1);

template <class... A>
std::vector<host::Array> args(A &&...a) {
  std::vector<host::Array> out;
  (out.push_back(std::forward<A>(a)), ...);
  return out;
}

// Event times of a successful call.
std::vector<double> times(const host::CallResult &r);

// The uniform whose -ln is x: scripts an exponential threshold or gap.
inline double uniformFor(double x) { return std::exp(-x); }

}  // namespace support

#endif

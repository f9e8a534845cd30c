// Shared test fixtures: the module file loaded once, calls that own their
// arguments, and readers for results.
#ifndef TICKGEN_TESTS_SUPPORT_H
#define TICKGEN_TESTS_SUPPORT_H

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace support {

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

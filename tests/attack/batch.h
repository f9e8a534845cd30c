// A batch: the calls one child process makes, in stretches that each use
// the built-in rand or one fake rand, and the Octave script that makes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calls.h"
#include "oracle.h"

// Calls from `first` on (to the next stretch) run with fakeRands()[fake],
// misbehaving from request `onset` of each call; fake < 0: the built-in rand.
struct Stretch {
  int first = 0;
  int fake = -1;
  int onset = 1;
};

struct Batch {
  int index = 0;
  Module module = Module::Tickgen;
  std::vector<Call> calls;
  std::vector<Prediction> predictions;
  std::vector<Stretch> stretches;
  std::map<std::string, int> knownFaults;  // calls drawn again for a known fault, by fault

  const Stretch& stretchOf(int call) const;
  int stretchEnd(int call) const;  // the first call after call's stretch
  RandInUse randOf(int call) const;
  std::string randName(int call) const;  // "built-in" or the fake's name and onset
  std::string randKind(int call) const;  // "built-in" or the fake's name
};

// Batch `index` of a run with `seed`: regenerated alike from the two alone.
// Calls that would run for long without reaching the memory limit (an
// expected count from 3e6 to well past what addressLimit holds) are drawn
// again, so that every call is quick or fails at once.
// Module other than tickgen: that module's calls, with its own stream of
// choices (tickgen's batches stay as they were).
// strict: calls that meet a known fault of the module (Prediction::knownFault,
// knownFaultWith) are kept, not drawn again.
Batch makeBatch(uint64_t seed, int index, int calls, double addressLimit, Module module = Module::Tickgen,
                bool strict = false);

// Whether the call meets a known fault of its module with this fake rand.
bool knownFaultWith(const Prediction& p, const FakeRand* fake);

// The folder name of a fake rand's file, under the run's rand folder.
std::string randFolder(int fake, int onset);

// The script for calls [from, to) of batch; randRoot holds the fake rands.
std::string batchScript(const Batch& batch, int from, int to, const std::string& randRoot);

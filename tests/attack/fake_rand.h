// The generator of misbehaving rand.m files.  Each shadows the host's rand
// for the calls of one stretch of a child process; from its onset-th
// request within a call on it misbehaves, before that it passes the request
// to the built-in rand, as it does for every call that sets or reads the
// generator's state.
#pragma once

#include <string>
#include <vector>

// What a fake rand does to a call, which decides the outcomes it allows.
enum class RandEffect {
  Harmless,       // numbers in (0, 1) of the requested count: the call must run as usual
  WrongArray,     // not a real double array of the requested size
  OutsideValues,  // real doubles of the requested size, some not in (0, 1)
  OwnError,       // rand itself raises an error
};

struct FakeRand {
  std::string name;  // short name, also its folder's
  RandEffect effect;
  std::string body;      // Octave statements that set u from the request varargin
  std::string ownError;  // for OwnError: text its error message contains
};

// Every kind of fake rand the attack uses.
const std::vector<FakeRand>& fakeRands();

// The text of rand.m for fake, misbehaving from request `onset` of each call.
std::string randFile(const FakeRand& fake, int onset);

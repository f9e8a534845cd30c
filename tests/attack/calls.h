// The generator of calls: random tickgen calls written as Octave text,
// together with what the module will see of each argument, which the oracle
// needs to say how the call must end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "random.h"

// The class of an Octave value, as the module's class tests see it.
enum class Class {
  Double,
  Single,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  Logical,
  Char,
  Cell,
  Struct,
  Handle
};

// One argument: the Octave expression that makes it, and its description.
struct Value {
  std::string text;           // Octave expression
  Class cls = Class::Double;  // class()
  bool complex = false;       // ~isreal()
  bool sparse = false;        // issparse()
  std::vector<int64_t> dims;  // size(), at least two entries
  // Real double values: the elements in storage order are `pattern`
  // repeated `repeat` times.  Unused for other classes.
  std::vector<double> pattern;
  int64_t repeat = 1;
  std::string chars;  // Char values: the characters in storage order

  int64_t count() const;  // numel()
  int64_t rows() const { return dims[0]; }
  int64_t columns() const;  // the product of every dimension after the first, as mxGetN
};

// A call of a module (tickgen unless said otherwise), asking for `outputs`
// results (0 to 3).
struct Call {
  std::string function = "tickgen";
  std::vector<Value> args;
  int outputs = 1;
  uint32_t state = 0;  // rand('state', state) precedes the call

  // "o1 = tickgen(...);" with the output list the call asks for.
  std::string text() const;
  // The call preceded by its rand('state', ...) statement.
  std::string replayText() const;
};

// A random call: every argument count from 0 to 5, argument classes, shapes
// and edge values, with most calls well formed enough to run.
Call generateCall(Random& random);

// The pools the generators of every module draw from (calls.cpp).
namespace pools {
double rateSample(Random& r);
double timeSample(Random& r);
Value doubleValue(std::string text, std::vector<int64_t> dims, std::vector<double> pattern, int64_t repeat = 1);
Value otherValue(std::string text, Class cls, std::vector<int64_t> dims, bool complex = false,
                 bool sparse = false);
Value charValue(std::string text, std::string chars, std::vector<int64_t> dims);
Value scalar(double x);
std::string list(const std::vector<double>& xs);
Value rateValue(Random& r);
Value recast(Random& r, const Value& v);
Value strangeValue(Random& r);
Value firstArgument(Random& r);
Value secondArgument(Random& r, const Value& rate);
}  // namespace pools

// The shortest decimal text that reads back as x in Octave (NaN, Inf, -0).
std::string number(double x);

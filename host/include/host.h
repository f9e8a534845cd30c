// Host side of the stand-in host: what a test or a tool uses to build
// arguments, load a module, call it as the host would, and inspect the call.
//
//   host::Session s(42);                       // seeded "rand" stream
//   host::Module m = host::Module::besideProgram("tickgen.mexa64");
//   host::CallResult r = s.call(m.entry(), 1, {host::scalar(20).get(),
//                                              host::scalar(10).get()});
//   if (r.ok) { const mxArray *times = r.outputs[0].get(); ... }
#ifndef TICKGEN_HOST_HOST_H
#define TICKGEN_HOST_HOST_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mex.h"

namespace host {

using MexEntry = void (*)(int, mxArray *[], int, const mxArray *[]);

// Arrays made on the host side belong to their creator.
struct ArrayDeleter {
  void operator()(mxArray *a) const { mxDestroyArray(a); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

Array scalar(double value);
Array row(const std::vector<double> &values);
Array column(const std::vector<double> &values);
Array matrix(std::size_t m, std::size_t n, const std::vector<double> &columnMajor);
Array complexRow(const std::vector<double> &re, const std::vector<double> &im);
// A char row of 8-bit text: what '...' makes (and "..." in Octave).
Array string(const std::string &text);
// A MATLAB string object: "..." in MATLAB.  Its class is "string", it is
// not char, each element holds one text, and the host function "char"
// turns it into a char array.  stringObject makes a 1x1 one of 8-bit text;
// stringArray an m-by-n one from its texts in column-major order.
Array stringObject(const std::string &text);
Array stringArray(std::size_t m, std::size_t n, const std::vector<std::u16string> &columnMajor);
Array int32Row(const std::vector<int32_t> &values);
// An m-by-n sparse double array holding `value` at each (row, col) given.
Array sparse(std::size_t m, std::size_t n,
             const std::vector<std::pair<std::size_t, std::size_t>> &where, double value);
std::vector<double> values(const mxArray *a);
// The texts of a string object in column-major order; empty for any other array.
std::vector<std::u16string> texts(const mxArray *a);

// The host calls a module may make that can fail.
// A failure planned at EvalString plays an interrupt (Ctrl-C) that the host
// acts on when the module polls it.
enum class Fallible { Calloc, GrowRealloc, ShrinkRealloc, CreateArray, CallFunction, EvalString, Count };
const char *name(Fallible kind);

// Which fallible call to fail.  Calls are numbered from 1 in the order the
// module makes them, counting only `kind` unless `anyKind` is set.
struct FaultPlan {
  bool anyKind = false;
  Fallible kind = Fallible::Calloc;
  long nth = 0;             // 0: no fault
  bool persistent = false;  // fail every matching call from the nth on
};

enum class ErrorSource { None, Module, Host };

// A host function reachable through mexCallMATLAB.
using HostFunction = std::function<void(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[])>;
// For a host function: ends the module call with the host's error `text`,
// as error() in a user's own function would.  Hold no objects with
// destructors when calling it.
[[noreturn]] void fail(const char *text);

struct CallResult {
  bool ok = false;
  ErrorSource source = ErrorSource::None;
  std::string error;                  // the message that ended the call
  std::string identifier;             // its identifier (mexErrMsgIdAndTxt), else empty
  std::vector<Array> outputs;         // the results, owned by the caller
  std::string printed;                // everything passed to mexPrintf
  std::vector<std::string> warnings;  // every warning's text, mexWarnMsgTxt or mexWarnMsgIdAndTxt
  std::vector<std::string> warningIdentifiers;  // the identifier of each, empty for mexWarnMsgTxt
  std::vector<std::vector<double>> randSizes;  // size argument of each "rand" call
  long fallible[static_cast<int>(Fallible::Count)] = {};  // calls made, by kind
  long fallibleTotal = 0;
  // After a successful call: what the module obtained and did not release
  // or hand over (the host reclaims it).  After an error: what the host
  // reclaimed.
  std::size_t leftoverArrays = 0;
  std::size_t leftoverBlocks = 0;
  std::size_t largestBlock = 0;    // bytes of the largest block the module asked the allocator for
  std::size_t peakHeldBytes = 0;   // most bytes of loose allocator blocks (no array's data) held at once
  bool argumentsChanged = false;   // the module wrote into an argument
  bool resultAdopted = false;      // outputs[0]'s data is a block of this call, attached by mxSetPr
  std::vector<std::string> misuse; // host operations used against their rules

  long calls(Fallible kind) const { return fallible[static_cast<int>(kind)]; }
};

// The uniform stream behind "rand".
class UniformStream {
 public:
  virtual ~UniformStream() = default;
  // Fills out[0..n) and returns true, or returns false when the stream has
  // no more numbers.
  virtual bool fill(double *out, std::size_t n) = 0;
  // A copy that goes on from the same place, for the host's "rng" to save
  // the state; null when the stream cannot be copied.
  virtual std::unique_ptr<UniformStream> clone() const { return nullptr; }
};

// Seeded stream of independent doubles uniform on (0, 1), 53-bit resolution.
std::unique_ptr<UniformStream> seededStream(uint64_t seed);
// The seeded stream's map from 64 random bits to a double inside (0, 1).
double unitFromBits(uint64_t bits);
// The given numbers in order; exhausted after them.
std::unique_ptr<UniformStream> scriptedStream(std::vector<double> numbers);

// One host: its functions, its random stream, its fault plan and what it
// shows the user.  Calls run one at a time on the calling thread.
class Session {
 public:
  explicit Session(uint64_t seed = 0);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  void setStream(std::unique_ptr<UniformStream> stream);
  void seed(uint64_t seed) { setStream(seededStream(seed)); }
  void script(std::vector<double> numbers) { setStream(scriptedStream(std::move(numbers))); }
  // Replaces (or adds) a host function.  Defined from the start:
  //   "rand"               rand(K), rand(m, n) or rand([m n]) from the stream
  //   "char"               char(a) of a string object or a char array
  //   "rng"                rng() returns the stream's state (a 1x1 struct-class
  //                        array), rng(state) puts it back, rng(seed) seeds it:
  //                        the stream of seed(seed)
  //   "tickgen_rng_guard"  tickgen_rng_guard(state) returns a guard array
  //                        whose destruction puts the state back, as an
  //                        onCleanup object does (its class is "onCleanup")
  //   "exist"              exist(name[, 'file' or 'builtin']): 2 (5 for
  //                        'builtin') for a function defined here, else 0
  // A stream that cannot be copied makes rng() end the call with the
  // host's error.
  void define(const std::string &name, HostFunction fn);
  void setFaults(const FaultPlan &plan) { faults_ = plan; }
  void clearFaults() { faults_ = FaultPlan{}; }
  // Whether warnings and printed text are echoed to standard error as they come.
  void echo(bool on) { echo_ = on; }
  // Whether arguments are checked for writes by the module (costs a copy).
  void watchArguments(bool on) { watchArguments_ = on; }

  CallResult call(MexEntry entry, int nlhs, const std::vector<const mxArray *> &args);

  // Used by the host libraries during a call.
  UniformStream &stream() { return *stream_; }
  const HostFunction *find(const std::string &name) const;
  const FaultPlan &faults() const { return faults_; }
  bool echoing() const { return echo_; }

 private:
  std::unique_ptr<UniformStream> stream_;
  std::vector<std::pair<std::string, HostFunction>> functions_;
  FaultPlan faults_;
  bool echo_ = false;
  bool watchArguments_ = true;
};

// Arrays and allocator blocks alive in the host right now, wherever they
// came from: after the caller destroys its arrays, both are 0 unless
// something leaked.
std::size_t liveArrayCount();
std::size_t liveBlockCount();

// The folder of the running program, with a trailing separator.
std::string programDirectory();

// A module file opened by path.
class Module {
 public:
  static Module open(const std::string &path);  // throws std::runtime_error
  // The module file `name` (a path relative to the program's folder) from
  // the folder of the running program, where a build puts its modules.
  static Module besideProgram(const std::string &name);  // throws std::runtime_error
  Module(Module &&other) noexcept;
  Module &operator=(Module &&other) noexcept;
  ~Module();
  MexEntry entry() const { return entry_; }

 private:
  Module(void *handle, MexEntry fn) : handle_(handle), entry_(fn) {}
  void *handle_ = nullptr;
  MexEntry entry_ = nullptr;
};

}  // namespace host

#endif

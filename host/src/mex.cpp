// Module library: what a module calls back into (host functions, errors,
// warnings, printing) and the host side that runs module calls.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "call.h"

namespace host {
namespace {

// Formats into a string without leaving the C varargs world.
std::string vformat(const char *fmt, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, again);
  va_end(again);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(&out[0], out.size() + 1, fmt, args);
  return out;
}

struct RandSize {
  bool valid;
  std::size_t m, n;
};

// Reads and records the size argument of a "rand" call.
RandSize readSize(CallRecord *call, int nlhs, int nrhs, mxArray *prhs[]) {
  std::vector<double> size;
  for (int i = 0; i < nrhs; ++i) {
    const double *p = mxGetPr(prhs[i]);
    const std::size_t n = mxGetNumberOfElements(prhs[i]);
    for (std::size_t k = 0; p && k < n; ++k) size.push_back(p[k]);
  }
  call->result->randSizes.push_back(size);
  RandSize out{false, 0, 0};
  if (nlhs > 1 || size.empty() || size.size() > 2) return out;
  const double m = size[0], n = size.size() == 2 ? size[1] : size[0];
  const double limit = 9007199254740992.0;  // 2^53: every count below is exact
  if (!(m >= 0 && n >= 0 && m < limit && n < limit) || m != static_cast<double>(static_cast<uint64_t>(m)) ||
      n != static_cast<double>(static_cast<uint64_t>(n)))
    return out;
  out.valid = true;
  out.m = static_cast<std::size_t>(m);
  out.n = static_cast<std::size_t>(n);
  return out;
}

// The host's "rand": rand(K), rand(m, n) or rand([m n]), each number drawn
// from the session's stream.  Records every size argument it is given.
void hostRand(Session &s, int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  const RandSize size = readSize(currentCall(), nlhs, nrhs, prhs);
  if (!size.valid) raise(ErrorSource::Host, "rand: the size argument must be non-negative integers.");
  mxArray *out = createDouble(size.m, size.n);
  plhs[0] = out;
  const std::size_t count = mxGetNumberOfElements(out);
  if (count > 0 && !s.stream().fill(mxGetPr(out), count))
    raise(ErrorSource::Host, "rand: the scripted stream has no more numbers.");
}

// A saved state of the stream, as the host's "rng" hands it out.
std::shared_ptr<UniformStream> savedState(const mxArray *a) {
  return std::static_pointer_cast<UniformStream>(handlePayload(a, mxSTRUCT_CLASS));
}

// The host's "rng": rng() returns the stream's state, rng(state) puts it
// back, and rng(seed), a whole number from 0 to 2^64, seeds the stream.
void hostRng(Session &s, int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  if (nrhs == 0) {
    std::shared_ptr<UniformStream> state = s.stream().clone();
    if (!state) raise(ErrorSource::Host, "rng: the stream's state cannot be saved.");
    if (nlhs >= 1) plhs[0] = createHandle(mxSTRUCT_CLASS, std::move(state), nullptr);
    return;
  }
  if (nrhs == 1) {
    if (std::shared_ptr<UniformStream> state = savedState(prhs[0])) {
      s.setStream(state->clone());
      return;
    }
    const double seed =
        mxIsDouble(prhs[0]) && mxGetNumberOfElements(prhs[0]) == 1 ? mxGetScalar(prhs[0]) : -1;
    if (seed >= 0 && seed < 18446744073709551616.0 && seed == std::floor(seed)) {
      s.seed(static_cast<uint64_t>(seed));
      return;
    }
  }
  raise(ErrorSource::Host, "rng: the argument must be a seed or a saved state.");
}

// The guard of a saved state: tickgen_rng_guard(state) returns an array
// whose destruction puts that state back into the stream.
void hostRngGuard(Session &s, int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  std::shared_ptr<UniformStream> state = nrhs == 1 ? savedState(prhs[0]) : nullptr;
  if (!state) raise(ErrorSource::Host, "tickgen_rng_guard: the argument must be a state from rng.");
  if (nlhs >= 1)
    plhs[0] = createHandle(mxUNKNOWN_CLASS, nullptr, [&s, state] { s.setStream(state->clone()); }, "onCleanup");
}

// The host's "exist" for functions: exist(name) and exist(name, 'file')
// are 2 when the session defines a function of that name, else 0;
// exist(name, 'builtin') is 5 or 0 the same way.  The stand-in defines no
// OCTAVE_VERSION, so a module takes it for MATLAB.
void hostExist(Session &s, int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  char name[64], type[16] = "file";
  if (nlhs > 1 || nrhs < 1 || nrhs > 2 || !mxIsChar(prhs[0]) || mxGetString(prhs[0], name, sizeof name) != 0 ||
      (nrhs == 2 && (!mxIsChar(prhs[1]) || mxGetString(prhs[1], type, sizeof type) != 0)))
    raise(ErrorSource::Host, "exist: the stand-in takes a name and an optional type.");
  const bool builtin = std::strcmp(type, "builtin") == 0;
  if (!builtin && std::strcmp(type, "file") != 0) raise(ErrorSource::Host, "exist: the stand-in knows 'file' and 'builtin'.");
  plhs[0] = createDouble(1, 1);
  mxGetPr(plhs[0])[0] = s.find(name) ? (builtin ? 5 : 2) : 0;
}

// The host's "char" for the arrays the stand-in models: a string array
// becomes a char matrix with one row per element, in column-major order,
// padded with blanks; a char array is copied.
void hostChar(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
  if (nlhs > 1 || nrhs != 1) raise(ErrorSource::Host, "char: the stand-in converts one argument to one result.");
  if (const std::vector<std::u16string> *texts = stringTexts(prhs[0])) {
    std::size_t width = 0;
    for (const std::u16string &t : *texts) width = std::max(width, t.size());
    const std::size_t rows = texts->empty() ? 0 : texts->size();
    mxArray *out = createChar(rows, rows ? width : 0);
    auto *c = static_cast<mxChar *>(mxGetData(out));
    for (std::size_t i = 0; i < rows; ++i)
      for (std::size_t j = 0; j < (*texts)[i].size(); ++j) c[j * rows + i] = (*texts)[i][j];
    plhs[0] = out;
    return;
  }
  if (!mxIsChar(prhs[0])) raise(ErrorSource::Host, "char: the stand-in converts string and char arrays only.");
  mxArray *out = createChar(mxGetM(prhs[0]), mxGetN(prhs[0]));
  const std::size_t count = mxGetNumberOfElements(out);
  if (count > 0) std::memcpy(mxGetData(out), mxGetData(prhs[0]), count * sizeof(mxChar));
  plhs[0] = out;
}

// Whether `id` has the form component:mnemonic (or more components), each
// a letter followed by letters, digits, underscores or hyphens.
bool wellFormedIdentifier(const char *id) {
  int parts = 0;
  const char *p = id;
  for (;;) {
    if (!std::isalpha(static_cast<unsigned char>(*p))) return false;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-') ++p;
    ++parts;
    if (*p == '\0') return parts >= 2;
    if (*p != ':') return false;
    ++p;
  }
}

// Records a warning of the current call, echoing it when the session echoes.
void warn(const char *id, const char *text) {
  CallRecord *call = currentCall();
  if (!call) return;
  call->result->warnings.emplace_back(text);
  call->result->warningIdentifiers.emplace_back(id);
  if (call->session->echoing()) std::fprintf(stderr, "warning: %s\n", text);
}

}  // namespace

void fail(const char *text) { raise(ErrorSource::Host, text); }

const char *name(Fallible kind) {
  switch (kind) {
    case Fallible::Calloc: return "mxCalloc";
    case Fallible::GrowRealloc: return "mxRealloc (grow)";
    case Fallible::ShrinkRealloc: return "mxRealloc (shrink)";
    case Fallible::CreateArray: return "mxCreateDoubleMatrix";
    case Fallible::CallFunction: return "mexCallMATLAB";
    case Fallible::EvalString: return "mexEvalString";
    default: return "?";
  }
}

Session::Session(uint64_t seed) : stream_(seededStream(seed)) {
  define("rand", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
    hostRand(*this, nlhs, plhs, nrhs, prhs);
  });
  define("rng", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
    hostRng(*this, nlhs, plhs, nrhs, prhs);
  });
  define("tickgen_rng_guard", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
    hostRngGuard(*this, nlhs, plhs, nrhs, prhs);
  });
  define("char", hostChar);
  define("exist", [this](int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[]) {
    hostExist(*this, nlhs, plhs, nrhs, prhs);
  });
}

Session::~Session() = default;

void Session::setStream(std::unique_ptr<UniformStream> stream) { stream_ = std::move(stream); }

void Session::define(const std::string &fname, HostFunction fn) {
  for (auto &f : functions_)
    if (f.first == fname) {
      f.second = std::move(fn);
      return;
    }
  functions_.emplace_back(fname, std::move(fn));
}

const HostFunction *Session::find(const std::string &fname) const {
  for (const auto &f : functions_)
    if (f.first == fname) return &f.second;
  return nullptr;
}

namespace {

// Runs the entry point; an error raised during it returns here with false.
// Holds nothing with a destructor across the call.
bool invoke(CallRecord *call, MexEntry entry, int nlhs, mxArray **plhs, int nrhs, const mxArray **prhs) {
  if (setjmp(call->resume) != 0) return false;
  entry(nlhs, plhs, nrhs, prhs);
  return true;
}

}  // namespace

CallResult Session::call(MexEntry entry, int nlhs, const std::vector<const mxArray *> &args) {
  if (currentCall()) throw std::logic_error("host: module calls do not nest");
  CallResult result;
  auto call = std::make_unique<CallRecord>();
  call->session = this;
  call->result = &result;
  std::vector<std::vector<unsigned char>> before;
  if (watchArguments_)
    for (const mxArray *a : args) before.push_back(contents(a));
  const int slots = nlhs > 1 ? nlhs : 1;
  std::vector<mxArray *> plhs(static_cast<std::size_t>(slots), nullptr);
  std::vector<const mxArray *> prhs(args);

  setCurrentCall(call.get());
  result.ok = invoke(call.get(), entry, nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
  settleCall(call.get(), plhs.data(), slots, result.ok);
  setCurrentCall(nullptr);

  for (int k = 0; k < static_cast<int>(Fallible::Count); ++k) result.fallible[k] = call->countByKind[k];
  result.fallibleTotal = call->countAll;
  if (watchArguments_)
    for (std::size_t i = 0; i < args.size(); ++i)
      if (contents(args[i]) != before[i]) result.argumentsChanged = true;
  if (result.ok && result.outputs.empty()) result.misuse.emplace_back("the call returned no result");
  return result;
}

}  // namespace host

using host::ErrorSource;

extern "C" {

int mexCallMATLAB(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[], const char *fname) {
  host::CallRecord *call = host::currentCall();
  if (!call) return 1;
  const host::HostFunction *fn = call->session->find(fname);
  if (!fn) host::raise(ErrorSource::Host, "mexCallMATLAB: no such host function.");
  if (host::failNow(host::Fallible::CallFunction))
    host::raise(ErrorSource::Host, "Out of memory: the host function could not run.");
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  (*fn)(nlhs, plhs, nrhs, prhs);
  return 0;
}

int mexEvalString(const char *command) {
  if (!host::currentCall()) return 1;
  if (!command || command[0] != '\0') {
    host::misuse("mexEvalString of a command the stand-in cannot evaluate");
    return 1;
  }
  if (host::failNow(host::Fallible::EvalString))
    host::raise(ErrorSource::Host, "Interrupted: the host ended the call at the module's poll.");
  return 0;
}

void mexErrMsgTxt(const char *text) { host::raise(ErrorSource::Module, text); }

void mexErrMsgIdAndTxt(const char *id, const char *fmt, ...) {
  char text[1024];
  std::va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  if (!host::wellFormedIdentifier(id)) host::misuse("mexErrMsgIdAndTxt with an identifier not of the form a:b");
  host::raise(ErrorSource::Module, text, id);
}

void mexWarnMsgTxt(const char *text) { host::warn("", text); }

void mexWarnMsgIdAndTxt(const char *id, const char *fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  const std::string text = host::vformat(fmt, args);
  va_end(args);
  if (!host::wellFormedIdentifier(id)) host::misuse("mexWarnMsgIdAndTxt with an identifier not of the form a:b");
  host::warn(id, text.c_str());
}

int mexPrintf(const char *fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  std::string text = host::vformat(fmt, args);
  va_end(args);
  host::CallRecord *call = host::currentCall();
  if (call) {
    call->result->printed += text;
    if (call->session->echoing()) std::fputs(text.c_str(), stderr);
  }
  return static_cast<int>(text.size());
}

}  // extern "C"

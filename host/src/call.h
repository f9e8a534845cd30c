// The record the host keeps while one module call runs, its ledger
// (ledger.cpp), shared by the array library and the module library.
#ifndef TICKGEN_HOST_CALL_H
#define TICKGEN_HOST_CALL_H

#include <csetjmp>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "host.h"

namespace host {

struct CallRecord {
  Session *session = nullptr;
  CallResult *result = nullptr;           // counters, messages and outcome
  std::jmp_buf resume;                    // where an error returns to the host
  std::unordered_set<void *> blocks;      // allocator blocks the call holds
  std::size_t heldBytes = 0;              // their bytes
  std::unordered_set<mxArray *> arrays;   // arrays the call created and holds
  long countByKind[static_cast<int>(Fallible::Count)] = {};
  long countAll = 0;
};

// The call in progress on this thread, or null.
CallRecord *currentCall();
void setCurrentCall(CallRecord *call);

// Counts one fallible host call of `kind` and says whether the fault plan
// fails it.  Outside a call nothing fails.
bool failNow(Fallible kind);

// Records the bytes of a block the module asks the allocator for, before
// the request is granted or failed.
void noteRequest(std::size_t bytes);

// Records that the call's loose blocks gained `added` bytes and lost
// `removed`, and the most they have held.
void noteHeld(std::size_t added, std::size_t removed);

// Ends the current call with `text` and its identifier (empty: none); the
// host resumes where it started the call.  Callers hold no objects with
// destructors when they raise.
[[noreturn]] void raise(ErrorSource source, const char *text, const char *identifier = "");

// Records a use of a host operation against its rules.
void misuse(const char *what);

// Array creation for the host's own functions: never fails by plan, and
// is held by the current call like any array the call obtains.
mxArray *createDouble(std::size_t m, std::size_t n);
// An m-by-n char array of blanks, made the same way.
mxArray *createChar(std::size_t m, std::size_t n);
// A string object holding `texts` (m * n of them, column-major): made for
// the host side, held by the current call when there is one.
mxArray *createStringObject(std::size_t m, std::size_t n, std::vector<std::u16string> texts);
// The texts of a string object, or null for any other array.
const std::vector<std::u16string> *stringTexts(const mxArray *a);

// A 1x1 array of class `cls` without elements that stands for a host
// object (`payload`), for the host's own functions; `onDestroy`, when set,
// runs when the array is destroyed, by whoever destroys it.  Held by the
// current call like any array the call obtains.
mxArray *createHandle(mxClassID cls, std::shared_ptr<void> payload, std::function<void()> onDestroy,
                      const char *className = nullptr);
// The object behind a handle array of class `cls`, or null.
std::shared_ptr<void> handlePayload(const mxArray *a, mxClassID cls);

// At the end of a call: moves the results in plhs[0..slots) to the call's
// result (when ok), counts what the call left behind and reclaims it.
void settleCall(CallRecord *call, mxArray **plhs, int slots, bool ok);

// Byte image of an array's size and contents, to spot writes into arguments.
std::vector<unsigned char> contents(const mxArray *a);

}  // namespace host

#endif

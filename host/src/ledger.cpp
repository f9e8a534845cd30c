// The per-call ledger: the call in progress, its fault plan's count of
// fallible host calls, how an error ends it, and its settling at the end.
//
// During a module call, loose blocks and new arrays are held on the call's
// ledger as well as in the store, so the host can reclaim them when the call
// ends in an error and report them when a successful call leaves them behind.
#include <cstdio>
#include <cstdlib>

#include "call.h"
#include "store.h"

namespace host {
namespace {

thread_local CallRecord *current = nullptr;

}  // namespace

CallRecord *currentCall() { return current; }
void setCurrentCall(CallRecord *call) { current = call; }

bool failNow(Fallible kind) {
  if (!current) return false;
  const int k = static_cast<int>(kind);
  const long ofKind = ++current->countByKind[k];
  const long ofAll = ++current->countAll;
  const FaultPlan &plan = current->session->faults();
  if (plan.nth <= 0) return false;
  if (!plan.anyKind && plan.kind != kind) return false;
  const long index = plan.anyKind ? ofAll : ofKind;
  return plan.persistent ? index >= plan.nth : index == plan.nth;
}

void noteRequest(std::size_t bytes) {
  if (current && bytes > current->result->largestBlock) current->result->largestBlock = bytes;
}

void noteHeld(std::size_t added, std::size_t removed) {
  if (!current) return;
  current->heldBytes = current->heldBytes - removed + added;
  if (current->heldBytes > current->result->peakHeldBytes) current->result->peakHeldBytes = current->heldBytes;
}

void raise(ErrorSource source, const char *text, const char *identifier) {
  CallRecord *call = current;
  if (!call) {
    std::fprintf(stderr, "host: error outside a module call: %s\n", text);
    std::abort();
  }
  call->result->source = source;
  call->result->error = text;
  call->result->identifier = identifier;
  std::longjmp(call->resume, 1);
}

void misuse(const char *what) {
  if (current) current->result->misuse.emplace_back(what);
}

// Hands the call's results to the caller and settles the ledger.  Used by
// the module library at the end of a call.
void settleCall(CallRecord *call, mxArray **plhs, int slots, bool ok) {
  CallResult &r = *call->result;
  if (ok) {
    for (int i = 0; i < slots; ++i) {
      mxArray *a = plhs[i];
      if (!a) continue;
      if (!call->arrays.count(a)) {
        misuse("a result slot holds an array the call does not own");
        continue;
      }
      call->arrays.erase(a);
      const std::size_t need = a->m * a->n * elementSize(a->cls);
      if (!a->sparse && a->cls != mxCELL_CLASS && need > 0) {
        auto it = registry().find(a->re);
        if (it == registry().end() || it->second.bytes < need)
          misuse("a result's data block is smaller than its size");
      }
      if (i == 0) r.resultAdopted = a->adopted;
      a->adopted = false;
      r.outputs.emplace_back(a);
    }
  }
  r.leftoverArrays = call->arrays.size();
  r.leftoverBlocks = call->blocks.size();
  // The host reclaims what the call still holds, arrays first (they may own
  // blocks), then loose blocks.
  std::vector<mxArray *> arrays(call->arrays.begin(), call->arrays.end());
  for (mxArray *a : arrays)
    if (liveArrays().count(a)) freeArray(a);
  for (void *p : call->blocks) releaseBlock(p);
  call->arrays.clear();
  call->blocks.clear();
}

}  // namespace host

// The host's store of arrays and allocator blocks, shared inside the array
// library by the array API (mx.cpp) and the per-call ledger (ledger.cpp).
//
// Every block the allocator hands out is registered with its size and its
// owner: an array (its data) or nobody (a loose block).
#ifndef TICKGEN_HOST_STORE_H
#define TICKGEN_HOST_STORE_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "matrix.h"

struct mxArray_tag {
  mxClassID cls = mxDOUBLE_CLASS;
  std::size_t m = 0, n = 0;
  bool complex = false;
  bool sparse = false;
  void *re = nullptr;  // element data (sparse: nzmax values), a registered block
  void *im = nullptr;  // imaginary part, or null
  std::vector<mwIndex> ir, jc;            // sparse structure
  std::size_t nzmax = 0;
  std::vector<mxArray *> cells;           // cell elements, owned
  // A string object: class mxUNKNOWN_CLASS, named "string", one text per
  // element in column-major order, and no data block.
  bool stringObject = false;
  std::vector<std::u16string> texts;
  bool adopted = false;  // data attached by mxSetPr from a block of the current call
  // A host object behind a handle array (call.h), and what its destruction does.
  std::shared_ptr<void> payload;
  std::function<void()> onDestroy;
  const char *className = nullptr;  // the class a host object reports, if not its cls's
};

namespace host {

struct BlockInfo {
  std::size_t bytes;
  mxArray *owner;  // null: loose
};

// Every registered block, by address.
std::unordered_map<void *, BlockInfo> &registry();
// Every array alive, wherever it came from.
std::unordered_set<mxArray *> &liveArrays();

// Bytes of one element of the class (0 for a class without elements).
std::size_t elementSize(mxClassID cls);
// Frees the array with its cells and its blocks.
void freeArray(mxArray *a);
// Unregisters and frees a block.
void releaseBlock(void *p);

}  // namespace host

#endif

// Array library: host arrays and the host allocator, over the store of
// arrays and blocks (store.h); what a call holds is on its ledger
// (ledger.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "call.h"
#include "store.h"

namespace host {

// The map is built on the first call, so it is ready whatever the order in which static objects
// are initialised.
std::unordered_map<void *, BlockInfo> &registry() {
  static std::unordered_map<void *, BlockInfo> blocks;
  return blocks;
}

std::unordered_set<mxArray *> &liveArrays() {
  static std::unordered_set<mxArray *> arrays;
  return arrays;
}

// Touches neither the owning array's pointers nor the call's ledger. A caller whose array lives on
// must clear re or im itself, as mxFree does.
void releaseBlock(void *p) {
  registry().erase(p);
  std::free(p);
}

// A class that falls to the default has size 0: contents() then adds no data bytes for it, and
// newArray still gives a non-empty array of it a one-byte block.
std::size_t elementSize(mxClassID cls) {
  switch (cls) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
    case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
    case mxLOGICAL_CLASS: return 1;
    case mxCELL_CLASS: return sizeof(mxArray *);
    default: return 0;
  }
}

void freeArray(mxArray *a) {
  if (a->onDestroy) {
    // The action is moved out first, so the array no longer holds it while it runs. It runs before
    // anything is released, so it still finds the cells, the data and the payload in place.
    std::function<void()> action = std::move(a->onDestroy);
    a->onDestroy = nullptr;
    action();
  }
  // Cells are owned, so the whole tree below goes too; cells never filled are null and skipped.
  for (mxArray *c : a->cells)
    if (c) freeArray(c);
  if (a->re) releaseBlock(a->re);
  if (a->im) releaseBlock(a->im);
  liveArrays().erase(a);
  // An array that is not on the ledger, such as one stored in a cell, makes this erase a no-op.
  if (CallRecord *call = currentCall()) call->arrays.erase(a);
  delete a;
}

namespace {

// A new registered block of `bytes` zero bytes (at least one byte, so that
// every block has its own address).
void *newBlock(std::size_t bytes, mxArray *owner) {
  void *p = std::calloc(bytes ? bytes : 1, 1);
  if (!p) raise(ErrorSource::Host, "Out of memory: the host could not allocate the block.");
  // The size recorded is the one asked for, so a request for 0 bytes is listed as 0 although one
  // byte was allocated.
  registry()[p] = BlockInfo{bytes, owner};
  return p;
}

std::size_t product(std::size_t m, std::size_t n) {
  // Dividing tests for overflow without causing it, and n == 0 is excluded to avoid dividing by
  // zero. With 64-bit sizes, m = 2^61 and n = 8 give a limit of 2^61 - 1, so the request is
  // refused; m = 2^61 - 1 passes.
  if (n != 0 && m > std::numeric_limits<std::size_t>::max() / n)
    raise(ErrorSource::Host, "Out of memory: the requested array is too large.");
  return m * n;
}

mxArray *newArray(mxClassID cls, std::size_t m, std::size_t n, bool complex) {
  // Both products are checked before the array is allocated, so an impossible size leaves nothing
  // behind. A 3 by 4 double array gives count 12 and bytes 96, and a complex one takes two such
  // blocks.
  const std::size_t count = product(m, n);
  const std::size_t bytes = product(count, elementSize(cls));
  auto *a = new mxArray_tag;
  a->cls = cls;
  a->m = m;
  a->n = n;
  a->complex = complex;
  if (cls == mxCELL_CLASS) {
    // Cell arrays keep their elements in the vector and have no data block, so re stays null for
    // them, as it does for empty arrays.
    a->cells.assign(count, nullptr);
  } else if (count > 0) {
    a->re = newBlock(bytes, a);
    if (complex) a->im = newBlock(bytes, a);
  }
  liveArrays().insert(a);
  // Outside a call the array is listed only among the live ones, and whoever created it must free
  // it.
  if (CallRecord *call = currentCall()) call->arrays.insert(a);
  return a;
}

// Creation as a module sees it: a planned fault ends the call.
mxArray *createForModule(mxClassID cls, std::size_t m, std::size_t n, bool complex) {
  // The fault is tested only on this path. The host's own creators, such as createDouble and
  // createChar, go straight to newArray and do not meet it.
  if (failNow(Fallible::CreateArray))
    raise(ErrorSource::Host, "Out of memory: the host could not create the array.");
  return newArray(cls, m, n, complex);
}

// Looks the address up without reading through it, so it can be asked about a pointer whose array
// is already gone.
bool known(const mxArray *a) { return a && liveArrays().count(const_cast<mxArray *>(a)) != 0; }

}  // namespace

std::size_t liveArrayCount() { return liveArrays().size(); }
std::size_t liveBlockCount() { return registry().size(); }

mxArray *createDouble(std::size_t m, std::size_t n) { return newArray(mxDOUBLE_CLASS, m, n, false); }

// The array is a 1 by 1 shell around the payload. className is kept as a pointer, not copied, so
// the text must outlive the array. When the array is freed, onDestroy runs first and the array's
// share of the payload is dropped afterwards, with the array itself.
mxArray *createHandle(mxClassID cls, std::shared_ptr<void> payload, std::function<void()> onDestroy,
                      const char *className) {
  mxArray *a = newArray(cls, 1, 1, false);
  a->className = className;
  a->payload = std::move(payload);
  a->onDestroy = std::move(onDestroy);
  return a;
}

std::shared_ptr<void> handlePayload(const mxArray *a, mxClassID cls) {
  // The class is the only check on what the untyped payload really is, so each kind of payload
  // needs a class of its own. The caller gets a share, which keeps the object alive even if the
  // array is destroyed meanwhile.
  return known(a) && a->cls == cls ? a->payload : nullptr;
}

mxArray *createChar(std::size_t m, std::size_t n) {
  mxArray *a = newArray(mxCHAR_CLASS, m, n, false);
  auto *c = static_cast<mxChar *>(a->re);
  // New blocks are zeroed, so without this loop the text would be NULs instead of blanks.
  for (std::size_t i = 0; i < m * n; ++i) c[i] = ' ';
  return a;
}

mxArray *createStringObject(std::size_t m, std::size_t n, std::vector<std::u16string> texts) {
  if (texts.size() != product(m, n)) throw std::logic_error("host: a string array needs one text per element");
  // Created as 0 by 0 so that no data block is made, and given its real shape afterwards.
  mxArray *a = newArray(mxUNKNOWN_CLASS, 0, 0, false);
  a->m = m;
  a->n = n;
  a->stringObject = true;
  a->texts = std::move(texts);
  return a;
}

// The pointer leads into the array itself and is good only while the array lives. Anything but a
// live string object gives null.
const std::vector<std::u16string> *stringTexts(const mxArray *a) {
  return known(a) && a->stringObject ? &a->texts : nullptr;
}

// Byte image of an array's contents, for spotting writes into arguments.
std::vector<unsigned char> contents(const mxArray *a) {
  std::vector<unsigned char> out;
  if (!known(a)) return out;
  auto add = [&out](const void *p, std::size_t bytes) {
    const auto *b = static_cast<const unsigned char *>(p);
    if (p) out.insert(out.end(), b, b + bytes);
  };
  // A sparse array stores nzmax values however large its shape is, so m * n would read past its
  // block.
  const std::size_t count = a->sparse ? a->nzmax : a->m * a->n;
  // The shape is part of the image, so turning a 2 by 3 array into a 3 by 2 one shows even when
  // the data stays the same.
  add(&a->m, sizeof a->m);
  add(&a->n, sizeof a->n);
  add(a->re, count * elementSize(a->cls));
  add(a->im, count * elementSize(a->cls));
  for (const mxArray *c : a->cells) {
    std::vector<unsigned char> inner = contents(c);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  for (const std::u16string &t : a->texts) {
    const std::size_t length = t.size();
    // The length goes in before the text to mark where each one ends; without it "ab", "c" and
    // "a", "bc" would give the same bytes.
    add(&length, sizeof length);
    add(t.data(), length * sizeof(char16_t));
  }
  return out;
}

}  // namespace host

using host::ErrorSource;
using host::Fallible;

extern "C" {

void *mxMalloc(size_t n) {
  // Noted before the fault test, so a request that is then refused is counted too.
  host::noteRequest(n);
  if (host::failNow(Fallible::Calloc))
    host::raise(ErrorSource::Host, "Out of memory: the host could not allocate the block.");
  void *p = host::newBlock(n, nullptr);
  // The block has no owner and goes on the call's ledger, from which mxFree or mxSetPr takes it
  // off again. noteHeld is given the bytes gained and the bytes given up.
  if (host::CallRecord *call = host::currentCall()) call->blocks.insert(p);
  host::noteHeld(n, 0);
  return p;
}

void *mxCalloc(size_t n, size_t size) {
  // When n * size would overflow, the largest size_t is noted in place of the wrapped product;
  // product() below then raises the error.
  host::noteRequest(size != 0 && n > std::numeric_limits<size_t>::max() / size ? std::numeric_limits<size_t>::max()
                                                                               : n * size);
  if (host::failNow(Fallible::Calloc))
    host::raise(ErrorSource::Host, "Out of memory: the host could not allocate the block.");
  void *p = host::newBlock(host::product(n, size), nullptr);
  if (host::CallRecord *call = host::currentCall()) call->blocks.insert(p);
  host::noteHeld(host::product(n, size), 0);
  return p;
}

void *mxRealloc(void *ptr, size_t size) {
  host::noteRequest(size);
  if (!ptr) {
    // With a null pointer this is a plain allocation, but it counts as a growing realloc, and a
    // planned fault returns null where mxMalloc would raise.
    if (host::failNow(Fallible::GrowRealloc)) return nullptr;
    void *p = host::newBlock(size, nullptr);
    if (host::CallRecord *call = host::currentCall()) call->blocks.insert(p);
    host::noteHeld(size, 0);
    return p;
  }
  auto &reg = host::registry();
  auto it = reg.find(ptr);
  if (it == reg.end()) {
    host::misuse("mxRealloc of a block the host did not allocate");
    return nullptr;
  }
  // A copy, because erasing the entry below invalidates the iterator.
  const host::BlockInfo info = it->second;
  // An unchanged size counts as shrinking: from 80 bytes, 88 is a grow and 80 a shrink. On failure
  // the old block stays registered and usable, so the caller still has to free it.
  if (host::failNow(size > info.bytes ? Fallible::GrowRealloc : Fallible::ShrinkRealloc)) return nullptr;
  // A size of 0 becomes one byte, since realloc with 0 may free the block. Bytes added by growing
  // are not zeroed, unlike those of a new block.
  void *p = std::realloc(ptr, size ? size : 1);
  if (!p) return nullptr;
  // The old entry must go before the new one is written: when the block did not move, p equals ptr
  // and the reverse order would erase the fresh entry.
  reg.erase(ptr);
  reg[p] = host::BlockInfo{size, info.owner};
  if (info.owner) {
    // If the block is an array's data, the array must follow it to its new address.
    if (info.owner->re == ptr) info.owner->re = p;
    if (info.owner->im == ptr) info.owner->im = p;
  }
  host::CallRecord *call = host::currentCall();
  // Only loose blocks of the call are on this list, so resizing an array's own data leaves the
  // held total alone.
  if (call && call->blocks.erase(ptr)) {
    call->blocks.insert(p);
    host::noteHeld(size, info.bytes);
  }
  return p;
}

void mxFree(void *ptr) {
  if (!ptr) return;
  auto &reg = host::registry();
  auto it = reg.find(ptr);
  if (it == reg.end()) {
    host::misuse("mxFree of a block the host did not allocate");
    return;
  }
  if (mxArray *owner = it->second.owner) {
    // The owner lives on without this data, and clearing its pointer keeps freeArray from
    // releasing the block a second time.
    if (owner->re == ptr) owner->re = nullptr;
    if (owner->im == ptr) owner->im = nullptr;
  }
  host::CallRecord *call = host::currentCall();
  // The size is read here because releaseBlock erases the entry that it points to.
  if (call && call->blocks.erase(ptr)) host::noteHeld(0, it->second.bytes);
  host::releaseBlock(ptr);
}

mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag) {
  return host::createForModule(mxDOUBLE_CLASS, m, n, flag == mxCOMPLEX);
}

mxArray *mxCreateDoubleScalar(double value) {
  mxArray *a = host::createForModule(mxDOUBLE_CLASS, 1, 1, false);
  *static_cast<double *>(a->re) = value;
  return a;
}

mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID cls, mxComplexity flag) {
  return host::createForModule(cls, m, n, flag == mxCOMPLEX);
}

mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n) {
  return host::createForModule(mxLOGICAL_CLASS, m, n, false);
}

mxArray *mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag) {
  if (host::failNow(Fallible::CreateArray))
    host::raise(ErrorSource::Host, "Out of memory: the host could not create the array.");
  if (nzmax == 0) nzmax = 1;  // a sparse array always has room for one element
  // Starting from 0 by 0 avoids a dense block of m * n elements. A 1000 by 1000 array with nzmax
  // 10 takes 80 bytes of values, 10 row indices and 1001 column starts.
  mxArray *a = host::newArray(mxDOUBLE_CLASS, 0, 0, false);
  a->m = m;
  a->n = n;
  a->sparse = true;
  a->complex = flag == mxCOMPLEX;
  a->nzmax = nzmax;
  a->re = host::newBlock(host::product(nzmax, sizeof(double)), a);
  if (a->complex) a->im = host::newBlock(host::product(nzmax, sizeof(double)), a);
  a->ir.assign(nzmax, 0);
  // Column j has its elements at positions jc[j] up to, but not including, jc[j + 1], hence the
  // extra entry. All zeros means that nothing is stored yet.
  a->jc.assign(n + 1, 0);
  return a;
}

mxArray *mxCreateString(const char *str) {
  const std::size_t len = std::strlen(str);
  // An empty string becomes 0 by 0, not 1 by 0. It has no data block, and the loop below does not
  // run.
  mxArray *a = host::createForModule(mxCHAR_CLASS, len ? 1 : 0, len, false);
  auto *c = static_cast<mxChar *>(a->re);
  // The cast keeps bytes above 127 positive: 0xE9 is stored as 233, where a signed char would
  // widen to 65513.
  for (std::size_t i = 0; i < len; ++i) c[i] = static_cast<unsigned char>(str[i]);
  return a;
}

mxArray *mxCreateCharMatrixFromStrings(mwSize m, const char **str) {
  std::size_t width = 0;
  // The longest string sets the number of columns, and shorter rows are padded with blanks.
  for (mwSize i = 0; i < m; ++i) width = std::max(width, std::strlen(str[i]));
  mxArray *a = host::createForModule(mxCHAR_CLASS, m, width, false);
  auto *c = static_cast<mxChar *>(a->re);
  for (mwSize i = 0; i < m; ++i) {
    const std::size_t len = std::strlen(str[i]);
    // Storage is by column, so row i, column j is at j * m + i. "ab" and "c" give m = 2 and width
    // 2, stored as a, c, b, blank.
    for (std::size_t j = 0; j < width; ++j)
      c[j * m + i] = j < len ? static_cast<unsigned char>(str[i][j]) : ' ';
  }
  return a;
}

mxArray *mxCreateCellMatrix(mwSize m, mwSize n) { return host::createForModule(mxCELL_CLASS, m, n, false); }

void mxDestroyArray(mxArray *a) {
  if (!a) return;
  if (!host::known(a)) {
    host::misuse("mxDestroyArray of an array that does not exist");
    return;
  }
  host::CallRecord *call = host::currentCall();
  // During a call only arrays on its ledger may be destroyed, which rules out one that mxSetCell
  // has placed in a cell, since its container frees it. Outside a call any live array may be.
  if (call && !call->arrays.count(a)) {
    host::misuse("mxDestroyArray of an array the call does not own");
    return;
  }
  host::freeArray(a);
}

mxClassID mxGetClassID(const mxArray *a) { return a->cls; }

const char *mxGetClassName(const mxArray *a) {
  // The order matters: a string object has class mxUNKNOWN_CLASS and would otherwise report
  // "unknown", and a handle's own name takes precedence over that of its cls.
  if (a->stringObject) return "string";
  if (a->className) return a->className;
  switch (a->cls) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "unknown";
  }
}

bool mxIsClass(const mxArray *a, const char *name) { return std::strcmp(mxGetClassName(a), name) == 0; }
bool mxIsDouble(const mxArray *a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray *a) { return a->cls == mxSINGLE_CLASS; }
bool mxIsComplex(const mxArray *a) { return a->complex; }
bool mxIsSparse(const mxArray *a) { return a->sparse; }
bool mxIsChar(const mxArray *a) { return a->cls == mxCHAR_CLASS; }
bool mxIsLogical(const mxArray *a) { return a->cls == mxLOGICAL_CLASS; }
bool mxIsCell(const mxArray *a) { return a->cls == mxCELL_CLASS; }
// Relies on the numeric classes standing together in mxClassID, from double to uint64, with no
// other class between them.
bool mxIsNumeric(const mxArray *a) { return a->cls >= mxDOUBLE_CLASS && a->cls <= mxUINT64_CLASS; }
bool mxIsEmpty(const mxArray *a) { return a->m == 0 || a->n == 0; }
size_t mxGetM(const mxArray *a) { return a->m; }
size_t mxGetN(const mxArray *a) { return a->n; }
size_t mxGetNumberOfElements(const mxArray *a) { return a->m * a->n; }
mwSize mxGetNumberOfDimensions(const mxArray *) { return 2; }
size_t mxGetElementSize(const mxArray *a) { return host::elementSize(a->cls); }
// Null for every class but double, whose data alone can be read through this pointer type;
// mxGetData serves the others. For a sparse array it points to the stored values, not to m * n
// elements.
double *mxGetPr(const mxArray *a) {
  return a->cls == mxDOUBLE_CLASS ? static_cast<double *>(a->re) : nullptr;
}
double *mxGetPi(const mxArray *a) {
  return a->cls == mxDOUBLE_CLASS ? static_cast<double *>(a->im) : nullptr;
}
void *mxGetData(const mxArray *a) { return a->re; }
mwIndex *mxGetIr(const mxArray *a) { return a->sparse ? const_cast<mwIndex *>(a->ir.data()) : nullptr; }
mwIndex *mxGetJc(const mxArray *a) { return a->sparse ? const_cast<mwIndex *>(a->jc.data()) : nullptr; }
// For a full array every element counts as stored, so this is its element count.
mwSize mxGetNzmax(const mxArray *a) { return a->sparse ? a->nzmax : a->m * a->n; }

// The index is linear, from 0, column by column. Null means a cell never set as well as a wrong
// class or an index out of range.
mxArray *mxGetCell(const mxArray *a, mwIndex i) {
  return a->cls == mxCELL_CLASS && i < a->cells.size() ? a->cells[i] : nullptr;
}

void mxSetCell(mxArray *a, mwIndex i, mxArray *value) {
  // Nothing changes hands here: the value stays on the call's ledger and is still the caller's.
  if (a->cls != mxCELL_CLASS || i >= a->cells.size()) return;
  if (a->cells[i]) host::freeArray(a->cells[i]);
  a->cells[i] = value;
  host::CallRecord *call = host::currentCall();
  // The cell array owns the value from now on, so it leaves the ledger; otherwise both would claim
  // it.
  if (value && call) call->arrays.erase(value);
}

double mxGetScalar(const mxArray *a) {
  if (a->m * a->n == 0 || !a->re) return 0.0;
  if (a->sparse) {  // element (0, 0): present only if column 0 stores row 0 first
    if (a->jc[1] > 0 && a->ir[0] == 0) return static_cast<const double *>(a->re)[0];
    return 0.0;
  }
  switch (a->cls) {
    case mxDOUBLE_CLASS: return static_cast<const double *>(a->re)[0];
    case mxSINGLE_CLASS: return static_cast<const float *>(a->re)[0];
    case mxINT8_CLASS: return static_cast<const int8_t *>(a->re)[0];
    case mxUINT8_CLASS: return static_cast<const uint8_t *>(a->re)[0];
    case mxINT16_CLASS: return static_cast<const int16_t *>(a->re)[0];
    case mxUINT16_CLASS: return static_cast<const uint16_t *>(a->re)[0];
    case mxINT32_CLASS: return static_cast<const int32_t *>(a->re)[0];
    case mxUINT32_CLASS: return static_cast<const uint32_t *>(a->re)[0];
    // A double holds integers exactly only up to 2^53, so larger 64-bit values may be rounded:
    // 2^53 + 1 comes back as 2^53.
    case mxINT64_CLASS: return static_cast<double>(static_cast<const int64_t *>(a->re)[0]);
    case mxUINT64_CLASS: return static_cast<double>(static_cast<const uint64_t *>(a->re)[0]);
    case mxCHAR_CLASS: return static_cast<const mxChar *>(a->re)[0];
    case mxLOGICAL_CLASS: return static_cast<const mxLogical *>(a->re)[0];
    default: return 0.0;
  }
}

// Copies the characters, column by column, as 8-bit text.  Fails (returns
// 1) for a non-char array, a character outside 8 bits, or a buffer too
// small for the text and its NUL; the buffer then holds as much as fits.
int mxGetString(const mxArray *a, char *buf, mwSize buflen) {
  if (buflen == 0) return 1;
  buf[0] = '\0';
  if (a->cls != mxCHAR_CLASS) return 1;
  const std::size_t len = a->m * a->n;
  const auto *c = static_cast<const mxChar *>(a->re);
  std::size_t i = 0;
  // The test on i + 1 keeps one byte for the NUL. "hello" with buflen 4 copies "hel" and returns
  // 1; with buflen 6 it fits and returns 0.
  for (; i < len && i + 1 < buflen; ++i) {
    if (c[i] > 0xFF) {
      buf[i] = '\0';
      return 1;
    }
    buf[i] = static_cast<char>(c[i]);
  }
  buf[i] = '\0';
  return i < len ? 1 : 0;
}

double mxGetNaN(void) { return std::numeric_limits<double>::quiet_NaN(); }
double mxGetInf(void) { return std::numeric_limits<double>::infinity(); }

// Changes only the recorded shape. The data block is not resized, so the caller must keep m * n
// within what it holds.
void mxSetM(mxArray *a, mwSize m) { a->m = m; }
void mxSetN(mxArray *a, mwSize n) { a->n = n; }

// The array takes `pr` as its data.  The old data block is not freed: it
// becomes a loose block of the call, which the host reclaims at the end.
void mxSetPr(mxArray *a, double *pr) {
  auto &reg = host::registry();
  if (void *old = a->re) {
    auto it = reg.find(old);
    if (it != reg.end()) {
      // Loosening the old block first also lets pr be the array's current block: it passes the
      // owner check below and is attached again, and the held total ends where it began.
      it->second.owner = nullptr;
      if (host::CallRecord *call = host::currentCall()) {
        call->blocks.insert(old);
        host::noteHeld(it->second.bytes, 0);
      }
    }
  }
  // From here the array has no data, and it stays so if pr is null or refused below.
  a->re = nullptr;
  a->adopted = false;
  if (!pr) return;
  auto it = reg.find(pr);
  if (it == reg.end()) {
    host::misuse("mxSetPr with a block the host did not allocate");
    return;
  }
  // A block can have one owner only, because freeArray releases the data of each array it frees.
  if (it->second.owner) {
    host::misuse("mxSetPr with a block another array owns");
    return;
  }
  it->second.owner = a;
  a->re = pr;
  host::CallRecord *call = host::currentCall();
  // The block passes from the call's ledger to the array, so its bytes no longer count as loose.
  // Only a block found on the current ledger marks the array as adopted.
  if (call && call->blocks.erase(pr)) {
    a->adopted = true;
    host::noteHeld(0, it->second.bytes);
  }
}

// The interleaved API's calls for a real double array: there they are
// mxGetPr and mxSetPr.
mxDouble *mxGetDoubles(const mxArray *a) {
  return a->cls == mxDOUBLE_CLASS && !a->complex && !a->sparse ? static_cast<double *>(a->re) : nullptr;
}

int mxSetDoubles(mxArray *a, mxDouble *data) {
  // Returning 0 leaves the array's data untouched and data still the caller's to free.
  if (a->cls != mxDOUBLE_CLASS || a->complex || a->sparse) return 0;
  mxSetPr(a, data);
  return 1;
}

}  // extern "C"

/* Results: a run's store handed over or copied as a row, and the flat
 * columns of many runs. */
#include "results.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "hostdata.h"
#include "messages.h"

/* An m x n array whose data is `block`, m n doubles from the host
 * allocator: a 1x1 shell whose own data is replaced by it, no copy. */
static mxArray *arrayOfBlock(double *block, size_t m, size_t n) {
  mxArray *a = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxFree(realData(a));
  mxSetM(a, (mwSize)m);
  mxSetN(a, (mwSize)n);
  setRealData(a, block);
  return a;
}

void handOverResult(EventStore *s, UniformBatch *b, mxArray **result) {
  closeBatch(b);
  if (s->Nout <= 0) {
    mxFree(s->times);
    *result = emptyResult();
    return;
  }

  /* A full store ("approx" with every slot used) has nothing to give back.
   * Should the block not shrink, keep it whole, its unused tail marked NaN.
   * Octave would show the warning after "tickgen: ", being identified, but
   * its allocator does not fail to shrink a block, so it is never seen there. */
  double *exact =
      (s->Nout < s->NoutMax) ? (double *)mxRealloc(s->times, (size_t)s->Nout * sizeof(double)) : s->times;
  if (exact == NULL) {
    mexPrintf("Nout = %d; NoutMax = %d\n", (int)s->Nout, (int)s->NoutMax);
    warnShrinkFailed();
    const double nan = mxGetNaN();
    for (int32_t i = s->Nout; i < s->NoutMax; i++) s->times[i] = nan;
    s->Nout = s->NoutMax;
  } else {
    s->times = exact;
  }

  *result = arrayOfBlock(s->times, 1, (size_t)s->Nout);
}

mxArray *emptyResult(void) { return mxCreateDoubleMatrix(0, 0, mxREAL); }

void copyResult(const EventStore *s, mxArray **result) {
  if (s->Nout <= 0) {
    *result = emptyResult();
    return;
  }
  *result = mxCreateDoubleMatrix(1, (mwSize)s->Nout, mxREAL);
  memcpy(realData(*result), s->times, (size_t)s->Nout * sizeof(double));
}

void openFlat(FlatResult *f, double expected) {
  /* The count of a Poisson total stays below its mean plus 5 standard
   * deviations but for a chance below 1e-6, so the blocks rarely grow. */
  const double want = expected + 5.0 * sqrt(expected) + 100.0;
  const double limit = (double)blockLimit();
  f->slots = (want < limit) ? (size_t)want : blockLimit();
  f->times = (double *)mxMalloc(f->slots * sizeof(double));
  f->trials = (double *)mxMalloc(f->slots * sizeof(double));
  f->count = 0;
}

/* Grows both blocks to hold `need` events, by half again at least; a need
 * beyond what size_t can count ends the call in growBlock. */
static void growFlat(FlatResult *f, size_t need) {
  size_t slots = f->slots + f->slots / 2;
  if (slots < need || slots > blockLimit()) slots = need;
  f->times = growBlock(f->times, slots);
  f->trials = growBlock(f->trials, slots);
  f->slots = slots;
}

void appendFlat(FlatResult *f, const EventStore *s, double trial) {
  const size_t n = (size_t)s->Nout;
  if (n == 0) return; /* an empty store may have no block yet */
  if (n > f->slots - f->count) growFlat(f, f->count + n);
  memcpy(f->times + f->count, s->times, n * sizeof(double));
  double *k = f->trials + f->count;
  for (size_t i = 0; i < n; i++) k[i] = trial;
  f->count += n;
}

/* A count x 1 column whose data is `block`, or 0x1 (freeing the block) when
 * count is 0.  A block that cannot shrink to the count is kept whole. */
static mxArray *flatColumn(double *block, size_t count) {
  if (count == 0) {
    mxFree(block);
    return mxCreateDoubleMatrix(0, 1, mxREAL);
  }
  double *exact = (double *)mxRealloc(block, count * sizeof(double));
  if (exact != NULL) block = exact;
  return arrayOfBlock(block, count, 1);
}

void handOverFlat(FlatResult *f, mxArray **times, mxArray **trials) {
  *times = flatColumn(f->times, f->count);
  f->times = NULL;
  *trials = flatColumn(f->trials, f->count);
  f->trials = NULL;
}

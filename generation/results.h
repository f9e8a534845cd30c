/* Results: the hand-over of a run's store as the call's result, and the
 * events of many runs gathered as two columns. */
#ifndef TICKGEN_RESULTS_H
#define TICKGEN_RESULTS_H

#include <stddef.h>

#include "internal.h"
#include "mex.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* The events of many runs, one after another, as two growing columns. */
struct FlatResult {
  double *times;  /* host block: the event times of the runs so far, in run order */
  double *trials; /* host block: the trial number of each */
  size_t count;   /* events held */
  size_t slots;   /* capacity of both blocks */
};

/* The result of a run without events: 0x0. */
mxArray *emptyResult(void);

/* Releases the batch arrays and hands the store over as *result: a
 * 1xNout row whose data is the store's own block, or 0x0 when empty. */
void handOverResult(EventStore *s, UniformBatch *b, mxArray **result);

/* *result is a new 1xNout row holding a copy of the store's events, or 0x0
 * when empty: what handOverResult would give, from a store that the next
 * run reuses. */
void copyResult(const EventStore *s, mxArray **result);

/* Empty blocks with room for about `expected` events in all. */
void openFlat(FlatResult *f, double expected);

/* Appends the store's events, each with the trial number `trial`.  Ends the
 * call with "Out of Memory" when the blocks cannot grow. */
void appendFlat(FlatResult *f, const EventStore *s, double trial);

/* Hands the blocks over as the count x 1 columns *times and *trials (0x1
 * each when there is no event). */
void handOverFlat(FlatResult *f, mxArray **times, mxArray **trials);

TICKGEN_INTERNAL_END

#endif

/* The event store of a run and its capacity policy: how many slots a run
 * starts with, how the store grows, and the one way a block grows or the
 * call fails. */
#ifndef TICKGEN_STORE_H
#define TICKGEN_STORE_H

#include <stddef.h>
#include <stdint.h>

#include "internal.h"
#include "request.h"

TICKGEN_INTERNAL_BEGIN

struct EventStore {
  double *times;   /* `slots` slots from the host allocator; events in append order */
  int32_t Nout;    /* events held */
  int32_t NoutMax; /* capacity of the run's store, which every estimate follows */
  double meanRate; /* mean of the positive parts of the samples (planStore); sizes every estimate */
  int32_t slots;   /* slots of the block times: NoutMax, or more in a block reused across runs */
};

/* What a run's store starts with, decided from the request alone. */
struct StorePlan {
  double meanRate; /* as in EventStore */
  int32_t NoutMax; /* initial capacity */
  int32_t first;   /* numbers of the first batch, by the method's rule (methods.cpp) */
  double expected; /* events the run expects: meanRate T, at most its method's bound */
};

/* The most doubles a block can hold: its bytes must fit size_t. */
static inline size_t blockLimit(void) { return (size_t)-1 / sizeof(double); }

/* Mean over all N samples of max(single(rate[i]), 0), summed in double. */
double meanPositiveRate(const double *rate, int32_t N);

/* Mean over all N samples of max(rate[i], 0) in double precision, finite
 * for finite samples: a sum beyond the largest double is taken again in
 * units of 2^-64.  Bit for bit the plain sum divided by N wherever that
 * sum is finite. */
double meanPositiveRateDouble(const double *rate, int32_t N);

/* max(single(x), 100) truncated to a count; -1 when that is NaN or does
 * not fit a 32-bit signed count. */
int32_t estimateCapacity(double x);

/* The plan's mean rate, initial capacity and expected count for the
 * request, whose method holds at most `perSample` events per sample (0: no
 * such bound); planStore (methods.h) adds the first batch.  The capacity
 * is the estimate of meanRate times T, and with a bound at most that many
 * per sample, whatever the estimate.  meanRate is taken through single
 * precision, or in double precision (meanPositiveRateDouble) where a
 * sample beyond single precision's range makes that infinite.  Ends the
 * call with "The expected number of events is too large." when the
 * expected count or the capacity estimate reaches 2^31 (neither with a
 * bound), or the block's bytes do not fit size_t.  Allocates nothing.
 * Needs N > 0. */
void planCapacity(StorePlan *plan, const SimulationRequest *req, int32_t perSample);

/* `slots` doubles in `block` (NULL: a new block), its values kept: the
 * block reallocated, or the call ended with "Out of Memory" when the host
 * cannot give it or its bytes do not fit size_t.  The old block then
 * stays with the host. */
double *growBlock(double *block, size_t slots);

/* A store of its own, allocated to the plan's capacity. */
void openStore(EventStore *s, const StorePlan *plan);

/* The plan's capacity, empty, in a store whose block is kept from run to
 * run (NULL and 0 slots before the first): the block only grows, so it
 * soon holds every run's first capacity. */
void restartStore(EventStore *s, const StorePlan *plan);

/* Grows the store by the expected number of events after tLast up to T
 * (at least 100) and returns that increment.  Ends the call with
 * "Out of Memory" when the block cannot grow. */
int32_t growStore(EventStore *s, double T, double tLast);

/* growStore for a store that never needs more than `most` slots (Approx:
 * N): the capacity grows as growStore would, but to `most` at the most.
 * Needs NoutMax < most. */
void growStoreUpTo(EventStore *s, double T, double tLast, int32_t most);

/* times[Nout] = t; there is always a free slot when it is called. */
static inline void appendEvent(EventStore *s, double t) {
  s->times[s->Nout] = t;
  s->Nout += 1;
}

/* times[Nout] = t, counted as an event only when keep is 1.  The slot is
 * free either way, so a loop over bins appends without a branch. */
static inline void appendEventIf(EventStore *s, double t, int32_t keep) {
  s->times[s->Nout] = t;
  s->Nout += keep;
}

TICKGEN_INTERNAL_END

#endif

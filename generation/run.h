/* The memory of one run: the event store, batches of host random numbers,
 * and the operations the methods use on them.
 *
 * A run is setupRun, then any number of appendEvent, drawUniform,
 * drawExponentials, growStore, growStoreUpTo, refillBatch and countWork as
 * the method orders them, then checkUndrawn and handOverResult once.  The
 * entry function owns one PollClock for the whole call, however many runs
 * it makes, and points each run's batch at it before setupRun.  Runs of
 * many trials in one call (pool.cpp) start with startPooledRun instead,
 * draw their batches from one pool of host numbers, reuse one store, and
 * end with checkUndrawn and copyResult or appendFlat. */
#ifndef TICKGEN_RUN_H
#define TICKGEN_RUN_H

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "mex.h"
#include "request.h"

/* Everything declared below stays inside the module, whatever line builds
 * it: the module exports mexFunction alone.  ELF and Mach-O linkers take
 * this from the objects; a Windows DLL exports what gateway/exports.def
 * names. */
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#define TICKGEN_HIDDEN_INTERNALS
#pragma GCC visibility push(hidden)
#endif

/* Every double product and quotient must round to double, and the capacity
 * estimate to single, as on 64-bit machines: on 32-bit x86 that takes SSE2
 * arithmetic, not the x87 unit's extended precision. */
#if defined(__i386__) && defined(__GNUC__) && !defined(__SSE2_MATH__)
#error "tickgen needs SSE2 arithmetic on 32-bit x86: compile with -msse2 -mfpmath=sse"
#endif
#if defined(_M_IX86) && !defined(__GNUC__) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2)
#error "tickgen needs SSE2 arithmetic on 32-bit x86: compile with /arch:SSE2"
#endif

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
  int32_t first;   /* numbers of the first batch: N for Approx, NoutMax otherwise */
};

/* The countdown of work to the next poll of the host for a pending
 * interrupt.  A unit is one number fetched from "rand", one number drawn
 * into a block, or one bin walked: a few to a dozen nanoseconds each. */
struct PollClock {
  int64_t untilPoll; /* units left before the next poll; starts at POLL_PERIOD */
};

/* Units between polls: about 10 to 50 ms of work, against about 3 us a
 * poll costs in Octave.  A call with less work never polls. */
enum { POLL_PERIOD = 1 << 22 };

struct UniformPool; /* host numbers fetched ahead for the batches of many runs */

struct UniformBatch {
  mxArray *SizeVector; /* 1x2 [1, K]: the size argument passed to "rand" */
  mxArray *batch;      /* the 1xK result of the latest "rand" call */
  const double *U;     /* its numbers */
  int32_t pos;         /* index in U of the next number to draw */
  int32_t count;       /* numbers in U */
  UniformPool *pool;   /* NULL: each batch is a "rand" call of its own; else served from the pool */
  PollClock *clock;    /* the call's countdown, set by the entry function; setupRun keeps it */
};

/* The events of many runs, one after another, as two growing columns. */
struct FlatResult {
  double *times;  /* host block: the event times of the runs so far, in run order */
  double *trials; /* host block: the trial number of each */
  size_t count;   /* events held */
  size_t slots;   /* capacity of both blocks */
};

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

/* The store's mean rate, initial capacity and first batch for the request.
 * The capacity is the estimate of meanRate times T; for Approx, which holds
 * at most one event per sample, it is at most N, whatever the estimate.
 * meanRate is taken through single precision, or in double precision
 * (meanPositiveRateDouble) where a sample beyond single precision's range
 * makes that infinite.  Ends the call with "The expected number of events
 * is too large." when the expected count or the capacity estimate reaches
 * 2^31 (neither for Approx), or the block's bytes do not fit size_t.
 * Allocates nothing.  Needs N > 0. */
void planStore(StorePlan *plan, const SimulationRequest *req);

/* Sizes (planStore) and allocates the store and fetches the first batch:
 * N numbers for Approx, NoutMax for the other methods.  Needs b->clock set. */
void setupRun(EventStore *s, UniformBatch *b, const SimulationRequest *req);

/* Grows the store by the expected number of events after tLast up to T
 * (at least 100) and returns that increment.  Ends the call with
 * "Out of Memory" when the block cannot grow. */
int32_t growStore(EventStore *s, double T, double tLast);

/* growStore for a store that never needs more than `most` slots (Approx:
 * N): the capacity grows as growStore would, but to `most` at the most.
 * Needs NoutMax < most. */
void growStoreUpTo(EventStore *s, double T, double tLast, int32_t most);

/* Replaces the batch with the next K numbers of the host's stream: a fresh
 * "rand" call, or the pool's next numbers when the batch has a pool. */
void refillBatch(UniformBatch *b, int32_t K);

/* Ends the call with "The host function rand must return numbers in the
 * open interval (0, 1)."; never returns.  Every number a run receives from
 * "rand" is checked: as a block draws it, or by checkUndrawn at the end. */
void refuseUniforms(void);

/* Checks the numbers of the batch no block has drawn (from pos on), as
 * refuseUniforms says: which numbers a run reads ahead of its events must
 * not decide whether it is refused.  A method that reads the batch by
 * index (Approx) checks what it reads and sets pos past it. */
void checkUndrawn(const UniformBatch *b);

/* Lets the host act on a pending interrupt (Ctrl-C) and restarts the
 * countdown.  The host may end the call there, as with any host error:
 * everything the call obtained is the host's to reclaim. */
void pollHost(PollClock *c);

/* Counts `work` units done; polls the host once the countdown runs out.
 * Called between blocks of numbers and chunks of bins, never per event. */
static inline void countWork(PollClock *c, int32_t work) {
  c->untilPoll -= work;
  if (c->untilPoll <= 0) pollHost(c);
}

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

/* ---- Runs of many trials in one call (pool.cpp) ---------------------- */

/* Host numbers fetched from "rand" ahead of the batches that take them,
 * served in stream order.  A request never fetches more than the runs are
 * certain to consume: the batch being served, and the first batch of every
 * run not yet started.  The host's generator must give the same numbers
 * for rand(1, a + b) as for rand(1, a) followed by rand(1, b); the batches
 * then hold exactly the numbers the same runs would have drawn one call at
 * a time. */
struct UniformPool {
  UniformBatch source;   /* the latest "rand" request; source.pos: its next number not yet served */
  double *straddle;      /* host block for a batch whose numbers span two requests */
  int32_t straddleSlots; /* its capacity */
  int64_t laterFirst;    /* numbers the first batches of the runs not yet started take */
};

/* A pool with nothing fetched; laterFirst is the sum of every run's first
 * batch (0 when each run's numbers must come from requests of its own).
 * Its requests count their numbers on `clock`, the call's one countdown. */
void openPool(UniformPool *p, int64_t laterFirst, PollClock *clock);

/* Serves the next K numbers as b's batch: a view of the latest request, or
 * of the straddle block when they span the end of it. */
void servePooledBatch(UniformPool *p, UniformBatch *b, int32_t K);

/* Starts a run in the store `s`, whose block is kept from run to run (NULL
 * and 0 slots before the first): the plan's capacity, and its first batch
 * from the pool. */
void startPooledRun(UniformPool *p, EventStore *s, UniformBatch *b, const StorePlan *plan);

/* Releases the pool's arrays and blocks. */
void closePool(UniformPool *p);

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

/* The next number of the batch; the batch never runs out before the store
 * is full, and a full store refills it.  Loops that call log() draw from a
 * local copy of the batch, whose cursor then stays in a register. */
static inline double drawUniform(UniformBatch *b) { return b->U[b->pos++]; }

/* 1 when u lies in the open interval (0, 1), as every number from "rand"
 * must; 0 otherwise, NaN included.  Tested on its bits: the doubles in
 * (0, 1) are those whose bits, as an unsigned integer, lie strictly between
 * those of 0 and of 1; zeros, signed values, NaN and all from 1 up do not.
 * An integer register keeps the bound across a call of log(), where two
 * floating-point constants would be reloaded for every number; summed as
 * a count, the test takes four instructions on x86-64. */
static inline int isOpenUnit(double u) {
  uint64_t bits;
  memcpy(&bits, &u, sizeof bits);
  return bits - 1u < UINT64_C(0x3FEFFFFFFFFFFFFF);
}

/* The next number of the stream, checked to lie in (0, 1), for a sampler
 * that takes a varying count of numbers per event: a spent batch is first
 * replaced by the next `refill` numbers of the host's stream. */
static inline double takeUniform(UniformBatch *b, int32_t refill) {
  if (b->pos >= b->count) refillBatch(b, refill);
  const double u = b->U[b->pos++];
  if (!isOpenUnit(u)) refuseUniforms();
  return u;
}

/* Fewest and most numbers a block draws ahead of the events. */
enum { MIN_BLOCK = 16, MAX_BLOCK = 512 };

/* Numbers to draw ahead for `expected` events still to come: a quarter
 * more and 8 beyond, from MIN_BLOCK to MAX_BLOCK, so a short run computes
 * few logarithms it never uses and a long run draws MAX_BLOCK at a time. */
static inline int32_t blockAhead(double expected) {
  const double want = 1.25 * expected + 8.0;
  if (!(want < (double)MAX_BLOCK)) return MAX_BLOCK; /* NaN too */
  const int32_t n = (int32_t)ceil(want);
  return (n < MIN_BLOCK) ? MIN_BLOCK : n;
}

/* Writes (-log u) / x for the batch's next numbers into the next free slots
 * of the store, times[Nout] on, without counting them as events: `block` of
 * them, fewer when the store has less room.  Returns how many, counted as
 * work on the clock.  No value depends on another, so the logarithms need
 * not wait for each other; each number is checked in the same pass. */
static inline int32_t drawExponentials(EventStore *s, UniformBatch *b, double x, int32_t block) {
  const int32_t room = s->NoutMax - s->Nout;
  const int32_t count = (room < block) ? room : block;
  double *slot = s->times + s->Nout;
  UniformBatch next = *b; /* a local cursor stays in a register across log() */
  int32_t inside = 0;     /* numbers so far in (0, 1) */
  for (int32_t k = 0; k < count; k++) {
    const double u = drawUniform(&next);
    inside += isOpenUnit(u);
    slot[k] = (-log(u)) / x;
  }
  b->pos = next.pos;
  if (inside != count) refuseUniforms();
  countWork(b->clock, count);
  return count;
}

/* The methods. */
void simulateHomogeneous(const SimulationRequest *req, EventStore *s, UniformBatch *b);
void simulateApprox(const SimulationRequest *req, EventStore *s, UniformBatch *b);
void simulateRescaled(const SimulationRequest *req, EventStore *s, UniformBatch *b);

#ifdef TICKGEN_HIDDEN_INTERNALS
#pragma GCC visibility pop
#endif

#endif

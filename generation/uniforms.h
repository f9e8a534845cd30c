/* The host's numbers: batches of uniforms from "rand", their check, and
 * the poll clock that counts the work between two looks at the host.
 *
 * The stream.  A run reads the host's stream of uniforms through one
 * UniformBatch, in stream order, at whatever rate per event its sampler
 * needs: one number an event, several, or a count that varies with the
 * numbers themselves.  Each number is checked to lie in (0, 1) before it
 * decides anything -- by isOpenUnit as it is read, or by checkUndrawn
 * for whatever the run leaves unread at its end -- and a number that does
 * not ends the call with refuseUniforms.  A spent batch is replaced by the
 * next numbers of the stream (refillBatch, run.h); how many a batch holds
 * is the sampler's choice and decides the sizes of the "rand" calls a run
 * of its own makes, which callers see, so a sampler keeps it a function of
 * its request, its state and the numbers drawn, never of anything else. */
#ifndef TICKGEN_UNIFORMS_H
#define TICKGEN_UNIFORMS_H

#include <stdint.h>
#include <string.h>

#include "internal.h"
#include "mex.h"

TICKGEN_INTERNAL_BEGIN

/* The countdown of work to the next poll of the host for a pending
 * interrupt.  A unit is one number fetched from "rand", one number drawn
 * into a block, or one bin walked: a few to a dozen nanoseconds each. */
struct PollClock {
  int64_t untilPoll; /* units left before the next poll; starts at POLL_PERIOD */
};

/* Units between polls: about 10 to 50 ms of work, against about 3 us a
 * poll costs in Octave.  A call with less work never polls. */
enum { POLL_PERIOD = 1 << 22 };

/* A full countdown: the entry function's clock at the start of the call,
 * and after each poll. */
static inline void startClock(PollClock *c) { c->untilPoll = POLL_PERIOD; }

struct UniformPool; /* host numbers fetched ahead for the batches of many runs (pool.h) */

struct UniformBatch {
  mxArray *SizeVector; /* 1x2 [1, K]: the size argument passed to "rand" */
  mxArray *batch;      /* the 1xK result of the latest "rand" call */
  const double *U;     /* its numbers */
  int32_t pos;         /* index in U of the next number to draw */
  int32_t count;       /* numbers in U */
  UniformPool *pool;   /* NULL: each batch is a "rand" call of its own; else served from the pool */
  PollClock *clock;    /* the call's countdown, set by the entry function; setupRun keeps it */
};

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

/* A batch of its own "rand" calls, holding no numbers yet: b->clock is
 * kept, and the first fetchUniforms makes its first call. */
void openBatch(UniformBatch *b);

/* Replaces the batch's numbers by the next K of the host's stream, from a
 * "rand" call of the batch's own (the pool's fetch, below the pool), and
 * checks that K came back: a user's own rand may return anything.  The
 * work is counted first, so a long call of "rand", which cannot be
 * interrupted, is preceded by a poll once the countdown has run out; a
 * batch of POLL_PERIOD numbers or more is followed by one too. */
void fetchUniforms(UniformBatch *b, int32_t K);

/* Releases the batch's arrays. */
void closeBatch(UniformBatch *b);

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

/* The next number of the batch, unchecked: the caller checks it with
 * isOpenUnit and makes sure the batch has one (run.h).  Loops that call
 * log() draw from a local copy of the batch, whose cursor then stays in a
 * register. */
static inline double drawUniform(UniformBatch *b) { return b->U[b->pos++]; }

/* Ends the call with "The host function rand must return numbers in the
 * open interval (0, 1)."; never returns. */
void refuseUniforms(void);

/* Checks the numbers of the batch no sampler has drawn (from pos on), as
 * refuseUniforms says: which numbers a run reads ahead of its events must
 * not decide whether it is refused.  A sampler that reads the batch by
 * index (Approx) checks what it reads and sets pos past it. */
void checkUndrawn(const UniformBatch *b);

TICKGEN_INTERNAL_END

#endif

/* The pool: host numbers fetched ahead for the batches of many runs in one
 * call, served in stream order.  It sits above the host's fetch
 * (uniforms.h) and below the runs that take its batches (refillBatch in
 * run.h, startPooledRun in methods.h). */
#ifndef TICKGEN_POOL_H
#define TICKGEN_POOL_H

#include <stdint.h>

#include "internal.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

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

/* Makes b a batch of the pool and serves it a run's first batch, the next
 * `first` numbers, which laterFirst then no longer counts. */
void startPooledBatch(UniformPool *p, UniformBatch *b, int32_t first);

/* Releases the pool's arrays and blocks. */
void closePool(UniformPool *p);

TICKGEN_INTERNAL_END

#endif

/* What a sampler uses during a run: the store (store.h), the host's stream
 * of uniforms (uniforms.h), the refill of a spent batch, and the blocks of
 * exponentials the one-number-per-event samplers draw.
 *
 * A run is started by setupRun or startPooledRun (methods.h), then its
 * method's sampler appends events, draws numbers and grows the store as it
 * needs, then checkUndrawn and the hand-over (results.h) end it.  The
 * entry function owns one PollClock for the whole call, however many runs
 * it makes, and every run's batch counts its work on it. */
#ifndef TICKGEN_RUN_H
#define TICKGEN_RUN_H

#include <math.h>
#include <stdint.h>

#include "internal.h"
#include "request.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* Replaces the batch with the next K numbers of the host's stream: a fresh
 * "rand" call, or the pool's next numbers when the batch has a pool. */
void refillBatch(UniformBatch *b, int32_t K);

/* The next number of the stream, checked to lie in (0, 1): the stream's
 * one-at-a-time form, for a sampler that takes a varying count of numbers
 * per event.  A spent batch is first replaced by the next `refill`
 * numbers of the host's stream. */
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
 * not wait for each other; each number is checked in the same pass.
 *
 * It reads as many numbers as it fills slots without looking at the
 * batch's count: it is for samplers that take exactly one number per
 * event and keep their batch holding one number for each free slot -- a
 * first batch of one number per slot (the firstPerSlot rule of
 * methods.cpp), and each growth of the store refilled with its increment,
 * refillBatch(b, growStore(...)).  homogeneous.cpp and rescaling.cpp do. */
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

/* The samplers, one file each; the method table (methods.cpp) is their one
 * caller.  Each fills the store from its first event on, in time order. */
void simulateHomogeneous(const SimulationRequest *req, EventStore *s, UniformBatch *b);
void simulateApprox(const SimulationRequest *req, EventStore *s, UniformBatch *b);
void simulateRescaled(const SimulationRequest *req, EventStore *s, UniformBatch *b);
void simulateRenewal(const SimulationRequest *req, EventStore *s, UniformBatch *b);

TICKGEN_INTERNAL_END

#endif

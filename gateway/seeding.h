/* Seeded calls: the host's generator seeded for each part of a call (a
 * trial, an ensemble) and the caller's state put back however the call
 * ends, for every entry point that takes seeds.
 *
 *   Seeding g = {};
 *   openSeeding(&g, "tickgen_trials", "trials", seeds[0], &clock);
 *   for (k = 0; k < K; k++) { seedNext(&g, seeds[k]); ... draw ... }
 *   closeSeeding(&g);                 puts the caller's state back
 *
 * In Octave, whose rng(s) is an m-file that sets rand("state", s) and
 * randn("state", s), each seed is rand("state", s) alone, which gives
 * rand the numbers of rng(s) and costs far less; only rand's state is
 * saved, and for a caller on the old generators (rand("seed", x)) their
 * state too, so that they are turned on again.  In any other host each
 * seed is rng(s) and the state rng().  The state is put back by a guard
 * from the toolbox function "tickgen_rng_guard", an onCleanup object that
 * the host destroys when the call ends: normally, by an error or by an
 * interrupt.  The guard is checked before anything is simulated.
 *
 * Every error carries the identifier <function>:<cause>, <function> the
 * caller's name, and <what> the parts it seeds, as the first message says:
 *   noRngGuard    Seeded <what> need the function tickgen_rng_guard on the
 *                 path, beside <function>.
 *   badRngResult  The host functions rng and tickgen_rng_guard must return
 *                 the generator state and its guard.
 *   badRngGuard   The function tickgen_rng_guard must return an onCleanup
 *                 object that puts the saved generator state back. */
#ifndef TICKGEN_SEEDING_H
#define TICKGEN_SEEDING_H

#include "internal.h"
#include "mex.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* How a call seeds the host's generator, and what puts the caller's state
 * back.  Held by the entry function for the call, zeroed before
 * openSeeding. */
struct Seeding {
  const char *function; /* the caller's name: the first part of every identifier */
  const char *what;     /* the parts it seeds, plural ("trials"), as the missing guard's message names them */
  bool octave;          /* Octave: rand("state", s) seeds rand alone, as rng(s) seeds it; else rng(s) */
  mxArray *word;        /* Octave: the char array "state"; NULL otherwise */
  mxArray *seed;        /* 1x1 double: the next seed */
  mxArray *guard;       /* from tickgen_rng_guard: puts the caller's state back when destroyed */
  mxArray *oldSeed;     /* Octave: rand("seed"), the old generators' state, when the caller is on them; else NULL */
};

/* Detects the host, saves the caller's generator state and holds the
 * guard that puts it back, after checking it: tickgen_rng_guard must be
 * there and return an onCleanup object, and a second guard of the same
 * state, destroyed once the generator has moved on, must put that state
 * back.  `first` is the first seed the call will give seedNext (in Octave
 * the check seeds it); the numbers the check draws count on `clock`.  Ends
 * the call with one of the messages above, the caller's state as it was.
 * Call it only when the seeded call will draw. */
void openSeeding(Seeding *g, const char *function, const char *what, double first, PollClock *clock);

/* Seeds the host's generator with `seed`, a whole number from 0 to
 * 2^32 - 1. */
void seedNext(Seeding *g, double seed);

/* Releases the seeding's arrays; destroying the guard puts the caller's
 * state back. */
void closeSeeding(Seeding *g);

TICKGEN_INTERNAL_END

#endif

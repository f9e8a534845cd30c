/* Seeded calls: the caller's generator state saved and guarded, the guard
 * checked, each seed given to the host, the state put back. */
#include "seeding.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "arguments.h"
#include "hostdata.h"

/* Identifier and message buffers: a function name, a cause and the longest
 * message fit with room to spare. */
enum { ID_CHARS = 96, TEXT_CHARS = 256 };

/* Ends the call with the identifier <function>:<cause> and the message. */
static void refuse(const Seeding *g, const char *cause, const char *message) {
  char id[ID_CHARS];
  snprintf(id, sizeof id, "%s:%s", g->function, cause);
  mexErrMsgIdAndTxt(id, "%s", message);
}

/* The result of a one-output host call with `nrhs` arguments, or NULL. */
static mxArray *callHost(const char *fn, int nrhs, mxArray *in[]) {
  mxArray *out[1] = {NULL};
  if (mexCallMATLAB(1, out, nrhs, in, fn) != 0) return NULL;
  return out[0];
}

/* exist(name, type) in the host. */
static double hostExists(const char *name, const char *type) {
  mxArray *in[2] = {mxCreateString(name), mxCreateString(type)};
  mxArray *out = callHost("exist", 2, in);
  const double found = (out != NULL && isRealDoubleScalar(out)) ? mxGetScalar(out) : 0.0;
  mxDestroyArray(out);
  mxDestroyArray(in[0]);
  mxDestroyArray(in[1]);
  return found;
}

/* Puts the saved state back through the host's own functions: in Octave
 * rand("state", saved), then rand("seed", oldSeed) for a caller on the old
 * generators, which turns them on again; elsewhere rng(saved). */
static void putBack(const Seeding *g, mxArray *saved) {
  mxArray *in[2] = {g->word, saved};
  if (!g->octave) {
    (void)mexCallMATLAB(0, NULL, 1, &in[1], "rng");
    return;
  }
  (void)mexCallMATLAB(0, NULL, 2, in, "rand");
  if (g->oldSeed == NULL) return;
  in[0] = mxCreateString("seed");
  in[1] = g->oldSeed;
  (void)mexCallMATLAB(0, NULL, 2, in, "rand");
  mxDestroyArray(in[0]);
}

/* Ends the call for a guard that fails its checks: destroys both guards
 * (either may act on the generator) and puts the saved state back itself
 * first. */
static void refuseGuard(Seeding *g, mxArray *probe, mxArray *saved) {
  mxDestroyArray(probe);
  mxDestroyArray(g->guard);
  g->guard = NULL;
  putBack(g, saved);
  refuse(g, "badRngGuard",
         "The function tickgen_rng_guard must return an onCleanup object that puts the saved generator state back.");
}

/* One number from the host's rand, checked as every batch of a run is. */
static double drawOne(PollClock *clock) {
  UniformBatch b = {};
  b.clock = clock;
  openBatch(&b);
  fetchUniforms(&b, 1);
  const double u = b.U[0];
  closeBatch(&b);
  return u;
}

/* Whether a and b are the same number bit for bit: a rand of the user's
 * own may return NaN, which the run's checks refuse in their turn. */
static bool sameBits(double a, double b) {
  uint64_t x, y;
  memcpy(&x, &a, sizeof x);
  memcpy(&y, &b, sizeof y);
  return x == y;
}

/* Whether the saved state and the host's rand("state") now are the same
 * numeric array, element for element (Octave's state: a uint32 column). */
static bool sameState(const mxArray *saved, const mxArray *now) {
  if (now == NULL || !mxIsNumeric(saved) || mxGetClassID(now) != mxGetClassID(saved) || mxIsComplex(now) ||
      mxGetNumberOfElements(now) != mxGetNumberOfElements(saved))
    return false;
  const size_t bytes = mxGetNumberOfElements(saved) * mxGetElementSize(saved);
  return bytes == 0 || memcmp(mxGetData(now), mxGetData(saved), bytes) == 0;
}

/* In Octave, whether the caller's rand is on the old generators
 * (rand("seed", x)), which share one switch with randn and rande: one
 * number is drawn, the Twister put at the saved state and one more drawn;
 * the same number twice means the Twister.  Either way the caller's
 * generators are put back as they were, and for the old ones their state,
 * rand("seed"), is kept in g->oldSeed. */
static void findOldGenerators(Seeding *g, mxArray *saved, PollClock *clock) {
  mxArray *word = mxCreateString("seed");
  g->oldSeed = callHost("rand", 1, &word);
  mxDestroyArray(word);
  const double u = drawOne(clock);
  mxArray *in[2] = {g->word, saved};
  (void)mexCallMATLAB(0, NULL, 2, in, "rand");
  const bool old = !sameBits(drawOne(clock), u);
  if (!old) {
    mxDestroyArray(g->oldSeed);
    g->oldSeed = NULL;
  }
  putBack(g, saved);
}

/* The guard is checked by a second one of the same state, the probe: in
 * Octave, after the first seed, rand("state") must be the saved state
 * again once the probe is destroyed; elsewhere, after one number is drawn,
 * the next must be that number again. */
void openSeeding(Seeding *g, const char *function, const char *what, double first, PollClock *clock) {
  g->function = function;
  g->what = what;
  g->octave = hostExists("OCTAVE_VERSION", "builtin") == 5.0;
  if (hostExists("tickgen_rng_guard", "file") == 0.0) {
    char message[TEXT_CHARS];
    snprintf(message, sizeof message, "Seeded %s need the function tickgen_rng_guard on the path, beside %s.", what,
             function);
    refuse(g, "noRngGuard", message);
  }
  g->word = g->octave ? mxCreateString("state") : NULL;
  g->seed = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxArray *saved = g->octave ? callHost("rand", 1, &g->word) : callHost("rng", 0, NULL);
  if (saved == NULL)
    refuse(g, "badRngResult",
           "The host functions rng and tickgen_rng_guard must return the generator state and its guard.");
  g->guard = callHost("tickgen_rng_guard", 1, &saved);
  mxArray *probe = callHost("tickgen_rng_guard", 1, &saved);
  if (g->guard == NULL || probe == NULL || !mxIsClass(g->guard, "onCleanup") || !mxIsClass(probe, "onCleanup"))
    refuseGuard(g, probe, saved);
  bool restored;
  if (g->octave) {
    findOldGenerators(g, saved, clock);
    seedNext(g, first);
    mxDestroyArray(probe); /* puts the saved state back */
    mxArray *now = callHost("rand", 1, &g->word);
    restored = sameState(saved, now);
    mxDestroyArray(now);
  } else {
    const double u = drawOne(clock);
    mxDestroyArray(probe);
    restored = sameBits(drawOne(clock), u);
  }
  if (!restored) refuseGuard(g, NULL, saved);
  if (g->oldSeed != NULL) { /* a guard that also turns the old generators on again */
    mxArray *in[2] = {saved, g->oldSeed};
    mxArray *guard = callHost("tickgen_rng_guard", 2, in);
    if (guard == NULL || !mxIsClass(guard, "onCleanup")) refuseGuard(g, guard, saved);
    mxDestroyArray(g->guard);
    g->guard = guard;
  }
  mxDestroyArray(saved);
}

void seedNext(Seeding *g, double seed) {
  realData(g->seed)[0] = seed;
  mxArray *in[2] = {g->word, g->seed};
  if (g->octave)
    (void)mexCallMATLAB(0, NULL, 2, in, "rand");
  else
    (void)mexCallMATLAB(0, NULL, 1, &in[1], "rng");
}

void closeSeeding(Seeding *g) {
  mxDestroyArray(g->seed);
  mxDestroyArray(g->word);
  mxDestroyArray(g->guard);
  mxDestroyArray(g->oldSeed);
  g->seed = g->word = g->guard = g->oldSeed = NULL;
}

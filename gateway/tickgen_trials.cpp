/* tickgen_trials: K trials of tickgen in one call, as a host extension module.
 *
 * Build: build_tickgen compiles this file, like tickgen.cpp, with the other
 * .cpp files of gateway/ that define no entry point and every .cpp file of
 * generation/.
 *
 * Call:
 *   C = tickgen_trials(K, rate, T)             K trials of tickgen(rate, T)
 *   C = tickgen_trials(K, rate, dt)            K trials of tickgen(rate, dt)
 *   C = tickgen_trials(K, rate, dt, name)      K trials of tickgen(rate, dt, name)
 *   C = tickgen_trials(..., 'Seeds', s)        trial k after rng(s(k))
 *   [t, k] = tickgen_trials(...)               all events as two columns
 * A rate matrix of at least 2 rows and 2 columns holds one rate per trial,
 * column k for trial k.  C is a Kx1 cell, C{k} what the k-th tickgen call
 * returns; t holds the times of all trials, trial after trial, and k the
 * trial number of each.
 *
 * Without seeds the trials take their numbers from "rand" in the order K
 * successive tickgen calls would, through one pool of numbers fetched
 * ahead (generation/pool.h); the trials are planned and run by
 * generation/ensemble.h.  With seeds, each trial seeds the host's
 * generator through "rng" and draws its own batches; the caller's
 * generator state is saved first and put back by a guard object from
 * "tickgen_rng_guard", which the host destroys when the call ends, by an
 * error or not. */
#include <ctype.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "arguments.h"
#include "ensemble.h"
#include "methods.h"
#include "mex.h"
#include "pool.h"
#include "request.h"
#include "results.h"
#include "store.h"
#include "uniforms.h"

enum { IN_TRIALS = 0, IN_TICKGEN };       /* K, then tickgen's own arguments */
enum { OUT_CELLS = 0 };                   /* result slot of the one-output form */
enum { OUT_TIMES = 0, OUT_TRIAL_OF = 1 }; /* result slots of the two-output form */

/* 2^31: K is a 32-bit count, so no sum of per-trial counts leaves 64 bits. */
static const double TRIAL_BOUND = 2147483648.0;
/* 2^32: the seeds the host's rng takes. */
static const double SEED_BOUND = 4294967296.0;

static int32_t readTrialCount(const mxArray *a) {
  const double K = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(K >= 0.0 && K < TRIAL_BOUND) || K != floor(K))
    mexErrMsgIdAndTxt("tickgen_trials:badTrialCount",
                      "The number of trials must be an integer scalar from 0 to 2^31 - 1.");
  return (int32_t)K;
}

/* Whether a is the option name 'Seeds', in any case. */
static bool isSeedsOption(const mxArray *a) {
  static const char name[] = "seeds";
  char text[sizeof name];
  if (!mxIsChar(a) || mxGetNumberOfElements(a) != sizeof name - 1 ||
      mxGetString(a, text, (mwSize)sizeof text) != 0)
    return false;
  for (size_t i = 0; i + 1 < sizeof name; i++)
    if (tolower((unsigned char)text[i]) != name[i]) return false;
  return true;
}

/* K whole numbers from 0 to 2^32 - 1, in any shape. */
static const double *readSeeds(const mxArray *a, int32_t K) {
  bool ok = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == (size_t)K;
  const double *s = ok ? mxGetPr(a) : NULL;
  for (int32_t k = 0; ok && k < K; k++) ok = s[k] >= 0.0 && s[k] < SEED_BOUND && s[k] == floor(s[k]);
  if (!ok)
    mexErrMsgIdAndTxt("tickgen_trials:badSeeds",
                      "The seeds must be one integer from 0 to 2^32 - 1 for each trial.");
  return s;
}

/* A rate of at least 2 rows and 2 columns: one rate per trial. */
static bool isRateMatrix(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetM(a) >= 2 && mxGetN(a) >= 2;
}

/* Saves the caller's generator state and returns the guard that puts it
 * back when the host destroys it: at the end of the call, by an error or
 * not, or when the call destroys it itself. */
static mxArray *guardGenerator(void) {
  mxArray *saved[1] = {NULL};
  mxArray *guard[1] = {NULL};
  if (mexCallMATLAB(1, saved, 0, NULL, "rng") == 0 && saved[0] != NULL)
    (void)mexCallMATLAB(1, guard, 1, saved, "tickgen_rng_guard");
  if (guard[0] == NULL)
    mexErrMsgIdAndTxt(
        "tickgen_trials:badRngResult",
        "The host functions rng and tickgen_rng_guard must return the generator state and its guard.");
  mxDestroyArray(saved[0]);
  return guard[0];
}

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  Ensemble e = {};
  e.columns = 1;

  /* ---- Check the arguments: this entry's own, then tickgen's ----------- */
  if (nlhs > 2) mexErrMsgIdAndTxt("tickgen_trials:outputCount", "Requires at most two output arguments.");
  if (nrhs < 3) mexErrMsgIdAndTxt("tickgen_trials:argumentCount", "Requires at least three input arguments.");
  e.K = readTrialCount(prhs[IN_TRIALS]);
  int nargs = nrhs - IN_TICKGEN;
  if (nrhs >= 5 && isSeedsOption(prhs[nrhs - 2])) {
    e.seeds = readSeeds(prhs[nrhs - 1], e.K);
    nargs -= 2;
  }
  if (isRateMatrix(prhs[IN_TICKGEN])) {
    if (mxGetN(prhs[IN_TICKGEN]) != (size_t)e.K)
      mexErrMsgIdAndTxt("tickgen_trials:rateColumns", "The rate matrix must have one column per trial.");
    e.columns = (size_t)e.K;
  }
  readRequest(&e.req, nargs, prhs + IN_TICKGEN, e.columns);
  planTrials(&e);

  /* ---- Run the trials --------------------------------------------------- */
  const bool flat = nlhs == 2;
  mxArray *cells = NULL;
  FlatResult events = {};
  if (flat)
    openFlat(&events, e.expected);
  else
    cells = mxCreateCellMatrix((mwSize)e.K, 1);
  mxArray *guard = NULL;
  mxArray *seed = NULL;
  if (e.seeds != NULL && e.K > 0 && !drawsNothing(&e.req)) {
    guard = guardGenerator();
    seed = mxCreateDoubleMatrix(1, 1, mxREAL);
  }

  /* Without seeds the pool may fetch the numbers of many trials at once;
   * with them, each trial's requests are its own, after its seed.  One
   * countdown serves every trial, so that an ensemble of short trials polls
   * the host as one long run would; a trial counts as one unit at least. */
  PollClock clock = {};
  startClock(&clock);
  UniformPool pool = {};
  openPool(&pool, (e.seeds == NULL) ? e.firstBatches : 0, &clock);
  EventStore store = {}; /* one block, kept from trial to trial */
  UniformBatch batch = {};
  batch.pool = &pool;
  batch.clock = &clock;
  for (int32_t k = 0; k < e.K; k++) {
    countWork(&clock, 1);
    if (seed != NULL) { /* only when the trials draw */
      mxGetPr(seed)[0] = e.seeds[k];
      (void)mexCallMATLAB(0, NULL, 1, &seed, "rng");
    }
    runTrial(&e, k, &pool, &store, &batch);
    if (flat) {
      appendFlat(&events, &store, (double)k + 1.0);
    } else {
      mxArray *train = NULL;
      copyResult(&store, &train);
      mxSetCell(cells, (mwIndex)k, train);
    }
  }
  closePool(&pool);
  mxFree(store.times);
  mxFree(e.plans);
  mxDestroyArray(seed);
  mxDestroyArray(guard); /* puts the caller's generator state back */

  if (flat)
    handOverFlat(&events, &plhs[OUT_TIMES], &plhs[OUT_TRIAL_OF]);
  else
    plhs[OUT_CELLS] = cells;
}

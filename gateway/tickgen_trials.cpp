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
 *   C = tickgen_trials(K, r, T, 'PerTrial', true)  trial k is tickgen(r(k), T)
 *   C = tickgen_trials(..., 'Seeds', s)        trial k after rng(s(k))
 *   C = tickgen_trials(K, rate, T, 'CV', 0.5)  K trials of tickgen_renewal(rate, T, 'CV', 0.5)
 *   [t, k] = tickgen_trials(...)               all events as two columns
 * A rate matrix of at least 2 rows and 2 columns holds one rate per trial,
 * column k for trial k.  The options ('Seeds', 'PerTrial', and those of
 * tickgen_renewal: 'Interval', 'CV', 'DeadTime', 'Start') follow
 * tickgen's arguments, read by the option reader (options.cpp).  C is a Kx1 cell, C{k} what the k-th tickgen call
 * returns; t holds the times of all trials, trial after trial, and k the
 * trial number of each.
 *
 * Without seeds the trials take their numbers from "rand" in the order K
 * successive tickgen calls would, through one pool of numbers fetched
 * ahead (generation/pool.h); the trials are planned and run by
 * generation/ensemble.h.  With seeds, each trial seeds the host's
 * generator (in Octave rand("state", s), elsewhere rng(s)) and draws its
 * own batches; the caller's generator state is saved first and put back
 * by a guard object from "tickgen_rng_guard", checked before any trial,
 * which the host destroys when the call ends, by an error or not. */
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "arguments.h"
#include "ensemble.h"
#include "hostdata.h"
#include "methods.h"
#include "mex.h"
#include "options.h"
#include "pool.h"
#include "renewal.h"
#include "renewal_arguments.h"
#include "request.h"
#include "results.h"
#include "store.h"
#include "uniforms.h"

enum { IN_TRIALS = 0, IN_TICKGEN };       /* K, then tickgen's own arguments */
enum { OUT_CELLS = 0 };                   /* result slot of the one-output form */
enum { OUT_TIMES = 0, OUT_TRIAL_OF = 1 }; /* result slots of the two-output form */

/* 2^31: K is a 32-bit count, so no sum of per-trial counts leaves 64 bits. */
static const double TRIAL_BOUND = 2147483648.0;
/* Events from which a trial's train is the store's own block, not a copy
 * (512 KiB of times). */
enum { HAND_OVER_EVENTS = 1 << 16 };
/* 2^32: the seeds the host's rng takes. */
static const double SEED_BOUND = 4294967296.0;

/* Whether a is one real number of any numeric class (logical and char
 * are not numbers here). */
static bool isRealNumericScalar(const mxArray *a) {
  return mxIsNumeric(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

static int32_t readTrialCount(const mxArray *a) {
  const double K = isRealNumericScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(K >= 0.0 && K < TRIAL_BOUND) || K != floor(K))
    mexErrMsgIdAndTxt("tickgen_trials:badTrialCount",
                      "The number of trials must be an integer scalar from 0 to 2^31 - 1.");
  return (int32_t)K;
}

/* Element k of a real numeric array, as a double. */
static double numberAt(const mxArray *a, size_t k) {
  const void *p = mxGetData(a);
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return ((const double *)p)[k];
    case mxSINGLE_CLASS: return (double)((const float *)p)[k];
    case mxINT8_CLASS: return (double)((const int8_t *)p)[k];
    case mxUINT8_CLASS: return (double)((const uint8_t *)p)[k];
    case mxINT16_CLASS: return (double)((const int16_t *)p)[k];
    case mxUINT16_CLASS: return (double)((const uint16_t *)p)[k];
    case mxINT32_CLASS: return (double)((const int32_t *)p)[k];
    case mxUINT32_CLASS: return (double)((const uint32_t *)p)[k];
    case mxINT64_CLASS: return (double)((const int64_t *)p)[k];
    case mxUINT64_CLASS: return (double)((const uint64_t *)p)[k];
    default: return -1.0;
  }
}

/* K whole numbers from 0 to 2^32 - 1 of any real numeric class, in any
 * shape, as doubles: the argument's own data for a double array, else a
 * host block (*copy, which the caller frees). */
static const double *readSeeds(const mxArray *a, int32_t K, double **copy) {
  *copy = NULL;
  bool ok = mxIsNumeric(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == (size_t)K;
  for (int32_t k = 0; ok && k < K; k++) {
    const double s = numberAt(a, (size_t)k);
    ok = s >= 0.0 && s < SEED_BOUND && s == floor(s);
  }
  if (!ok)
    mexErrMsgIdAndTxt("tickgen_trials:badSeeds",
                      "The seeds must be one integer from 0 to 2^32 - 1 for each trial.");
  if (mxIsDouble(a)) return realData(a);
  *copy = (double *)mxMalloc(((size_t)K + 1) * sizeof(double));
  for (int32_t k = 0; k < K; k++) (*copy)[k] = numberAt(a, (size_t)k);
  return *copy;
}

/* The value of 'PerTrial': one logical, or one real number 1 (true) or 0
 * (false); any other number is more likely a rate put in the wrong place
 * than a truth value. */
static bool readPerTrial(const mxArray *a) {
  if ((!mxIsNumeric(a) && !mxIsLogical(a)) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1 ||
      !(mxGetScalar(a) == 0.0 || mxGetScalar(a) == 1.0))
    mexErrMsgIdAndTxt("tickgen_trials:badPerTrial", "The value of the option 'PerTrial' must be true or false.");
  return mxGetScalar(a) != 0.0;
}

/* The options, after tickgen's arguments: this entry's own, then those of
 * tickgen_renewal, which make every trial a tickgen_renewal call; their
 * values sit in the order readRenewalValues takes them. */
enum {
  OPT_SEEDS = 0,
  OPT_PER_TRIAL,
  OPT_RENEWAL,
  OPT_COUNT = OPT_RENEWAL + RENEWAL_OPTION_COUNT
};
static const OptionName OPTION_NAMES[] = {{"Seeds", OPT_SEEDS},
                                          {"PerTrial", OPT_PER_TRIAL},
                                          {"Interval", OPT_RENEWAL + RENEWAL_INTERVAL},
                                          {"CV", OPT_RENEWAL + RENEWAL_CV},
                                          {"DeadTime", OPT_RENEWAL + RENEWAL_DEAD_TIME},
                                          {"Start", OPT_RENEWAL + RENEWAL_START}};
static const char *const METHOD_NAMES[] = {"approx", "transform", "integ&fire"};
static const OptionTable OPTIONS = {"tickgen_trials", "tickgen's arguments", OPTION_NAMES, 6, METHOD_NAMES, 3};

/* Where the options begin among tickgen's arguments args[0..nargs): at the
 * first text after the rate that names or comes near an option (in the
 * places of T and of the method, where other text is tickgen's to check),
 * or at any text after the method.  nargs when there is none. */
static int optionStart(int nargs, const mxArray *args[]) {
  for (int p = 1; p < nargs; p++) {
    const mxArray *a = args[p];
    if (!mxIsChar(a) && !mxIsClass(a, "string")) continue;
    if (p >= 3 || nearOption(&OPTIONS, a)) return p;
  }
  return nargs;
}

/* A rate of at least 2 rows and 2 columns: one rate per trial. */
static bool isRateMatrix(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetM(a) >= 2 && mxGetN(a) >= 2;
}

/* With 'PerTrial': the K numbers of a real double vector as a 1xK row, one
 * constant rate per trial (a new array, or NULL when the argument is that
 * row already or is no double array, which tickgen's checks then refuse). */
static mxArray *perTrialRates(const mxArray *a, int32_t K) {
  if (mxGetNumberOfElements(a) != (size_t)K || (mxGetM(a) != 1 && mxGetN(a) != 1))
    mexErrMsgIdAndTxt("tickgen_trials:perTrialRates",
                      "With 'PerTrial', the rate must be a vector of one rate for each trial.");
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetM(a) == 1) return NULL;
  mxArray *row = mxCreateDoubleMatrix(1, (mwSize)K, mxREAL);
  if (K > 0) memcpy(realData(row), realData(a), (size_t)K * sizeof(double)); /* an empty array may have no data */
  return row;
}

/* How the trials seed the host's generator, and what puts the caller's
 * state back.  Held by the entry function for the call. */
struct Seeding {
  bool octave;     /* Octave: rand("state", s) seeds rand alone, as rng(s) seeds it; else rng(s) */
  mxArray *word;   /* Octave: the char array "state"; NULL otherwise */
  mxArray *seed;   /* 1x1 double: the next trial's seed */
  mxArray *guard;  /* from tickgen_rng_guard: puts the caller's state back when destroyed */
  mxArray *oldSeed; /* Octave: rand("seed"), the old generators' state, when the caller is on them; else NULL */
};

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

/* Ends the call for a guard that fails its checks: destroys both guards
 * (either may act on the generator) and puts the saved state back itself
 * first. */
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

static void refuseGuard(Seeding *g, mxArray *probe, mxArray *saved) {
  mxDestroyArray(probe);
  mxDestroyArray(g->guard);
  g->guard = NULL;
  putBack(g, saved);
  mexErrMsgIdAndTxt("tickgen_trials:badRngGuard",
                    "The function tickgen_rng_guard must return an onCleanup object that puts the saved "
                    "generator state back.");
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
 * own may return NaN, which the trial's checks refuse in their turn. */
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

static void seedTrial(Seeding *g, double seed);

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

/* Saves the caller's generator state and holds the guard that puts it
 * back when the host destroys it: at the end of the call, by an error or
 * not, or when the call destroys it itself.  In Octave, where rng(s) is
 * rand("state", s) and randn("state", s) in an m-file, the trials seed
 * rand alone through the builtin, and only rand's state is saved; in any
 * other host through rng.  Before any trial runs, the guard is checked:
 * tickgen_rng_guard must be there and return an onCleanup object, and a
 * second guard of the same state, destroyed once the generator has moved
 * on, must put that state back: in Octave, after the first trial's seed,
 * rand("state") is the saved state again; elsewhere, after one number is
 * drawn, the next is that number again.  `first` is the first trial's seed;
 * the numbers drawn count on `clock`. */
static void openSeeding(Seeding *g, double first, PollClock *clock) {
  g->octave = hostExists("OCTAVE_VERSION", "builtin") == 5.0;
  if (hostExists("tickgen_rng_guard", "file") == 0.0)
    mexErrMsgIdAndTxt("tickgen_trials:noRngGuard",
                      "Seeded trials need the function tickgen_rng_guard on the path, beside tickgen_trials.");
  g->word = g->octave ? mxCreateString("state") : NULL;
  g->seed = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxArray *saved = g->octave ? callHost("rand", 1, &g->word) : callHost("rng", 0, NULL);
  if (saved == NULL)
    mexErrMsgIdAndTxt(
        "tickgen_trials:badRngResult",
        "The host functions rng and tickgen_rng_guard must return the generator state and its guard.");
  g->guard = callHost("tickgen_rng_guard", 1, &saved);
  mxArray *probe = callHost("tickgen_rng_guard", 1, &saved);
  if (g->guard == NULL || probe == NULL || !mxIsClass(g->guard, "onCleanup") || !mxIsClass(probe, "onCleanup"))
    refuseGuard(g, probe, saved);
  bool restored;
  if (g->octave) {
    findOldGenerators(g, saved, clock);
    seedTrial(g, first);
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

/* Seeds the host's generator for the next trial. */
static void seedTrial(Seeding *g, double seed) {
  realData(g->seed)[0] = seed;
  mxArray *in[2] = {g->word, g->seed};
  if (g->octave)
    (void)mexCallMATLAB(0, NULL, 2, in, "rand");
  else
    (void)mexCallMATLAB(0, NULL, 1, &in[1], "rng");
}

/* Releases the seeding's arrays; destroying the guard puts the caller's
 * state back. */
static void closeSeeding(Seeding *g) {
  mxDestroyArray(g->seed);
  mxDestroyArray(g->word);
  mxDestroyArray(g->guard);
  mxDestroyArray(g->oldSeed);
  g->seed = g->word = g->guard = g->oldSeed = NULL;
}

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  Ensemble e = {};
  e.columns = 1;

  /* ---- Check the arguments: this entry's own, then tickgen's ----------- */
  if (nlhs > 2) mexErrMsgIdAndTxt("tickgen_trials:outputCount", "Requires at most two output arguments.");
  if (nrhs < 3) mexErrMsgIdAndTxt("tickgen_trials:argumentCount", "Requires at least three input arguments.");
  e.K = readTrialCount(prhs[IN_TRIALS]);
  const mxArray **tickgenArgs = prhs + IN_TICKGEN;
  int nargs = nrhs - IN_TICKGEN;
  const int first = optionStart(nargs, tickgenArgs);
  if (first < 2 && first < nargs) refuseMisplacedOption(&OPTIONS, tickgenArgs[first]);
  const mxArray *options[OPT_COUNT] = {};
  readOptions(&OPTIONS, nargs - first, tickgenArgs + first, IN_TICKGEN + first + 1, options);
  nargs = first;
  double *seedCopy = NULL; /* the seeds as doubles when given in another class */
  if (options[OPT_SEEDS] != NULL) e.seeds = readSeeds(options[OPT_SEEDS], e.K, &seedCopy);
  const bool perTrial = options[OPT_PER_TRIAL] != NULL && readPerTrial(options[OPT_PER_TRIAL]);
  const mxArray *rate = tickgenArgs[0];
  refuseArrayRate(rate);
  mxArray *rateRow = NULL; /* with 'PerTrial': a column of rates as a row */
  if (perTrial) {
    rateRow = perTrialRates(rate, e.K);
    if (rateRow != NULL) rate = rateRow;
    if (e.K >= 2) e.columns = (size_t)e.K; /* trial k reads the rate at k: a matrix of one row */
  } else if (isRateMatrix(rate)) {
    if (mxGetN(rate) != (size_t)e.K)
      mexErrMsgIdAndTxt("tickgen_trials:rateColumns", "The rate matrix must have one column per trial.");
    e.columns = (size_t)e.K;
  }
  const mxArray *request[3] = {rate, (nargs > 1) ? tickgenArgs[1] : NULL, (nargs > 2) ? tickgenArgs[2] : NULL};
  readRequest(&e.req, nargs, request, e.columns);
  /* With renewal options every trial is a tickgen_renewal call, whose
   * sampled rate is rescaled: a method may only be 'transform'. */
  RenewalProcess process = {};
  if (anyRenewalValue(options + OPT_RENEWAL)) {
    if (e.req.method != Homogeneous && e.req.method != Transform && nargs > 2)
      mexErrMsgIdAndTxt("tickgen_trials:renewalMethod",
                        "With renewal options a sampled rate is rescaled: the method must be 'transform'.");
    readRenewalValues(&process, options + OPT_RENEWAL);
    checkDeadTime(&e.req, &process, e.columns);
    renewalMethod(&e.req, &process);
  }
  /* One sample per trial and no method is a sampled rate that may have
   * been meant as one constant rate per trial. */
  if (options[OPT_PER_TRIAL] == NULL && e.columns == 1 && e.K >= 2 && e.req.N == e.K && nargs == 2)
    mexWarnMsgIdAndTxt("tickgen_trials:ambiguousRate",
                       "The rate holds one sample per trial and is read as one rate sampled every dt for "
                       "every trial; give 'PerTrial', true for one constant rate per trial, or name the "
                       "method.");
  planTrials(&e);

  /* ---- Run the trials --------------------------------------------------- */
  const bool flat = nlhs == 2;
  mxArray *cells = NULL;
  FlatResult events = {};
  if (flat)
    openFlat(&events, e.expected);
  else
    cells = mxCreateCellMatrix((mwSize)e.K, 1);
  Seeding seeding = {};
  const bool seeded = e.seeds != NULL && e.K > 0 && !drawsNothing(&e.req);
  PollClock clock = {};
  startClock(&clock);
  if (seeded) openSeeding(&seeding, e.seeds[0], &clock);

  /* Without seeds the pool may fetch the numbers of many trials at once;
   * with them, each trial's requests are its own, after its seed.  One
   * countdown serves every trial, so that an ensemble of short trials polls
   * the host as one long run would; a trial counts as one unit at least. */
  UniformPool pool = {};
  openPool(&pool, (e.seeds == NULL) ? e.firstBatches : 0, &clock);
  EventStore store = {}; /* one block, kept from trial to trial */
  UniformBatch batch = {};
  batch.pool = &pool;
  batch.clock = &clock;
  for (int32_t k = 0; k < e.K; k++) {
    countWork(&clock, 1);
    if (seeded) seedTrial(&seeding, e.seeds[k]); /* only when the trials draw */
    runTrial(&e, k, &pool, &store, &batch);
    if (flat) {
      appendFlat(&events, &store, (double)k + 1.0);
    } else {
      /* A large trial hands over the store's block itself, shrunk, as its
       * tickgen call would, and the next trial starts with a fresh block:
       * a copy would need the trial's memory twice.  A small one is
       * copied, which costs less than a new block for every trial. */
      mxArray *train = NULL;
      if (store.Nout >= HAND_OVER_EVENTS) {
        handOverResult(&store, &batch, &train);
        store.times = NULL;
        store.slots = 0;
      } else {
        copyResult(&store, &train);
      }
      mxSetCell(cells, (mwIndex)k, train);
    }
  }
  closePool(&pool);
  mxFree(store.times);
  mxFree(e.plans);
  mxFree(seedCopy);
  mxDestroyArray(rateRow);
  if (seeded) closeSeeding(&seeding); /* puts the caller's generator state back */

  if (flat)
    handOverFlat(&events, &plhs[OUT_TIMES], &plhs[OUT_TRIAL_OF]);
  else
    plhs[OUT_CELLS] = cells;
}

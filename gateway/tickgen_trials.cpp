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
 * which the host destroys when the call ends, by an error or not
 * (gateway/seeding.h). */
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
#include "seeding.h"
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
  if (seeded) openSeeding(&seeding, "tickgen_trials", "trials", e.seeds[0], &clock);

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
    if (seeded) seedNext(&seeding, e.seeds[k]); /* only when the trials draw */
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

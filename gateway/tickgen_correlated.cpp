/* tickgen_correlated: N spike trains that share events, as a host
 * extension module.
 *
 * Build: build_tickgen compiles this file, like tickgen.cpp, with the other
 * .cpp files of gateway/ that define no entry point and every .cpp file of
 * generation/.
 *
 * Call:
 *   C = tickgen_correlated(N, rate, T, 'Model', 'mip', 'Correlation', c)
 *   C = tickgen_correlated(N, rate, dt, 'Model', 'sip', 'Correlation', c)
 *   C = tickgen_correlated(N, rate, T, 'Model', 'cpp', 'Amplitude', a)
 *   ... 'Jitter', s             every copy of a shared event moved on [-s, s]
 *   ... 'Seeds', s              rng(s) first; the caller's state put back
 *   [t, k] = tickgen_correlated(...)   all events as two columns
 * A scalar rate holds on (0, T); samples every dt are read as tickgen's
 * "transform".  A rate matrix of at least 2 rows and 2 columns holds one
 * rate per train (mip and sip).  C is an Nx1 cell of sorted rows (or 0x0);
 * t holds the times of all trains, train after train, and k the train of
 * each.  The models are in generation/correlated.h.
 *
 * The gateway checks the arguments in a fixed order, then plans every
 * run before the first number is drawn, seeds the host's generator if
 * asked (as tickgen_trials seeds a trial: in Octave rand("state", s)
 * alone, elsewhere rng(s), through a guard, checked first, that puts the
 * caller's state back however the call ends; gateway/seeding.h), makes
 * the trains and hands them over. */
#include <ctype.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "arguments.h"
#include "correlated.h"
#include "hostdata.h"
#include "internal.h"
#include "methods.h"
#include "mex.h"
#include "options.h"
#include "request.h"
#include "results.h"
#include "seeding.h"
#include "uniforms.h"

enum { IN_TRAINS = 0, IN_RATE, IN_TIME, IN_OPTIONS }; /* argument slots; options are pairs from IN_OPTIONS */
enum { OUT_CELLS = 0 };                               /* result slot of the one-output form */
enum { OUT_TIMES = 0, OUT_TRAIN_OF = 1 };             /* result slots of the two-output form */

/* 2^31: the trains are counted in 32 bits. */
static const double TRAIN_BOUND = 2147483648.0;
/* 2^32: the seeds the host's rng takes. */
static const double SEED_BOUND = 4294967296.0;

/* The name-value options: the reader's table (options.h) and the slots of
 * their values. */
enum Option { OPT_MODEL = 0, OPT_CORRELATION, OPT_AMPLITUDE, OPT_JITTER, OPT_SEEDS, OPTION_COUNT };
static const OptionName OPTION_NAMES[OPTION_COUNT] = {
    {"Model", OPT_MODEL}, {"Correlation", OPT_CORRELATION}, {"Amplitude", OPT_AMPLITUDE},
    {"Jitter", OPT_JITTER}, {"Seeds", OPT_SEEDS}};
static const OptionTable OPTIONS = {"tickgen_correlated", "N, the rate and T or dt", OPTION_NAMES, OPTION_COUNT,
                                    NULL, 0};

/* The options as given, each value checked alone; the checks that join
 * them (a model's required option) come after. */
TICKGEN_INTERNAL_BEGIN
struct Options {
  const mxArray *value[OPTION_COUNT]; /* the value after each name, NULL when not given */
  const ModelEntry *model;            /* from 'Model', NULL when not given */
  double c;                           /* from 'Correlation' */
  double jitter;                      /* from 'Jitter', 0 when not given */
  double seed;                        /* from 'Seeds' */
};
TICKGEN_INTERNAL_END

/* One real number of any numeric class; false for anything else. */
static bool readScalar(const mxArray *a, double *x) {
  if (!mxIsNumeric(a) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1) return false;
  *x = mxGetScalar(a);
  return true;
}

static int32_t readTrainCount(const mxArray *a) {
  double N = 0.0;
  if (!readScalar(a, &N) || !(N >= 1.0 && N < TRAIN_BOUND) || N != floor(N))
    mexErrMsgIdAndTxt("tickgen_correlated:badTrainCount",
                      "The number of trains must be an integer scalar from 1 to 2^31 - 1.");
  return (int32_t)N;
}

/* A model of the table, named in any case, as a char row or a MATLAB
 * string. */
static const ModelEntry *readModel(const mxArray *a) {
  char name[OPTION_CHARS + 1];
  const ModelEntry *model = NULL;
  if (readOptionText(a, name)) {
    for (char *c = name; *c != '\0'; c++) *c = (char)tolower((unsigned char)*c);
    model = modelNamed(name);
  }
  if (model == NULL) mexErrMsgIdAndTxt("tickgen_correlated:badModel", "The model must be 'mip', 'sip' or 'cpp'.");
  return model;
}

/* Reads the pairs args[0..n), argument `position` on: the names by the
 * option reader, then each value as far as it can be checked alone, in
 * the table's order. */
static void readAllOptions(Options *o, int n, const mxArray *args[], int position) {
  for (int k = 0; k < OPTION_COUNT; k++) o->value[k] = NULL;
  readOptions(&OPTIONS, n, args, position, o->value);
  o->model = NULL;
  o->c = 0.0;
  o->jitter = 0.0;
  o->seed = 0.0;
  if (o->value[OPT_MODEL] != NULL) o->model = readModel(o->value[OPT_MODEL]);
  if (o->value[OPT_CORRELATION] != NULL && (!readScalar(o->value[OPT_CORRELATION], &o->c) || !(o->c >= 0.0 && o->c <= 1.0)))
    mexErrMsgIdAndTxt("tickgen_correlated:badCorrelation",
                      "The correlation must be a real number in (0, 1] for 'mip' and in [0, 1] for 'sip'.");
  if (o->value[OPT_JITTER] != NULL &&
      (!readScalar(o->value[OPT_JITTER], &o->jitter) || !(o->jitter >= 0.0) || !isfinite(o->jitter)))
    mexErrMsgIdAndTxt("tickgen_correlated:badJitter", "The jitter must be a finite real number of at least 0.");
  if (o->value[OPT_SEEDS] != NULL &&
      (!readScalar(o->value[OPT_SEEDS], &o->seed) || !(o->seed >= 0.0 && o->seed < SEED_BOUND) ||
       o->seed != floor(o->seed)))
    mexErrMsgIdAndTxt("tickgen_correlated:badSeeds", "The seed must be one integer from 0 to 2^32 - 1.");
}

/* N probabilities a(1..N), each finite and at least 0, summing to 1; sets
 * E[A]. */
static const double *readAmplitude(const mxArray *a, int32_t N, double *mean) {
  bool ok = mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetNumberOfElements(a) == (size_t)N &&
            (mxGetM(a) == 1 || mxGetN(a) == 1);
  const double *p = ok ? realData(a) : NULL;
  double sum = 0.0, first = 0.0;
  for (int32_t j = 0; ok && j < N; j++) {
    ok = isfinite(p[j]) && p[j] >= 0.0;
    sum += p[j];
    first += (double)(j + 1) * p[j];
  }
  if (!ok || !(fabs(sum - 1.0) <= AMPLITUDE_SLACK))
    mexErrMsgIdAndTxt("tickgen_correlated:badAmplitude",
                      "The amplitude distribution must be N doubles of at least 0 that sum to 1.");
  *mean = first / sum;
  return p;
}

/* A 1xn row whose data is the train's block (0x0, freeing it, when empty).
 * A block that cannot shrink to its events is kept whole. */
static mxArray *trainRow(Train *t) {
  if (t->count == 0) {
    mxFree(t->times);
    t->times = NULL;
    return emptyResult();
  }
  if (t->count < t->slots) {
    double *exact = (double *)mxRealloc(t->times, t->count * sizeof(double));
    if (exact != NULL) t->times = exact;
  }
  mxArray *row = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxFree(realData(row));
  mxSetN(row, (mwSize)t->count);
  setRealData(row, t->times);
  t->times = NULL;
  return row;
}

/* All trains' events as two columns, train after train; the trains'
 * blocks are released as they are copied. */
static void flatTrains(Train *trains, int32_t N, mxArray **times, mxArray **trainOf) {
  const size_t total = countEvents(trains, N);
  FlatResult f;
  f.times = (double *)mxMalloc((total > 0 ? total : 1) * sizeof(double));
  f.trials = (double *)mxMalloc((total > 0 ? total : 1) * sizeof(double));
  f.count = 0;
  f.slots = total;
  for (int32_t i = 0; i < N; i++) {
    Train *t = &trains[i];
    if (t->count > 0) memcpy(f.times + f.count, t->times, t->count * sizeof(double));
    for (size_t k = 0; k < t->count; k++) f.trials[f.count + k] = (double)i + 1.0;
    f.count += t->count;
    mxFree(t->times);
    t->times = NULL;
  }
  handOverFlat(&f, times, trainOf);
}

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  CorrelatedRequest req;
  Options o;

  /* ---- Check the arguments ---------------------------------------------- */
  if (nlhs > 2) mexErrMsgIdAndTxt("tickgen_correlated:outputCount", "Requires at most two output arguments.");
  if (nrhs < 3)
    mexErrMsgIdAndTxt("tickgen_correlated:argumentCount", "Requires at least three input arguments.");
  req.trains = readTrainCount(prhs[IN_TRAINS]);
  /* An option name in the place of the rate or of T: the options came
   * too early. */
  for (int k = IN_RATE; k < IN_OPTIONS; k++)
    if (nearOption(&OPTIONS, prhs[k])) refuseMisplacedOption(&OPTIONS, prhs[k]);
  readAllOptions(&o, nrhs - IN_OPTIONS, prhs + IN_OPTIONS, IN_OPTIONS + 1);
  if (o.model == NULL) mexErrMsgIdAndTxt("tickgen_correlated:noModel", "The option 'Model' must name the model.");
  req.model = o.model->model;
  const bool byCorrelation = o.model->parameter == BY_CORRELATION;
  if (o.value[byCorrelation ? OPT_AMPLITUDE : OPT_CORRELATION] != NULL)
    mexErrMsgIdAndTxt("tickgen_correlated:optionNotForModel",
                      "'Correlation' belongs to the models 'mip' and 'sip', 'Amplitude' to 'cpp'.");
  if (o.value[byCorrelation ? OPT_CORRELATION : OPT_AMPLITUDE] == NULL)
    mexErrMsgIdAndTxt("tickgen_correlated:missingParameter",
                      "The models 'mip' and 'sip' need 'Correlation', and 'cpp' needs 'Amplitude'.");
  req.c = o.c;
  if (byCorrelation && !o.model->zeroCorrelation && !(req.c > 0.0))
    mexErrMsgIdAndTxt("tickgen_correlated:badCorrelation",
                      "The correlation must be a real number in (0, 1] for 'mip' and in [0, 1] for 'sip'.");
  req.amplitude = NULL;
  req.meanAmplitude = 1.0;
  if (!byCorrelation) req.amplitude = readAmplitude(o.value[OPT_AMPLITUDE], req.trains, &req.meanAmplitude);
  req.jitter = o.jitter;

  req.columns = 1;
  refuseArrayRate(prhs[IN_RATE]); /* an N-d rate is no matrix of one column per train */
  if (isRateMatrix(prhs[IN_RATE])) {
    if (!o.model->ratePerTrain)
      mexErrMsgIdAndTxt("tickgen_correlated:ratePerTrain",
                        "Only the models 'mip' and 'sip' take one rate per train.");
    if (mxGetN(prhs[IN_RATE]) != (size_t)req.trains)
      mexErrMsgIdAndTxt("tickgen_correlated:rateColumns", "The rate matrix must have one column per train.");
    req.columns = (size_t)req.trains;
  }
  /* tickgen's checks of rate and T or dt, with its messages; samples are
   * always read as "transform". */
  readRequest(&req.rate, 2, prhs + IN_RATE, req.columns);
  if (req.rate.method == Approx) req.rate.method = Transform;

  /* ---- Make the trains -------------------------------------------------- */
  PollClock clock = {};
  startClock(&clock);
  CorrelatedRun run;
  Train *trains = NULL;
  if (!drawsNothing(&req.rate)) {
    planRuns(&run, &req, &clock);
    Seeding seeding = {};
    const bool seeded = o.value[OPT_SEEDS] != NULL;
    if (seeded) {
      openSeeding(&seeding, "tickgen_correlated", "ensembles", o.seed, &clock);
      seedNext(&seeding, o.seed);
    }
    runCorrelated(&run);
    closeRun(&run);
    if (seeded) closeSeeding(&seeding); /* puts the caller's generator state back */
    trains = run.trains;
  } else { /* no samples: every train empty, nothing drawn */
    trains = (Train *)mxCalloc((size_t)req.trains, sizeof(Train));
  }

  /* ---- Hand the trains over --------------------------------------------- */
  if (nlhs == 2) {
    flatTrains(trains, req.trains, &plhs[OUT_TIMES], &plhs[OUT_TRAIN_OF]);
  } else {
    mxArray *cells = mxCreateCellMatrix((mwSize)req.trains, 1);
    for (int32_t i = 0; i < req.trains; i++) mxSetCell(cells, (mwIndex)i, trainRow(&trains[i]));
    plhs[OUT_CELLS] = cells;
  }
  mxFree(trains);
}

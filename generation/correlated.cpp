/* Correlated ensembles: the plan of a call, the runs of tickgen's process
 * it makes, the trains' blocks and the jitter of their copies. */
#include "correlated.h"

#include <math.h>
#include <string.h>

#include "messages.h"

static double mipMother(const CorrelatedRequest *req, double r) { return r / req->c; }
static double sipShared(const CorrelatedRequest *req, double r) { return req->c * r; }
static double cppMother(const CorrelatedRequest *req, double r) {
  return ((double)req->trains * r) / req->meanAmplitude;
}

/* Columns: name, motherRate, simulate, model, parameter, join, then the
 * three flags zeroCorrelation, ratePerTrain, privateTrains. */
static const ModelEntry MODELS[] = {
    {"mip", mipMother, simulateMip, Mip, BY_CORRELATION, 1, false, true, false},
    {"sip", sipShared, simulateSip, Sip, BY_CORRELATION, -1, true, true, true},
    {"cpp", cppMother, simulateCpp, Cpp, BY_AMPLITUDE, 0, false, false, false},
};
enum { MODEL_COUNT = sizeof MODELS / sizeof MODELS[0] };

const ModelEntry *modelOf(CorrelatedModel m) {
  for (int i = 0; i < MODEL_COUNT; i++)
    if (MODELS[i].model == m) return &MODELS[i];
  return &MODELS[0]; /* not reached: every request carries a model of the table */
}

const ModelEntry *modelNamed(const char *name) {
  for (int i = 0; i < MODEL_COUNT; i++)
    if (strcmp(name, MODELS[i].name) == 0) return &MODELS[i];
  return NULL;
}

/* The positive part of a sample, as "transform" reads it. */
static double positive(double r) { return (r > 0.0) ? r : 0.0; }

/* Sample b of train i's rate. */
static double sampleOf(const CorrelatedRequest *req, size_t i, int32_t b) {
  return req->rate.rate[i * (size_t)req->rate.N + (size_t)b];
}

/* The mother's rate into run->scaled, by the model's motherRate: of the
 * constant rate (negative as given: it makes no event, as in tickgen), or
 * of each sample's positive part, for one rate per train of the largest
 * (mip: max_i rate_i / c) or the least (sip: c min_i rate_i) over the
 * trains. */
static void motherRate(CorrelatedRun *run) {
  const CorrelatedRequest *req = run->req;
  const ModelEntry *model = modelOf(req->model);
  const int32_t S = req->rate.N;
  const int sampled = closedEnd(req);
  for (int32_t b = 0; b < S; b++) {
    double r = sampled ? positive(req->rate.rate[b]) : req->rate.rate[b];
    for (size_t i = 1; i < req->columns; i++) {
      const double ri = positive(sampleOf(req, i, b));
      if ((model->join > 0) ? ri > r : ri < r) r = ri;
    }
    run->scaled[b] = model->motherRate(req, r);
    countWork(run->clock, (int32_t)req->columns);
  }
}

/* sip: train i's private rate into run->scaled + S: (1 - c) rate for a
 * shared rate; for one rate per train, rate_i minus the shared rate
 * c min_k rate_k, held in run->scaled. */
static void privateRate(CorrelatedRun *run, size_t i) {
  const CorrelatedRequest *req = run->req;
  const int32_t S = req->rate.N;
  double *priv = run->scaled + S;
  if (req->columns == 1) {
    const int sampled = closedEnd(req);
    const double share = 1.0 - req->c;
    for (int32_t b = 0; b < S; b++) priv[b] = share * (sampled ? positive(req->rate.rate[b]) : req->rate.rate[b]);
  } else {
    for (int32_t b = 0; b < S; b++) priv[b] = positive(sampleOf(req, i, b)) - run->scaled[b];
  }
  countWork(run->clock, S);
}

SimulationRequest privateRequest(CorrelatedRun *run, size_t i) {
  privateRate(run, i);
  SimulationRequest priv = run->req->rate;
  priv.rate = run->scaled + run->req->rate.N;
  return priv;
}

/* Expected events of train i: its mean positive rate over the window. */
static double expectedEvents(CorrelatedRun *run, size_t i) {
  const CorrelatedRequest *req = run->req;
  const double *r = req->rate.rate + i * (size_t)req->rate.N;
  if (!closedEnd(req)) return positive(r[0]) * req->rate.T;
  countWork(run->clock, req->rate.N);
  return meanPositiveRateDouble(r, req->rate.N) * req->rate.T;
}

/* A run's plan, its passes over the samples (one in single precision,
 * one in double) counted on the clock. */
static void planCounted(CorrelatedRun *run, StorePlan *plan, const SimulationRequest *req) {
  planStore(plan, req);
  countWork(run->clock, req->N);
  countWork(run->clock, req->N);
}

void planRuns(CorrelatedRun *run, const CorrelatedRequest *req, PollClock *clock) {
  const int32_t S = req->rate.N;
  const size_t N = (size_t)req->trains;
  run->req = req;
  run->clock = clock;
  run->trains = NULL;
  run->cdf = NULL;
  run->order = NULL;
  EventStore none = {};
  run->store = none; /* no block before the first run */
  UniformBatch empty = {};
  run->batch = empty;
  run->batch.clock = clock;
  run->stream = empty;
  run->stream.clock = clock;

  /* Every run's store is planned here, so that a run expecting too many
   * events ends the call before the first is made. */
  const ModelEntry *model = modelOf(req->model);
  run->scaled = (double *)mxMalloc((size_t)S * (model->privateTrains ? 2 : 1) * sizeof(double));
  motherRate(run);
  SimulationRequest mother = req->rate;
  mother.rate = run->scaled;
  planCounted(run, &run->mother, &mother);
  if (model->privateTrains) {
    for (size_t i = 0; i < ((req->columns == 1) ? 1 : N); i++) {
      const SimulationRequest priv = privateRequest(run, i);
      planCounted(run, &run->shared, &priv); /* kept for the runs when all trains share it */
    }
  }

  /* The copies of a mother event: mip and cpp keep them in the trains'
   * blocks, sized for the expected count and five standard deviations
   * more, so that they rarely grow; sip merges them with each private
   * train into a block of the exact size. */
  run->trains = (Train *)mxMalloc(N * sizeof(Train));
  const double common = (req->columns == 1 && !model->privateTrains) ? expectedEvents(run, 0) : 0.0;
  for (size_t i = 0; i < N; i++) {
    Train *t = &run->trains[i];
    t->times = NULL;
    t->count = 0;
    t->slots = 0;
    if (model->privateTrains) continue;
    const double e = (req->columns == 1) ? common : expectedEvents(run, i);
    t->slots = (size_t)(e + 5.0 * sqrt(e) + 100.0);
    t->times = (double *)mxMalloc(t->slots * sizeof(double));
  }
  if (model->parameter == BY_AMPLITUDE) {
    /* F(j) over the sum, so the last is exactly 1 and every draw finds
     * an amplitude. */
    run->cdf = (double *)mxMalloc(N * sizeof(double));
    double sum = 0.0;
    for (size_t j = 0; j < N; j++) sum += req->amplitude[j];
    double partial = 0.0;
    for (size_t j = 0; j < N; j++) {
      partial += req->amplitude[j];
      run->cdf[j] = partial / sum;
    }
    run->cdf[N - 1] = 1.0;
    run->order = (int32_t *)mxMalloc(2 * N * sizeof(int32_t));
    for (size_t j = 0; j < N; j++) run->order[j] = (int32_t)j;
  }

  openBatch(&run->stream);
  /* No run's numbers are fetched ahead of it: each run's requests are
   * those of its own tickgen call. */
  openPool(&run->runs, 0, clock);
}

void runProcess(CorrelatedRun *run, const SimulationRequest *req, const StorePlan *plan) {
  StorePlan own = {};
  if (plan == NULL) {
    planCounted(run, &own, req);
    plan = &own;
  }
  runPooled(req, plan, &run->runs, &run->store, &run->batch);
}

size_t roomFor(Train *t, size_t left) {
  const size_t free = t->slots - t->count;
  const size_t need = (left < (size_t)ROOM_LEAST) ? left : (size_t)ROOM_LEAST;
  if (free >= need) return free;
  const size_t limit = blockLimit() - t->count;
  if (need > limit) failWith(FAIL_OUT_OF_MEMORY);
  size_t more = t->count / 2 + (size_t)ROOM_LEAST;
  if (more > left) more = left;
  if (more > limit) more = limit;
  t->times = growBlock(t->times, t->count + more);
  t->slots = t->count + more;
  return more;
}

size_t countEvents(const Train *trains, int32_t N) {
  size_t total = 0;
  for (int32_t i = 0; i < N; i++) {
    if (trains[i].count > blockLimit() - total) failWith(FAIL_OUT_OF_MEMORY);
    total += trains[i].count;
  }
  return total;
}

void jitterTrain(CorrelatedRun *run, Train *t, int64_t *left) {
  const double s = run->req->jitter;
  const double T = run->req->rate.T;
  const int closed = closedEnd(run->req);
  double *x = t->times;
  size_t kept = 0;
  for (size_t k = 0; k < t->count; k++) {
    const double u = nextNumber(&run->stream, *left);
    *left -= 1;
    const double moved = x[k] + s * (2.0 * u - 1.0);
    x[kept] = moved; /* kept <= k: the slot is read already */
    kept += (moved > 0.0 && (moved < T || (closed && moved <= T))) ? 1u : 0u;
  }
  countWork(run->clock, (int32_t)((t->count < (size_t)POLL_PERIOD) ? t->count : (size_t)POLL_PERIOD));
  t->count = kept;
  sortTimes(t->times, t->count, run->clock);
}

void jitterTrains(CorrelatedRun *run) {
  if (!(run->req->jitter > 0.0)) return;
  int64_t left = 0;
  for (int32_t i = 0; i < run->req->trains; i++) left += (int64_t)run->trains[i].count;
  for (int32_t i = 0; i < run->req->trains; i++) jitterTrain(run, &run->trains[i], &left);
}

void runCorrelated(CorrelatedRun *run) {
  modelOf(run->req->model)->simulate(run);
  checkUndrawn(&run->stream);
}

void closeRun(CorrelatedRun *run) {
  mxFree(run->scaled);
  mxFree(run->cdf);
  mxFree(run->order);
  mxFree(run->store.times);
  closeBatch(&run->stream);
  closePool(&run->runs);
  run->scaled = NULL;
  run->cdf = NULL;
  run->order = NULL;
  run->store.times = NULL;
}

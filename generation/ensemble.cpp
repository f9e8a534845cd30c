/* The plan of an ensemble, and its trials run one after another. */
#include "ensemble.h"

#include "methods.h"
#include "mex.h"

SimulationRequest trialRequest(const Ensemble *e, int32_t k) {
  SimulationRequest req = e->req;
  if (e->columns > 1) req.rate += (size_t)k * (size_t)req.N;
  return req;
}

void planTrials(Ensemble *e) {
  e->plans = NULL;
  e->firstBatches = 0;
  e->expected = 0.0;
  // The fields are cleared before this return, so an empty ensemble still has totals of zero.
  if (drawsNothing(&e->req)) return; /* every trial is empty */
  e->plans = (StorePlan *)mxMalloc(e->columns * sizeof(StorePlan));
  // A single shared plan stands for all K trials: with K = 100, a first batch of 64 adds 6400.
  const double repeat = (e->columns == 1) ? (double)e->K : 1.0;
  for (size_t c = 0; c < e->columns; c++) {
    const SimulationRequest req = trialRequest(e, (int32_t)c);
    planStore(&e->plans[c], &req);
    e->expected += repeat * e->plans[c].expected;
    e->firstBatches += (int64_t)repeat * e->plans[c].first;
  }
}

void runTrial(const Ensemble *e, int32_t k, UniformPool *p, EventStore *s, UniformBatch *b) {
  const SimulationRequest req = trialRequest(e, k);
  // A NULL plan is passed on as it is: runPooled tests drawsNothing before it uses the plan.
  const StorePlan *plan = (e->plans == NULL) ? NULL : e->plans + ((e->columns > 1) ? (size_t)k : 0);
  runPooled(&req, plan, p, s, b);
}

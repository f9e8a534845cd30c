/* The method table, and the runs started from it. */
#include "methods.h"

#include <string.h>

#include "results.h"
#include "run.h"

/* One number for each slot of the first capacity: the rule of samplers
 * that take one number per event and keep the batch holding one for each
 * free slot (drawExponentials, run.h). */
static int32_t firstPerSlot(const SimulationRequest *req, const StorePlan *plan) {
  (void)req;
  return plan->NoutMax;
}

/* One number for each sample: the rule of a sampler that reads the batch
 * by sample index. */
static int32_t firstPerSample(const SimulationRequest *req, const StorePlan *plan) {
  (void)plan;
  return req->N;
}

/* Columns: method, name, kind, perSample, firstBatch, simulate.  Each
 * column has its own type but perSample, so a row out of order does not
 * compile.  "approx" stamps one event at most in each bin.  The renewal
 * rows have no name: tickgen_renewal selects them, and gives its Poisson
 * process tickgen's own rows. */
static const MethodEntry METHODS[] = {
    {Homogeneous, NULL, SCALAR_RATE, 0, firstPerSlot, simulateHomogeneous},
    {Approx, "approx", SAMPLED_RATE, 1, firstPerSample, simulateApprox},
    {Transform, "transform", SAMPLED_RATE, 0, firstPerSlot, simulateRescaled},
    {IntegFire, "integ&fire", SAMPLED_RATE, 0, firstPerSlot, simulateRescaled},
    {RenewalConstant, NULL, SCALAR_RATE, 0, firstPerSlot, simulateRenewal},
    {RenewalSampled, NULL, SAMPLED_RATE, 0, firstPerSlot, simulateRenewal},
};
enum { METHOD_COUNT = sizeof METHODS / sizeof METHODS[0] };

const MethodEntry *methodOf(Method m) {
  for (int i = 0; i < METHOD_COUNT; i++)
    if (METHODS[i].method == m) return &METHODS[i];
  return &METHODS[0]; /* not reached: every request carries a method of the table */
}

const MethodEntry *methodNamed(const char *name, RequestKind kind) {
  for (int i = 0; i < METHOD_COUNT; i++)
    if (METHODS[i].kind == kind && METHODS[i].name != NULL && strcmp(name, METHODS[i].name) == 0)
      return &METHODS[i];
  return NULL;
}

void planStore(StorePlan *plan, const SimulationRequest *req) {
  const MethodEntry *m = methodOf(req->method);
  planCapacity(plan, req, m->perSample);
  plan->first = m->firstBatch(req, plan);
}

void setupRun(EventStore *s, UniformBatch *b, const SimulationRequest *req) {
  StorePlan plan = {};
  planStore(&plan, req);
  openStore(s, &plan);
  openBatch(b);
  fetchUniforms(b, plan.first);
}

void startPooledRun(UniformPool *p, EventStore *s, UniformBatch *b, const StorePlan *plan) {
  restartStore(s, plan);
  startPooledBatch(p, b, plan->first);
}

/* The method's sampler on a started run, then the check of every number
 * the run leaves unread, as refuseUniforms says. */
static void simulate(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  methodOf(req->method)->simulate(req, s, b);
  checkUndrawn(b);
}

void runRequest(const SimulationRequest *req, PollClock *clock, mxArray **result) {
  if (drawsNothing(req)) {
    *result = emptyResult();
    return;
  }
  EventStore store = {};
  UniformBatch batch = {};
  batch.clock = clock;
  setupRun(&store, &batch, req);
  simulate(req, &store, &batch);
  handOverResult(&store, &batch, result);
}

void runPooled(const SimulationRequest *req, const StorePlan *plan, UniformPool *p, EventStore *s,
               UniformBatch *b) {
  s->Nout = 0;
  if (drawsNothing(req)) return;
  startPooledRun(p, s, b, plan);
  simulate(req, s, b);
}

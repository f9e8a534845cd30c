/* The method table, and the runs started from it: every entry point and
 * the ensemble plan reach a method's rules and its sampler only here.
 *
 * Adding a method takes one row of the table (methods.cpp), its value of
 * Method (request.h), its sampler's declaration (run.h) and one file. */
#ifndef TICKGEN_METHODS_H
#define TICKGEN_METHODS_H

#include <stdint.h>

#include "internal.h"
#include "mex.h"
#include "pool.h"
#include "request.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* What a method's request describes. */
enum RequestKind {
  SCALAR_RATE = 1, /* one rate, constant on (0, T) */
  SAMPLED_RATE = 2 /* N samples of the rate, one every dt */
};

/* Longest name of the table: a longer method argument is not a method
 * string (tickgen:badMethodArgument). */
enum { METHOD_NAME_CHARS = 10 };

/* One method: its rules and its sampler. */
struct MethodEntry {
  Method method;     /* the value a request carries */
  const char *name;  /* the method argument that selects it, or NULL where none does */
  RequestKind kind;  /* the request it takes */
  int32_t perSample; /* most events one sample holds, 0: no bound; caps the store and the expected count */
  /* Numbers of a run's first batch, for the request and its plan (whose
   * first is not yet set). */
  int32_t (*firstBatch)(const SimulationRequest *req, const StorePlan *plan);
  /* The sampler: fills the store from the batch, which holds the first
   * batch, and leaves in the batch what it has not read. */
  void (*simulate)(const SimulationRequest *req, EventStore *s, UniformBatch *b);
};

/* The entry of a request's method. */
const MethodEntry *methodOf(Method m);

/* The entry of kind `kind` whose name is `name`, whole; NULL when none. */
const MethodEntry *methodNamed(const char *name, RequestKind kind);

/* A request with no samples draws nothing: its result is empty, no store
 * is planned or allocated and no number is fetched. */
static inline bool drawsNothing(const SimulationRequest *req) { return req->N == 0; }

/* The store's plan for the request (planCapacity, store.h) and its first
 * batch, by the rules of its method.  Needs a request that draws. */
void planStore(StorePlan *plan, const SimulationRequest *req);

/* Sizes (planStore) and allocates the store and fetches the first batch
 * from a "rand" call of the batch's own.  Needs b->clock set. */
void setupRun(EventStore *s, UniformBatch *b, const SimulationRequest *req);

/* Starts a run in the store `s`, whose block is kept from run to run (NULL
 * and 0 slots before the first): the plan's capacity (restartStore), and
 * its first batch from the pool. */
void startPooledRun(UniformPool *p, EventStore *s, UniformBatch *b, const StorePlan *plan);

/* The whole of one call of one request: *result is the 1xNout row of its
 * events, or 0x0 for none or for a request that draws nothing.  Every
 * batch counts its work on `clock`. */
void runRequest(const SimulationRequest *req, PollClock *clock, mxArray **result);

/* One run of many in one call, into the store s, whose block is kept from
 * run to run, with the batch b served from the pool p: s is left holding
 * the run's events, none for a request that draws nothing.  Checks every
 * number of the run's batches, as the run's own call would; the pool's
 * numbers not yet served belong to later runs. */
void runPooled(const SimulationRequest *req, const StorePlan *plan, UniformPool *p, EventStore *s,
               UniformBatch *b);

TICKGEN_INTERNAL_END

#endif

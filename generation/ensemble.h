/* The plan of an ensemble: K trials of one request in one call, each
 * exactly what its own call would give after the trials before it. */
#ifndef TICKGEN_ENSEMBLE_H
#define TICKGEN_ENSEMBLE_H

#include <stddef.h>
#include <stdint.h>

#include "internal.h"
#include "pool.h"
#include "request.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* Everything every trial reads, checked and planned before any work. */
struct Ensemble {
  SimulationRequest req; /* trial 1's request; trial k's differs only in its rate for a matrix */
  int32_t K;             /* number of trials */
  size_t columns;        /* 1: every trial reads req.rate; K: trial k reads column k */
  const double *seeds;   /* K seeds, or NULL */
  StorePlan *plans;      /* one per column, from the host allocator; NULL when the request draws nothing */
  int64_t firstBatches;  /* numbers the first batches of all trials take */
  double expected;       /* expected number of events of all trials */
};

/* Trial k's request (k from 0): column k of a rate matrix, else the shared
 * rate. */
SimulationRequest trialRequest(const Ensemble *e, int32_t k);

/* Plans every column's store, so that a capacity refused for any trial ends
 * the call before anything is drawn, and sums what the trials will draw
 * first and the events they expect.  Needs req, K and columns set. */
void planTrials(Ensemble *e);

/* Trial k (from 0) into the store s, which the trials share, with the
 * batch b from the pool p (runPooled, methods.h). */
void runTrial(const Ensemble *e, int32_t k, UniformPool *p, EventStore *s, UniformBatch *b);

TICKGEN_INTERNAL_END

#endif

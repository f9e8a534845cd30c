/* Bin approximation: bin i = [i dt, (i+1) dt) holds one event, stamped at
 * its start, with probability rate[i] dt clipped to [0, 1]. */
#include "run.h"

void simulateApprox(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double *rate = req->rate;
  const double *U = b->U; /* one number per bin, read by bin index */
  const double dt = req->dt;
  const int32_t N = req->N;

  double t = 0.0; /* bin start, accumulated by repeated addition of dt */
  for (int32_t i = 0; i < N; i++) {
    /* Always write the free slot; the comparison decides whether it counts.
     * The slot is free because a full store is grown at once. */
    s->times[s->Nout] = t;
    s->Nout += (rate[i] * dt > U[i]) ? 1 : 0;
    if (s->Nout >= s->NoutMax) growStore(s, req->T, t);
    t = t + dt;
  }
}

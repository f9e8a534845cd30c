/* Bin approximation: bin i = [i dt, (i+1) dt) holds one event, stamped at
 * its start, with probability rate[i] dt clipped to [0, 1]. */
#include "run.h"

void simulateApprox(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double *rate = req->rate;
  const double *U = b->U; /* one number per bin, read by bin index */
  const double dt = req->dt;
  const int32_t N = req->N;

  double t = 0.0; /* bin start, accumulated by repeated addition of dt */
  int32_t i = 0;
  while (i < N) {
    /* A bin adds at most one event (approx's bound in the method table,
     * which caps the store at N slots), so the next `room` bins (one for
     * each free slot) cannot overfill the store, and it can become full
     * only at the last of them: those bins run without a capacity check, a
     * chunk at a time.  The batch holds one number per bin, the first
     * batch of approx's row; each bin's number is checked as it is read. */
    const int32_t room = s->NoutMax - s->Nout;
    const int32_t first = i;
    int32_t end = (N - i < room) ? N : i + room;
    if (end - i > BIN_CHUNK) end = i + BIN_CHUNK;
    double start = t; /* start of the latest bin, for the growth estimate */
    int32_t inside = 0; /* numbers so far in (0, 1) */
    for (; i < end; i++) {
      inside += isOpenUnit(U[i]);
      appendEventIf(s, t, (rate[i] * dt > U[i]) ? 1 : 0);
      start = t;
      t = t + dt;
    }
    if (inside != i - first) refuseUniforms();
    /* Grown as soon as it is full, unless every bin is done: the capacity
     * never passes N, one slot per bin. */
    if (s->Nout >= s->NoutMax && i < N) growStoreUpTo(s, req->T, start, N);
    countWork(b->clock, i - first);
  }
  b->pos = N; /* every number read */
}

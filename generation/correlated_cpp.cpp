/* Compound Poisson process: a mother train of rate N rate / E[A]; each of
 * its events goes into A of the N trains, chosen uniformly without
 * replacement, A drawn from the amplitude distribution a(1..N).
 *
 * Per mother event, in time order, 1 + A numbers of the stream:
 * - the amplitude, by the inverse distribution function: the least j with
 *   u <= F(j), F(j) = (a(1) + ... + a(j)) / (a(1) + ... + a(N));
 * - the trains, by a partial Fisher-Yates shuffle of the list 1..N: pick k
 *   (from 0) takes position k + floor(u (N - k)) of the list, swaps it to
 *   position k, and its train gets the event.  The list is put back to
 *   1..N after each event, so each event's trains depend on its own
 *   numbers alone. */
#include <math.h>

#include "correlated.h"

static const int64_t WORK_EVENTS = 4096; /* mother events counted on the clock at a time */

/* The least j (from 0) with u <= F[j]; F[N - 1] = 1 > u. */
static int32_t amplitudeOf(const double *F, int32_t N, double u) {
  int32_t lo = 0, hi = N - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (u <= F[mid])
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void simulateCpp(CorrelatedRun *run) {
  const CorrelatedRequest *req = run->req;
  SimulationRequest mother = req->rate;
  mother.rate = run->scaled;
  runProcess(run, &mother, &run->mother);

  const double *events = run->store.times;
  const int64_t n = run->store.Nout;
  const int32_t N = req->trains;
  Train *trains = run->trains;
  int32_t *order = run->order; /* the list of trains; order + N: the position each pick took */
  int32_t *took = run->order + N;
  const double perEvent = 1.0 + req->meanAmplitude; /* numbers an event expects */
  UniformBatch *b = &run->stream;
  for (int64_t j = 0; j < n; j++) {
    if (j % WORK_EVENTS == 0) countWork(run->clock, (int32_t)((n - j < WORK_EVENTS) ? n - j : WORK_EVENTS));
    /* A spent batch is refilled with the numbers the events left expect,
     * and N more. */
    const int64_t left = (int64_t)ceil((double)(n - j) * perEvent) + N;
    const double t = events[j];
    const int32_t A = amplitudeOf(run->cdf, N, nextNumber(b, left)) + 1;
    for (int32_t k = 0; k < A; k++) {
      int32_t at = k + (int32_t)(nextNumber(b, left) * (double)(N - k));
      if (at >= N) at = N - 1; /* u (N - k) can round up to N - k */
      took[k] = at;
      const int32_t train = order[at];
      order[at] = order[k];
      order[k] = train;
      Train *tr = &trains[train];
      roomForOne(tr, (size_t)(n - j)); /* one event at most from each mother event on */
      tr->times[tr->count] = t;
      tr->count += 1;
    }
    for (int32_t k = A - 1; k >= 0; k--) { /* undo the swaps, last first */
      const int32_t at = took[k];
      const int32_t train = order[k];
      order[k] = order[at];
      order[at] = train;
    }
  }
  jitterTrains(run);
}

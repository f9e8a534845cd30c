/* Multiple-interaction process: one mother train of rate rate / c, each
 * of its events copied into each train independently with probability c.
 *
 * The copy numbers are rand(N, n) in column order for the n mother events:
 * number i + N j (from 0) decides train i for event j, which takes it when
 * u < c.  With one rate per train the mother's rate in bin b is
 * lambda(b) = max_k rate_k(b) / c and train i takes an event of bin b when
 * u lambda(b) < rate_i(b), with probability c rate_i(b) / max_k rate_k(b):
 * each train is then a Poisson process of its own rate. */
#include "correlated.h"

void simulateMip(CorrelatedRun *run) {
  const CorrelatedRequest *req = run->req;
  SimulationRequest mother = req->rate;
  mother.rate = run->scaled;
  runProcess(run, &mother);

  const double *events = run->store.times;
  const int64_t n = run->store.Nout;
  const int32_t N = req->trains;
  Train *trains = run->trains;
  const int64_t perBatch = (N < (int32_t)STREAM_CHUNK) ? (int64_t)STREAM_CHUNK / N : 1; /* mother events per batch */
  const int32_t S = req->rate.N;
  const double dt = req->rate.dt;
  int32_t bin = 0;    /* bin of the latest mother event (one rate per train) */
  double end = dt;    /* its end, accumulated as "transform" accumulates it */
  for (int64_t j = 0; j < n;) {
    const int64_t m = (n - j < perBatch) ? n - j : perBatch;
    for (int32_t i = 0; i < N; i++) ensureRoom(&trains[i], (size_t)m);
    const int32_t K = (int32_t)(m * N);
    refillBatch(&run->stream, K);
    const double *U = run->stream.U;
    int32_t inside = 0; /* numbers so far in (0, 1) */
    if (req->columns == 1) {
      /* Every train's slot is written, counted only when the event is
       * taken: no branch on a coin with probability c. */
      const double c = req->c;
      for (int64_t e = 0; e < m; e++) {
        const double t = events[j + e];
        const double *u = U + e * N;
        for (int32_t i = 0; i < N; i++) {
          inside += isOpenUnit(u[i]);
          Train *tr = &trains[i];
          tr->times[tr->count] = t;
          tr->count += (u[i] < c) ? 1u : 0u;
        }
      }
    } else {
      const double *rate = req->rate.rate;
      for (int64_t e = 0; e < m; e++) {
        const double t = events[j + e];
        /* Event times lie in (start, end] of their bin, ends summed one dt
         * at a time. */
        while (t > end && bin < S - 1) {
          bin += 1;
          end = end + dt;
        }
        const double lambda = run->scaled[bin];
        const double *u = U + e * N;
        for (int32_t i = 0; i < N; i++) {
          inside += isOpenUnit(u[i]);
          const double r = rate[(size_t)i * (size_t)S + (size_t)bin];
          Train *tr = &trains[i];
          tr->times[tr->count] = t;
          tr->count += (u[i] * lambda < r) ? 1u : 0u;
        }
      }
    }
    run->stream.pos = K;
    if (inside != K) refuseUniforms();
    countWork(run->clock, K);
    j += m;
  }
  jitterTrains(run);
}

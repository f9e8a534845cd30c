/* Single-interaction process: one shared train of rate c rate whose every
 * event goes into all N trains, and in each train private events of rate
 * (1 - c) rate.  With one rate per train the shared rate is c min_k rate_k
 * and train i's private rate is rate_i less it.
 *
 * After the shared train, train by train: its private train, as tickgen
 * makes it, then (with jitter) one number per shared event, in time order,
 * fetched exactly: the private train of the next train starts on the
 * stream right after them. */
#include <string.h>

#include "correlated.h"

/* z[0..nx+ny) = the sorted x and y merged. */
static void mergeSorted(const double *x, size_t nx, const double *y, size_t ny, double *z) {
  size_t i = 0, j = 0, k = 0;
  while (i < nx && j < ny) z[k++] = (y[j] < x[i]) ? y[j++] : x[i++];
  while (i < nx) z[k++] = x[i++];
  while (j < ny) z[k++] = y[j++];
}

void simulateSip(CorrelatedRun *run) {
  const CorrelatedRequest *req = run->req;
  SimulationRequest mother = req->rate;
  mother.rate = run->scaled;
  runProcess(run, &mother, &run->mother);

  /* The shared events, kept while the store makes the private trains;
   * with jitter each train's copies are moved in a block of their own. */
  const size_t n = (size_t)run->store.Nout;
  double *shared = (double *)mxMalloc((n > 0 ? n : 1) * sizeof(double));
  memcpy(shared, run->store.times, n * sizeof(double));
  const int jitter = req->jitter > 0.0;
  Train copies = {NULL, 0, 0};
  if (jitter) copies.times = (double *)mxMalloc((n > 0 ? n : 1) * sizeof(double));

  SimulationRequest priv = req->rate;
  for (int32_t i = 0; i < req->trains; i++) {
    if (i == 0 || req->columns > 1) priv = privateRequest(run, (size_t)i);
    runProcess(run, &priv, (req->columns == 1) ? &run->shared : NULL);
    const double *own = run->store.times;
    const size_t np = (size_t)run->store.Nout;

    const double *copied = shared;
    size_t nc = n;
    if (jitter) {
      memcpy(copies.times, shared, n * sizeof(double));
      copies.count = n;
      int64_t left = (int64_t)n;
      jitterTrain(run, &copies, &left);
      copied = copies.times;
      nc = copies.count;
    }

    Train *t = &run->trains[i];
    t->slots = np + nc;
    t->count = np + nc;
    t->times = (double *)mxMalloc((t->slots > 0 ? t->slots : 1) * sizeof(double));
    mergeSorted(own, np, copied, nc, t->times);
    countWork(run->clock, (int32_t)((t->count < (size_t)POLL_PERIOD) ? t->count : (size_t)POLL_PERIOD));
  }
  mxFree(shared);
  mxFree(copies.times);
}

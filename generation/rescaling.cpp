/* Integrate-and-fire and transform: time rescaling of the sampled rate.
 * An event fires each time the rate integral since the previous event
 * reaches a fresh exponential threshold of mean 1; its time is placed in
 * its bin by linear interpolation.  Transform reads negative samples as 0;
 * integrate-and-fire lets them lower the integral. */
#include <math.h>

#include "run.h"

/* clipNegative is a constant at each call below, so each method gets its
 * own loop without a test per bin. */
static inline void rescale(const SimulationRequest *req, EventStore *s, UniformBatch *b, bool clipNegative) {
  const double *rate = req->rate; /* read only: negatives are clipped on reading */
  const double dt = req->dt;
  const double T = req->T;
  const int32_t N = req->N;

  double thr = (-log(drawUniform(b))) / dt; /* threshold for the next event */
  double acc = 0.0;                         /* sum of samples since the last event */
  double t = dt;                            /* end of bin i, accumulated */
  for (int32_t i = 0; i < N && T + dt > t; i++) {
    const double r = (clipNegative && rate[i] < 0.0) ? 0.0 : rate[i];
    acc = acc + r;
    /* acc < thr before r was added, so an event fires only when r > 0. */
    while (thr <= acc) {
      acc = acc - thr;
      const double e = t - (acc * dt) / r;
      appendEvent(s, e);
      if (s->Nout >= s->NoutMax) refillBatch(b, growStore(s, T, e));
      thr = (-log(drawUniform(b))) / dt;
    }
    t = t + dt;
  }

  /* The last bin may end past T by rounding: drop events after T. */
  while (s->Nout > 0 && !(s->times[s->Nout - 1] <= T)) s->Nout -= 1;
}

void simulateRescaled(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  if (req->method == Transform)
    rescale(req, s, b, true);
  else
    rescale(req, s, b, false);
}

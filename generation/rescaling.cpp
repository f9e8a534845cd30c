/* Integrate-and-fire and transform: time rescaling of the sampled rate.
 * An event fires each time the rate integral since the previous event
 * reaches a fresh exponential threshold of mean 1; its time is placed in
 * its bin by linear interpolation.  Transform reads negative samples as 0;
 * integrate-and-fire lets them lower the integral. */
#include <math.h>

#include "run.h"

enum { THRESHOLD_BLOCK = 512 }; /* thresholds computed ahead at a time */

/* Keeps a function out of line where the compiler would inline it. */
#if defined(__GNUC__)
#define NOT_INLINED __attribute__((noinline))
#elif defined(_MSC_VER)
#define NOT_INLINED __declspec(noinline)
#else
#define NOT_INLINED
#endif

/* Event n fires on the threshold drawn from the n-th number of the run, and
 * the batch holds one number for each free slot, in slot order.  So each
 * threshold is computed ahead into the slot of the event it will fire,
 * which the event then overwrites: the bin loop reads thresholds instead of
 * waiting for a logarithm at each event.  Fills the free slots from Nout on
 * (a block of them, fewer when the store is nearly full) and returns the end
 * of the filled block.  Out of line: inlined into rescale, this rarely
 * taken step leaves rescale too large for the compiler to inline it at
 * both calls below, and both methods then share one loop that tests
 * clipNegative at each bin. */
static NOT_INLINED int32_t computeThresholds(EventStore *s, UniformBatch *b, double dt) {
  return s->Nout + drawExponentials(s, b, dt, THRESHOLD_BLOCK);
}

/* clipNegative is a constant at each call below, so each method gets its
 * own loop without a test per bin. */
static inline void rescale(const SimulationRequest *req, EventStore *s, UniformBatch *b, bool clipNegative) {
  const double *rate = req->rate; /* read only: negatives are clipped on reading */
  const double dt = req->dt;
  const double T = req->T;
  const int32_t N = req->N;

  /* Events are written straight into times[Nout] through local copies of
   * times and Nout, which stay in registers through the loop, rather than
   * through appendEvent and the record; the record is brought up to date
   * around growth and at the end. */
  double *times = s->times;
  int32_t Nout = s->Nout;
  int32_t ready = computeThresholds(s, b, dt); /* slots below hold thresholds */

  double thr = times[Nout]; /* threshold for the next event */
  double acc = 0.0;         /* sum of samples since the last event */
  double start = 0.0;       /* start of bin i: the end of bin i - 1 */
  double t = dt;            /* end of bin i, accumulated */
  for (int32_t i = 0; i < N && T + dt > t; i++) {
    const double r = (clipNegative && rate[i] < 0.0) ? 0.0 : rate[i];
    acc = acc + r;
    /* acc < thr before r was added, so an event fires only when r > 0. */
    while (thr <= acc) {
      acc = acc - thr;
      double e = t - (acc * dt) / r;
      /* The exact time lies inside the bin, after its start.  A threshold
       * below the rounding of acc can leave the computed one at or before
       * the start (at 0, below it, or before the previous event); the first
       * double after the start keeps the times in the window and in order. */
      if (!(e > start)) e = nextafter(start, t);
      times[Nout] = e;
      Nout += 1;
      if (Nout >= ready) {
        s->Nout = Nout;
        if (Nout >= s->NoutMax) refillBatch(b, growStore(s, T, e));
        ready = computeThresholds(s, b, dt);
        times = s->times;
      }
      thr = times[Nout];
    }
    start = t;
    t = t + dt;
  }

  /* The last bin may end past T by rounding: drop events after T. */
  while (Nout > 0 && !(times[Nout - 1] <= T)) Nout -= 1;
  s->Nout = Nout;
}

void simulateRescaled(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  if (req->method == Transform)
    rescale(req, s, b, true);
  else
    rescale(req, s, b, false);
}

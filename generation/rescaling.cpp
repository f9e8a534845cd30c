/* Integrate-and-fire and transform: time rescaling of the sampled rate.
 * An event fires each time the rate integral since the previous event
 * reaches a fresh exponential threshold of mean 1; its time is placed in
 * its bin by linear interpolation.  Transform reads negative samples as 0;
 * integrate-and-fire lets them lower the integral. */
#include <math.h>

#include "run.h"

/* Event n fires on the threshold drawn from the n-th number of the run, and
 * the batch holds one number for each free slot, in slot order (the first
 * batch one per slot, each growth refilled with its increment: the rule
 * drawExponentials relies on).  So each
 * threshold is computed ahead into the slot of the event it will fire,
 * which the event then overwrites: the bin loop reads thresholds instead of
 * waiting for a logarithm at each event.  Fills the free slots from Nout on
 * (a block of them, sized by the events still expected after tLast, fewer
 * when the store is nearly full) and returns the end of the filled block.
 * x is dt over the integral's scale.  Out of line: inlined into rescale,
 * this rarely taken step leaves rescale too large for the compiler to
 * inline it at both calls below, and both methods then share one loop that
 * tests clipNegative at each bin. */
static NOT_INLINED int32_t computeThresholds(EventStore *s, UniformBatch *b, double x, double T, double tLast) {
  return s->Nout + drawExponentials(s, b, x, blockAhead(s->meanRate * (T - tLast)));
}

/* clipNegative and scale are constants at the two calls of the methods, so
 * each method gets its own loop without a test or a product per bin (the
 * third call, for samples beyond single range, would otherwise keep the
 * compiler from inlining any of them).  The integral acc and the
 * thresholds are kept in units of 1/scale of a rate: a power of two, so
 * every sum, product and quotient rounds as with scale 1, and the times
 * are the same wherever that does not overflow. */
static INLINED void rescale(const SimulationRequest *req, EventStore *s, UniformBatch *b, bool clipNegative,
                           double scale) {
  const double *rate = req->rate; /* read only: negatives are clipped on reading */
  const double dt = req->dt;
  const double T = req->T;
  const int32_t N = req->N;
  const double x = dt / scale; /* thresholds are (-log u) / x */

  /* Events are written straight into times[Nout] through local copies of
   * times and Nout, which stay in registers through the loop, rather than
   * through appendEvent and the record; the record is brought up to date
   * around growth and at the end. */
  double *times = s->times;
  int32_t Nout = s->Nout;
  int32_t ready = computeThresholds(s, b, x, T, 0.0); /* slots below hold thresholds */

  double thr = times[Nout]; /* threshold for the next event */
  double acc = 0.0;         /* sum of samples since the last event, times scale */
  double start = 0.0;       /* start of bin i: the end of bin i - 1 */
  double t = dt;            /* end of bin i, accumulated */
  int32_t i = 0;
  while (i < N && T + dt > t) {
    const int32_t first = i;
    const int32_t end = (N - i > BIN_CHUNK) ? i + BIN_CHUNK : N;
    for (; i < end && T + dt > t; i++) {
      const double r = (clipNegative && rate[i] < 0.0) ? 0.0 : rate[i] * scale;
      acc = acc + r;
      /* acc < thr before r was added, so an event fires only when r > 0. */
      while (thr <= acc) {
        acc = acc - thr;
        double e = t - (acc * dt) / r;
        /* The exact time lies inside the bin, after its start.  A threshold
         * below the rounding of acc can leave the computed one at or before
         * the start (at 0, below it, or before the previous event); the
         * first double after the start keeps the times in the window and in
         * order. */
        if (!(e > start)) e = nextafter(start, t);
        times[Nout] = e;
        Nout += 1;
        if (Nout >= ready) {
          s->Nout = Nout;
          if (Nout >= s->NoutMax) refillBatch(b, growStore(s, T, e));
          ready = computeThresholds(s, b, x, T, e);
          times = s->times;
        }
        thr = times[Nout];
      }
      start = t;
      t = t + dt;
    }
    countWork(b->clock, i - first);
  }

  /* The last bin may end past T by rounding: drop events after T. */
  while (Nout > 0 && !(times[Nout - 1] <= T)) Nout -= 1;
  s->Nout = Nout;
}

/* Both methods for samples beyond single precision's range: a sum of two
 * samples near the largest double overflows, and an infinite integral
 * would fire every threshold without end.  In units of 2^-64 the integral
 * stays below 2^1020 (each sample below 2^960, each threshold below
 * 745 / (dt 2^64), dt at least 2^-1074), and rounds as it would unscaled. */
static NOT_INLINED void rescaleWide(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  rescale(req, s, b, req->method == Transform, 0x1p-64);
}

/* Only a sample above 2^970 can carry the integral, which stays below the
 * largest double before it is added, to infinity.  Such a sample makes the
 * mean at least 2^970 / 2^31, and a mean from 2^128 up is always the
 * double-precision one (planCapacity): the single-precision mean, where
 * finite, is below it. */
static const double WIDE_MEAN = 0x1p128;

void simulateRescaled(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  if (!(s->meanRate < WIDE_MEAN))
    rescaleWide(req, s, b);
  else if (req->method == Transform)
    rescale(req, s, b, true, 1.0);
  else
    rescale(req, s, b, false, 1.0);
}

/* Homogeneous Poisson process of rate r on (0, T): exponential gaps of
 * mean 1/r added one after another. */
#include "run.h"

void simulateHomogeneous(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double r = req->rate[0];
  const double T = req->T;
  if (0.0 >= r) return; /* no events: the hand-over gives 0x0 */

  double t = 0.0;
  while (T > t) {
    if (s->Nout >= s->NoutMax) refillBatch(b, growStore(s, T, t));
    /* One number per event: the batch holds one number for each free slot
     * (its first batch one per slot, each growth refilled with its
     * increment), which drawExponentials relies on.  A block of gaps
     * (-log u) / r, sized by the events still expected, is computed into
     * the next free slots first, and then summed in place into event times
     * until one reaches T: the sum does not wait for a logarithm at each
     * event.  Gaps past that event are never read. */
    double *gap = s->times + s->Nout; /* the next free slots */
    const int32_t count = drawExponentials(s, b, r, blockAhead(r * (T - t)));
    /* t again from the store, where it is the latest event (or 0): held in
     * a register across the block, it would be saved and restored around
     * each call of log(). */
    t = (s->Nout > 0) ? s->times[s->Nout - 1] : 0.0;
    for (int32_t k = 0; k < count && T > t; k++) {
      t = t + gap[k];
      appendEvent(s, t); /* into gap[k], which is read */
    }
  }
  s->Nout -= 1; /* the first event at or after T ended the loop; T > 0 made one */
}

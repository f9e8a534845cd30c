/* Homogeneous Poisson process of rate r on (0, T): exponential gaps of
 * mean 1/r added one after another. */
#include <math.h>

#include "run.h"

void simulateHomogeneous(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double r = req->rate[0];
  const double T = req->T;
  if (0.0 >= r) return; /* no events: the hand-over gives 0x0 */

  double t = 0.0;
  while (T > t) {
    if (s->Nout >= s->NoutMax) refillBatch(b, growStore(s, T, t));
    const double u = drawUniform(b);
    t = t + (-log(u)) / r;
    appendEvent(s, t);
  }
  s->Nout -= 1; /* the first event at or after T ended the loop; T > 0 made one */
}

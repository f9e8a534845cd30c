/* The event store: its capacity plan, its block and its growth. */
#include "store.h"

#include <float.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include "messages.h"
#include "mex.h"

/* 2^31: no count of events may reach it, so that every count fits a 32-bit
 * signed integer.  Exactly representable in single precision too. */
static const double COUNT_BOUND = 2147483648.0;

/* Whether a block can hold n doubles. */
static int fitsBlock(size_t n) { return n <= blockLimit(); }

double meanPositiveRate(const double *rate, int32_t N) {
  double sum = 0.0;
  for (int32_t i = 0; i < N; i++) {
    const float s = (float)rate[i];
    const float term = (s <= 0.0f) ? 0.0f : s; /* NaN compares false and stays NaN */
    sum += (double)term;
  }
  return sum / (double)N;
}

int32_t estimateCapacity(double x) {
  const float y = (float)x;
  const float v = (100.0f >= y) ? 100.0f : y; /* NaN compares false and stays NaN */
  if (!(v < (float)COUNT_BOUND)) return -1;
  return (int32_t)v; /* truncation toward zero */
}

double meanPositiveRateDouble(const double *rate, int32_t N) {
  double sum = 0.0;
  for (int32_t i = 0; i < N; i++)
    if (rate[i] > 0.0) sum += rate[i];
  if (sum <= DBL_MAX) return sum / (double)N;
  /* Scaling by a power of two rounds no sample that matters: only those
   * below 2^-958, whose share of a sum beyond 2^1024 is nothing. */
  double scaled = 0.0;
  for (int32_t i = 0; i < N; i++)
    if (rate[i] > 0.0) scaled += rate[i] * 0x1p-64;
  return scaled / (double)N * 0x1p64;
}

/* perSample events for each of N samples, as a 32-bit count. */
static int32_t boundOf(int32_t N, int32_t perSample) {
  const int64_t most = (int64_t)N * (int64_t)perSample;
  return (most > (int64_t)INT32_MAX) ? INT32_MAX : (int32_t)most;
}

void planCapacity(StorePlan *plan, const SimulationRequest *req, int32_t perSample) {
  /* The capacity is estimated through single precision, where a rate below
   * its smallest value counts as 0: such a rate over a long enough T would
   * run on, growing the store by 100 at a time, until the count left 32
   * bits.  So the expected count is also taken in double precision; a rate
   * beyond single precision's range, infinite there, takes its estimates
   * from that double-precision mean.  A method with a bound per sample
   * holds no more than that, whatever the rate. */
  const int bounded = perSample > 0;
  const int32_t most = bounded ? boundOf(req->N, perSample) : INT32_MAX;
  plan->meanRate = meanPositiveRate(req->rate, req->N);
  const int wide = isinf(plan->meanRate);
  const double meanDouble = (!bounded || wide) ? meanPositiveRateDouble(req->rate, req->N) : 0.0;
  if (!bounded && !(meanDouble * req->T < COUNT_BOUND)) failWith(FAIL_TOO_MANY_EVENTS);
  if (wide) plan->meanRate = meanDouble;
  plan->NoutMax = estimateCapacity(ceil(plan->meanRate * req->T));
  if (bounded && (plan->NoutMax < 0 || plan->NoutMax > most)) plan->NoutMax = most;
  if (plan->NoutMax < 0 || !fitsBlock((size_t)plan->NoutMax)) failWith(FAIL_TOO_MANY_EVENTS);
  plan->expected = plan->meanRate * req->T;
  if (bounded && plan->expected > (double)most) plan->expected = (double)most;
}

double *growBlock(double *block, size_t slots) {
  if (!fitsBlock(slots)) failWith(FAIL_OUT_OF_MEMORY);
  double *grown = (double *)mxRealloc(block, slots * sizeof(double));
  if (grown == NULL) failWith(FAIL_OUT_OF_MEMORY); /* the old block stays with the host */
  return grown;
}

void openStore(EventStore *s, const StorePlan *plan) {
  s->meanRate = plan->meanRate;
  s->NoutMax = plan->NoutMax;
  s->slots = plan->NoutMax;
  /* The block starts zero-filled.  Octave writes the zeros inside mxCalloc,
   * where no interrupt can end the call (0.7 s for a 1.6 GB store). */
  s->times = (double *)mxCalloc((size_t)s->NoutMax, sizeof(double));
  s->Nout = 0;
}

void restartStore(EventStore *s, const StorePlan *plan) {
  s->meanRate = plan->meanRate;
  s->NoutMax = plan->NoutMax;
  s->Nout = 0;
  if (s->slots < s->NoutMax) {
    s->times = growBlock(s->times, (size_t)s->NoutMax);
    s->slots = s->NoutMax;
  }
}

/* Makes the store's capacity `increment` more slots, reallocating its
 * block unless a block reused across runs holds them already. */
static void enlargeStore(EventStore *s, int32_t increment) {
  s->NoutMax += increment;
  if (s->NoutMax <= s->slots) return; /* a reused block may hold it already */
  s->times = growBlock(s->times, (size_t)s->NoutMax);
  s->slots = s->NoutMax;
}

int32_t growStore(EventStore *s, double T, double tLast) {
  const int32_t increment = estimateCapacity(s->meanRate * (T - tLast));
  if (increment < 0 || increment > INT32_MAX - s->NoutMax) failWith(FAIL_OUT_OF_MEMORY);
  enlargeStore(s, increment);
  return increment;
}

void growStoreUpTo(EventStore *s, double T, double tLast, int32_t most) {
  const int32_t increment = estimateCapacity(s->meanRate * (T - tLast));
  enlargeStore(s, (increment < 0 || increment > most - s->NoutMax) ? most - s->NoutMax : increment);
}

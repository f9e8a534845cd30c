/* Run buffers: the event store with its capacity policy, batches of host
 * random numbers, and the hand-over of the store as the call's result, or
 * as part of the results of many runs. */
#include "run.h"
#include "hostdata.h"

#include <float.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* 2^31: no count of events may reach it, so that every count fits a 32-bit
 * signed integer.  Exactly representable in single precision too. */
static const double COUNT_BOUND = 2147483648.0;

/* Whether n doubles have a byte count that size_t holds. */
static int fitsBlock(int32_t n) { return (size_t)n <= (size_t)-1 / sizeof(double); }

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

/* Asks "rand" for b->SizeVector's numbers and checks that K came back: a
 * user's own rand may return anything.  The host's rand cannot be
 * interrupted, so the work is counted first: a long batch is preceded by
 * a poll once the countdown has run out, and followed by one. */
static void fetchBatch(UniformBatch *b, int32_t K) {
  countWork(b->clock, K);
  mxArray *out[1] = {NULL};
  mxArray *in[1] = {b->SizeVector};
  const int status = mexCallMATLAB(1, out, 1, in, "rand");
  b->batch = out[0];
  if (status != 0 || out[0] == NULL || !mxIsDouble(out[0]) || mxIsComplex(out[0]) || mxIsSparse(out[0]) ||
      mxGetNumberOfElements(out[0]) != (size_t)K || realData(out[0]) == NULL)
    mexErrMsgIdAndTxt("tickgen:badRandResult",
                      "The host function rand must return a real double array of the requested size.");
  b->U = realData(out[0]);
  b->count = K;
  b->pos = 0;
  /* The host could not act on an interrupt while it made the batch: after
   * a batch of a poll period or more it may, before the module's own work
   * goes on. */
  if (K >= POLL_PERIOD) pollHost(b->clock);
}

void planStore(StorePlan *plan, const SimulationRequest *req) {
  /* The capacity is estimated through single precision, where a rate below
   * its smallest value counts as 0: such a rate over a long enough T would
   * run on, growing the store by 100 at a time, until the count left 32
   * bits.  So the expected count is also taken in double precision; a rate
   * beyond single precision's range, infinite there, takes its estimates
   * from that double-precision mean.  "approx" holds at most one event per
   * sample, whatever the rate. */
  plan->meanRate = meanPositiveRate(req->rate, req->N);
  const int wide = isinf(plan->meanRate);
  const double meanDouble = (req->method != Approx || wide) ? meanPositiveRateDouble(req->rate, req->N) : 0.0;
  if (req->method != Approx && !(meanDouble * req->T < COUNT_BOUND))
    mexErrMsgIdAndTxt("tickgen:tooManyEvents", "The expected number of events is too large.");
  if (wide) plan->meanRate = meanDouble;
  plan->NoutMax = estimateCapacity(ceil(plan->meanRate * req->T));
  if (req->method == Approx && (plan->NoutMax < 0 || plan->NoutMax > req->N)) plan->NoutMax = req->N;
  if (plan->NoutMax < 0 || !fitsBlock(plan->NoutMax))
    mexErrMsgIdAndTxt("tickgen:tooManyEvents", "The expected number of events is too large.");
  plan->first = (req->method == Approx) ? req->N : plan->NoutMax;
}

void setupRun(EventStore *s, UniformBatch *b, const SimulationRequest *req) {
  StorePlan plan;
  planStore(&plan, req);
  s->meanRate = plan.meanRate;
  s->NoutMax = plan.NoutMax;
  s->slots = plan.NoutMax;
  /* Not zeroed: every slot is written before it is read.  A host that
   * zero-fills the block (Octave's mxCalloc does) would spend, on a large
   * store, time no interrupt can end before the first poll; unwritten, its
   * pages are touched as the method writes them, between polls. */
  s->times = (double *)mxMalloc((size_t)s->NoutMax * sizeof(double));
  s->Nout = 0;

  b->SizeVector = mxCreateDoubleMatrix(1, 2, mxREAL);
  double *size = realData(b->SizeVector);
  size[0] = 1.0;
  size[1] = (double)plan.first;
  b->batch = NULL;
  b->pool = NULL;
  fetchBatch(b, plan.first);
}

/* Makes the store's capacity `increment` more slots, reallocating its
 * block unless a block reused across runs holds them already. */
static void enlargeStore(EventStore *s, int32_t increment) {
  if (!fitsBlock(s->NoutMax + increment)) mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory");
  s->NoutMax += increment;
  if (s->NoutMax <= s->slots) return; /* a reused block may hold it already */
  double *grown = (double *)mxRealloc(s->times, (size_t)s->NoutMax * sizeof(double));
  if (grown == NULL)
    mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory"); /* the old block stays with the host */
  s->times = grown;
  s->slots = s->NoutMax;
}

int32_t growStore(EventStore *s, double T, double tLast) {
  const int32_t increment = estimateCapacity(s->meanRate * (T - tLast));
  if (increment < 0 || increment > INT32_MAX - s->NoutMax)
    mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory");
  enlargeStore(s, increment);
  return increment;
}

void growStoreUpTo(EventStore *s, double T, double tLast, int32_t most) {
  const int32_t increment = estimateCapacity(s->meanRate * (T - tLast));
  enlargeStore(s, (increment < 0 || increment > most - s->NoutMax) ? most - s->NoutMax : increment);
}

void refillBatch(UniformBatch *b, int32_t K) {
  if (b->pool != NULL) {
    servePooledBatch(b->pool, b, K);
    return;
  }
  realData(b->SizeVector)[1] = (double)K;
  mxDestroyArray(b->batch);
  b->batch = NULL;
  fetchBatch(b, K);
}

void refuseUniforms(void) {
  mexErrMsgIdAndTxt("tickgen:randOutOfRange",
                    "The host function rand must return numbers in the open interval (0, 1).");
}

void checkUndrawn(const UniformBatch *b) {
  int32_t inside = 0;
  for (int32_t k = b->pos; k < b->count; k++) inside += isOpenUnit(b->U[k]);
  if (inside != b->count - b->pos) refuseUniforms();
}

void pollHost(PollClock *c) {
  c->untilPoll = POLL_PERIOD;
  /* The empty command evaluates nothing; the host checks for an interrupt
   * on its way, which ends the call like the host's own error. */
  (void)mexEvalString("");
}

void handOverResult(EventStore *s, UniformBatch *b, mxArray **result) {
  mxDestroyArray(b->SizeVector);
  mxDestroyArray(b->batch);
  b->SizeVector = NULL;
  b->batch = NULL;
  if (s->Nout <= 0) {
    mxFree(s->times);
    *result = mxCreateDoubleMatrix(0, 0, mxREAL);
    return;
  }

  /* A full store ("approx" with every slot used) has nothing to give back.
   * Should the block not shrink, keep it whole, its unused tail marked NaN.
   * Octave would show the warning after "tickgen: ", being identified, but
   * its allocator does not fail to shrink a block, so it is never seen there. */
  double *exact =
      (s->Nout < s->NoutMax) ? (double *)mxRealloc(s->times, (size_t)s->Nout * sizeof(double)) : s->times;
  if (exact == NULL) {
    mexPrintf("Nout = %d; NoutMax = %d\n", (int)s->Nout, (int)s->NoutMax);
    mexWarnMsgIdAndTxt("tickgen:shrinkFailed",
                       "Unable to deallocate the unused portion of memory in the output array.");
    const double nan = mxGetNaN();
    for (int32_t i = s->Nout; i < s->NoutMax; i++) s->times[i] = nan;
    s->Nout = s->NoutMax;
  } else {
    s->times = exact;
  }

  /* A 1x1 shell whose own data is replaced by the store's block: no copy. */
  *result = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxFree(realData(*result));
  mxSetN(*result, (mwSize)s->Nout);
  setRealData(*result, s->times);
}

void copyResult(const EventStore *s, mxArray **result) {
  if (s->Nout <= 0) {
    *result = mxCreateDoubleMatrix(0, 0, mxREAL);
    return;
  }
  *result = mxCreateDoubleMatrix(1, (mwSize)s->Nout, mxREAL);
  memcpy(realData(*result), s->times, (size_t)s->Nout * sizeof(double));
}

/* Slots for n more events: whatever size_t can count of both blocks. */
static size_t flatLimit(void) { return (size_t)-1 / sizeof(double); }

void openFlat(FlatResult *f, double expected) {
  /* The count of a Poisson total stays below its mean plus 5 standard
   * deviations but for a chance below 1e-6, so the blocks rarely grow. */
  const double want = expected + 5.0 * sqrt(expected) + 100.0;
  const double limit = (double)flatLimit();
  f->slots = (want < limit) ? (size_t)want : flatLimit();
  f->times = (double *)mxMalloc(f->slots * sizeof(double));
  f->trials = (double *)mxMalloc(f->slots * sizeof(double));
  f->count = 0;
}

/* Grows both blocks to hold `need` events, by half again at least. */
static void growFlat(FlatResult *f, size_t need) {
  if (need > flatLimit()) mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory");
  size_t slots = f->slots + f->slots / 2;
  if (slots < need || slots > flatLimit()) slots = need;
  double *times = (double *)mxRealloc(f->times, slots * sizeof(double));
  if (times == NULL)
    mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory"); /* the old blocks stay with the host */
  f->times = times;
  double *trials = (double *)mxRealloc(f->trials, slots * sizeof(double));
  if (trials == NULL) mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory");
  f->trials = trials;
  f->slots = slots;
}

void appendFlat(FlatResult *f, const EventStore *s, double trial) {
  const size_t n = (size_t)s->Nout;
  if (n == 0) return; /* an empty store may have no block yet */
  if (n > f->slots - f->count) growFlat(f, f->count + n);
  memcpy(f->times + f->count, s->times, n * sizeof(double));
  double *k = f->trials + f->count;
  for (size_t i = 0; i < n; i++) k[i] = trial;
  f->count += n;
}

/* A count x 1 column whose data is `block`, or 0x1 (freeing the block) when
 * count is 0.  A block that cannot shrink to the count is kept whole. */
static mxArray *flatColumn(double *block, size_t count) {
  if (count == 0) {
    mxFree(block);
    return mxCreateDoubleMatrix(0, 1, mxREAL);
  }
  double *exact = (double *)mxRealloc(block, count * sizeof(double));
  if (exact != NULL) block = exact;
  mxArray *column = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxFree(realData(column));
  mxSetM(column, (mwSize)count);
  setRealData(column, block);
  return column;
}

void handOverFlat(FlatResult *f, mxArray **times, mxArray **trials) {
  *times = flatColumn(f->times, f->count);
  f->times = NULL;
  *trials = flatColumn(f->trials, f->count);
  f->trials = NULL;
}

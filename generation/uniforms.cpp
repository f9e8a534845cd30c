/* The host's numbers: "rand" calls of a batch's own, their checks, and the
 * polls for an interrupt. */
#include "uniforms.h"

#include <stddef.h>
#include <stdint.h>

#include "hostdata.h"
#include "messages.h"

void pollHost(PollClock *c) {
  startClock(c);
  /* The empty command evaluates nothing; the host checks for an interrupt
   * on its way, which ends the call like the host's own error. */
  (void)mexEvalString("");
}

void openBatch(UniformBatch *b) {
  b->SizeVector = mxCreateDoubleMatrix(1, 2, mxREAL);
  realData(b->SizeVector)[0] = 1.0;
  b->batch = NULL;
  b->U = NULL;
  b->pos = 0;
  b->count = 0;
  b->pool = NULL;
}

void fetchUniforms(UniformBatch *b, int32_t K) {
  realData(b->SizeVector)[1] = (double)K;
  mxDestroyArray(b->batch);
  b->batch = NULL;
  countWork(b->clock, K);
  mxArray *out[1] = {NULL};
  mxArray *in[1] = {b->SizeVector};
  const int status = mexCallMATLAB(1, out, 1, in, "rand");
  b->batch = out[0];
  if (status != 0 || out[0] == NULL || !mxIsDouble(out[0]) || mxIsComplex(out[0]) || mxIsSparse(out[0]) ||
      mxGetNumberOfElements(out[0]) != (size_t)K || realData(out[0]) == NULL)
    failWith(FAIL_BAD_RAND_RESULT);
  b->U = realData(out[0]);
  b->count = K;
  b->pos = 0;
  /* The host could not act on an interrupt while it made the batch: after
   * a batch of a poll period or more it may, before the module's own work
   * goes on. */
  if (K >= POLL_PERIOD) pollHost(b->clock);
}

void closeBatch(UniformBatch *b) {
  mxDestroyArray(b->SizeVector);
  mxDestroyArray(b->batch);
  b->SizeVector = NULL;
  b->batch = NULL;
}

void refuseUniforms(void) { failWith(FAIL_RAND_OUT_OF_RANGE); }

void checkUndrawn(const UniformBatch *b) {
  int32_t inside = 0;
  for (int32_t k = b->pos; k < b->count; k++) inside += isOpenUnit(b->U[k]);
  if (inside != b->count - b->pos) refuseUniforms();
}

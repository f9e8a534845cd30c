/* module_floor: the least that any extension module doing tickgen's job pays
 * in its host, for the benchmarks to set tickgen against.
 *
 *   x = module_floor(n, m, withLog)
 *
 * fetches one batch of n numbers from the host's "rand" through
 * mexCallMATLAB, writes -log of the first m (or the numbers themselves when
 * withLog is 0) into a block of m doubles from mxCalloc, and hands that
 * block over as the 1xm result, as tickgen hands over its store.  What this costs beyond rand(1, n) in the host
 * itself is the price of the module interface: the host's conversion of the
 * batch, the zero-filled block, and whatever the host does to take over the
 * result. */
#include <math.h>
#include <stddef.h>

#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs;
  if (nrhs != 3) mexErrMsgTxt("usage: module_floor(n, m, withLog)");
  const double count = mxGetScalar(prhs[0]);
  const double kept = mxGetScalar(prhs[1]);
  const bool withLog = mxGetScalar(prhs[2]) != 0.0;
  if (!(count >= 1.0) || count > 2147483647.0) mexErrMsgTxt("n must be a positive 32-bit count.");
  if (!(kept >= 1.0) || kept > count) mexErrMsgTxt("m must be a count from 1 to n.");
  const size_t n = (size_t)count;
  const size_t m = (size_t)kept;

  mxArray *size = mxCreateDoubleMatrix(1, 2, mxREAL);
  mxGetPr(size)[0] = 1.0;
  mxGetPr(size)[1] = (double)n;
  mxArray *batch = NULL;
  if (mexCallMATLAB(1, &batch, 1, &size, "rand") != 0 || mxGetNumberOfElements(batch) != n)
    mexErrMsgTxt("rand did not return n numbers.");
  const double *U = mxGetPr(batch);

  double *times = (double *)mxCalloc(m, sizeof(double));
  if (withLog)
    for (size_t i = 0; i < m; i++) times[i] = -log(U[i]);
  else
    for (size_t i = 0; i < m; i++) times[i] = U[i];
  mxDestroyArray(batch);
  mxDestroyArray(size);

  plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
  mxFree(mxGetPr(plhs[0]));
  mxSetN(plhs[0], m);
  mxSetPr(plhs[0], times);
}

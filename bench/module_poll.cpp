/* module_poll: the price of the poll that lets the host act on Ctrl-C
 * during a long call of tickgen, for the benchmarks.
 *
 *   n = module_poll(n)
 *
 * makes n calls of mexEvalString("") in a row, as tickgen makes one after
 * each 2^22 units of work, and returns n; time it against module_poll(0). */
#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs;
  if (nrhs != 1) mexErrMsgTxt("usage: module_poll(n)");
  const double count = mxGetScalar(prhs[0]);
  if (!(count >= 0.0) || count > 2147483647.0) mexErrMsgTxt("n must be a 32-bit count.");
  const int n = (int)count;
  for (int i = 0; i < n; i++) mexEvalString("");
  plhs[0] = mxCreateDoubleScalar(count);
}

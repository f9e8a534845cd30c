/* cell_floor: the host's own cost of a module returning many trains as a
 * cell array, for the tickgen_trials benchmark to set the cell form against.
 *
 *   C = cell_floor(counts)
 *
 * returns a numel(counts)x1 cell whose k-th element is a 1 x counts(k) row
 * of zeros, or 0x0 when counts(k) is 0: the shapes tickgen_trials returns,
 * made as it makes them (mxCreateDoubleMatrix, mxSetCell), with nothing
 * computed.  What this costs is what the host charges for creating, handing
 * back and converting such a result. */
#include <stddef.h>

#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs;
  if (nrhs != 1 || !mxIsDouble(prhs[0])) mexErrMsgTxt("usage: cell_floor(counts)");
  const double *counts = mxGetPr(prhs[0]);
  const size_t K = mxGetNumberOfElements(prhs[0]);
  mxArray *cells = mxCreateCellMatrix(K, 1);
  for (size_t k = 0; k < K; k++) {
    const size_t n = (counts[k] > 0.0) ? (size_t)counts[k] : 0;
    mxSetCell(cells, k, n ? mxCreateDoubleMatrix(1, n, mxREAL) : mxCreateDoubleMatrix(0, 0, mxREAL));
  }
  plhs[0] = cells;
}

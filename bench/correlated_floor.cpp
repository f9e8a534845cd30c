/* correlated_floor: the least that a module making tickgen_correlated's
 * 'mip' ensembles pays in its host, for the benchmarks to set the module
 * against.
 *
 *   C = correlated_floor(N, rate, T, c)
 *   C = correlated_floor(N, rate, T, c, s)
 *
 * fetches what the module fetches -- a mother train of rate rate / c on
 * (0, T) from one batch of "rand" (exponential gaps summed), then one
 * number per 5.6 copy decisions (N per mother event), in batches of up to
 * 2^20 -- and stores as
 * many events as the module does, c of the mother's events in each of the
 * N trains (every 1/c-th, without looking at the numbers), into blocks
 * from mxMalloc handed over as the N x 1 cell's rows.  With a jitter s it
 * then fetches one number per stored event, as the module does, and moves
 * each event by s (2u - 1), without dropping or sorting any.  What it leaves out
 * is the module's own work: reading the digits, one comparison and one
 * store per decision, the growth of the blocks and the checks. */
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "mex.h"

static mxArray *fetch(mxArray *size, double n) {
  mxGetPr(size)[1] = n;
  mxArray *batch = NULL;
  if (mexCallMATLAB(1, &batch, 1, &size, "rand") != 0 || mxGetNumberOfElements(batch) != (size_t)n)
    mexErrMsgTxt("rand did not return n numbers.");
  return batch;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs;
  if (nrhs != 4 && nrhs != 5) mexErrMsgTxt("usage: correlated_floor(N, rate, T, c[, s])");
  const double s = (nrhs == 5) ? mxGetScalar(prhs[4]) : 0.0;
  const size_t N = (size_t)mxGetScalar(prhs[0]);
  const double r = mxGetScalar(prhs[1]) / mxGetScalar(prhs[3]);
  const double T = mxGetScalar(prhs[2]);
  const size_t every = (size_t)floor(1.0 / mxGetScalar(prhs[3]) + 0.5);
  if (N < 1 || !(r > 0.0) || !(T > 0.0) || every < 1) mexErrMsgTxt("bad arguments");

  mxArray *size = mxCreateDoubleMatrix(1, 2, mxREAL);
  mxGetPr(size)[0] = 1.0;
  const double first = ceil(r * T + 5.0 * sqrt(r * T) + 100.0);
  mxArray *batch = fetch(size, first);
  const double *U = mxGetPr(batch);
  double *mother = (double *)mxMalloc((size_t)first * sizeof(double));
  size_t n = 0;
  double t = -log(U[0]) / r;
  while (t < T && n + 1 < (size_t)first) {
    mother[n++] = t;
    t += -log(U[n]) / r;
  }
  mxDestroyArray(batch);

  const size_t per = n / every + 1;
  double **trains = (double **)mxMalloc(N * sizeof(double *));
  size_t *count = (size_t *)mxCalloc(N, sizeof(size_t));
  for (size_t i = 0; i < N; i++) trains[i] = (double *)mxMalloc(per * sizeof(double));
  /* The module's decisions take 16/15 hexadecimal digits each, six digits
   * a number: N n / 5.625 numbers. */
  double numbers = ceil((double)N * (double)n / 5.625);
  while (numbers > 0) {
    const double k = (numbers < 1048576.0) ? numbers : 1048576.0;
    batch = fetch(size, k);
    mxDestroyArray(batch);
    numbers -= k;
  }
  for (size_t i = 0; i < N; i++)
    for (size_t e = i % every; e < n; e += every) trains[i][count[i]++] = mother[e];

  if (s > 0.0) {
    size_t i = 0, k = 0;
    size_t left = 0;
    for (size_t c = 0; c < N; c++) left += count[c];
    while (left > 0) {
      const size_t K = (left < ((size_t)1 << 20)) ? left : ((size_t)1 << 20);
      batch = fetch(size, (double)K);
      const double *V = mxGetPr(batch);
      for (size_t q = 0; q < K; q++) {
        while (k == count[i]) {
          i++;
          k = 0;
        }
        trains[i][k] += s * (2.0 * V[q] - 1.0);
        k++;
      }
      mxDestroyArray(batch);
      left -= K;
    }
  }

  plhs[0] = mxCreateCellMatrix(N, 1);
  for (size_t i = 0; i < N; i++) {
    mxArray *row = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxFree(mxGetPr(row));
    mxSetN(row, count[i]);
    mxSetPr(row, trains[i]);
    mxSetCell(plhs[0], i, row);
  }
  mxFree(mother);
  mxFree(trains);
  mxFree(count);
  mxDestroyArray(size);
}

/* tickgen's argument checks, in their fixed order, filling the request.
 * Their messages are those of generation/messages.h. */
#include "arguments.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "hostdata.h"
#include "messages.h"
#include "methods.h"

enum { IN_RATE = 0, IN_TIME, IN_METHOD }; /* argument slots */

bool isRealDoubleScalar(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

bool isRateMatrix(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) && mxGetM(a) >= 2 && mxGetN(a) >= 2;
}

static bool allFinite(const double *x, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!isfinite(x[i])) return false;
  return true;
}

/* Method named by a char array; ends the call for anything else, NULL
 * included (a string object whose conversion gave nothing). */
static Method readMethodChars(const mxArray *a) {
  char name[METHOD_NAME_CHARS + 1];
  if (a == NULL || !mxIsChar(a) || mxIsEmpty(a) || mxGetNumberOfElements(a) > METHOD_NAME_CHARS)
    failWith(FAIL_BAD_METHOD_ARGUMENT);
  if (mxGetString(a, name, (mwSize)sizeof name) != 0) failWith(FAIL_UNREADABLE_METHOD);
  /* The whole text must match: a NUL inside it would end strcmp early. */
  const MethodEntry *m = (strlen(name) == mxGetNumberOfElements(a)) ? methodNamed(name, SAMPLED_RATE) : NULL;
  if (m == NULL) failWith(FAIL_UNKNOWN_METHOD);
  return (m == NULL) ? Approx : m->method; /* Approx: not reached */
}

/* Method named by argument 3; ends the call for anything else.  In MATLAB
 * "transform" is a string object, not a char array: a 1x1 one is turned
 * into a char array by the host's own char function and then read as
 * one.  A string array of any other size names no method.  (Octave has
 * no string class; its "transform" is a char array.) */
static Method readMethod(const mxArray *a) {
  if (!mxIsClass(a, "string") || mxGetNumberOfElements(a) != 1) return readMethodChars(a);
  mxArray *in[1] = {(mxArray *)a}; /* char only reads its argument */
  mxArray *out[1] = {NULL};
  const int status = mexCallMATLAB(1, out, 1, in, "char");
  const Method method = readMethodChars(status == 0 ? out[0] : NULL);
  mxDestroyArray(out[0]);
  return method;
}

void refuseArrayRate(const mxArray *rate) {
  if (mxGetNumberOfDimensions(rate) > 2)
    failWith(FAIL_BAD_RATE);
}

void readRequest(SimulationRequest *req, int nargs, const mxArray *args[], size_t columns) {
  if (nargs < 2 || nargs > 3) failWith(FAIL_ARGUMENT_COUNT);

  const mxArray *aRate = args[IN_RATE];
  /* A sparse array holds only its non-zeros, so it cannot be read as N samples. */
  if (!mxIsDouble(aRate) || mxIsComplex(aRate) || mxIsSparse(aRate) ||
      (columns == 1 && mxGetM(aRate) != 1 && mxGetN(aRate) != 1))
    failWith(FAIL_BAD_RATE);
  const size_t count = (columns == 1) ? mxGetNumberOfElements(aRate) : mxGetM(aRate);
  if (count > (size_t)INT32_MAX) failWith(FAIL_TOO_MANY_SAMPLES);
  req->rate = realData(aRate);
  req->N = (int32_t)count;

  if (req->N == 1) { /* constant rate over (0, T) */
    if (nargs > 2) failWith(FAIL_METHOD_WITH_SCALAR_RATE);
    if (!isRealDoubleScalar(args[IN_TIME])) failWith(FAIL_BAD_SECOND_ARGUMENT);
    req->method = Homogeneous;
    req->T = mxGetScalar(args[IN_TIME]);
    if (!(req->T > 0.0)) failWith(FAIL_NON_POSITIVE_TIME);
    if (!isfinite(req->T)) failWith(FAIL_INFINITE_TIME);
    req->dt = mxGetNaN();
  } else { /* rate sampled every dt */
    req->method = (nargs == 3) ? readMethod(args[IN_METHOD]) : Approx;
    if (!isRealDoubleScalar(args[IN_TIME])) failWith(FAIL_BAD_SECOND_ARGUMENT);
    req->dt = mxGetScalar(args[IN_TIME]);
    if (!(req->dt > 0.0)) failWith(FAIL_NON_POSITIVE_PERIOD);
    if (!isfinite(req->dt)) failWith(FAIL_INFINITE_PERIOD);
    req->T = req->dt * (double)req->N;
    if (!isfinite(req->T)) failWith(FAIL_INFINITE_TIME);
  }
  /* Non-finite samples leave the capacity estimates and the loops without
   * a defined end. */
  if (!allFinite(req->rate, count * columns)) failWith(FAIL_NON_FINITE_RATE);
}

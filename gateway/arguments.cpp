/* tickgen's argument checks, in their fixed order, filling the request.
 *
 * Every error carries an identifier tickgen:<cause>, one per message; help
 * tickgen lists them.  Callers match both the identifiers and the message
 * texts exactly, so neither may change. */
#include "arguments.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

enum { IN_RATE = 0, IN_TIME, IN_METHOD }; /* argument slots */
enum { METHOD_CHARS = 10 };               /* longest method name */

bool isRealDoubleScalar(const mxArray *a) {
  return mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfElements(a) == 1;
}

static bool allFinite(const double *x, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!isfinite(x[i])) return false;
  return true;
}

/* Method named by a char array; ends the call for anything else, NULL
 * included (a string object whose conversion gave nothing). */
static Method readMethodChars(const mxArray *a) {
  char name[METHOD_CHARS + 1];
  /* "argument argument" stays: callers match every message of the module
   * exactly, this one with its doubled word. */
  if (a == NULL || !mxIsChar(a) || mxIsEmpty(a) || mxGetNumberOfElements(a) > METHOD_CHARS)
    mexErrMsgIdAndTxt("tickgen:badMethodArgument",
                      "The third argument argument must be a valid method string.");
  if (mxGetString(a, name, (mwSize)sizeof name) != 0)
    mexErrMsgIdAndTxt("tickgen:unreadableMethod", "Could not read the method type string.");
  /* The whole text must match: a NUL inside it would end strcmp early. */
  if (strlen(name) == mxGetNumberOfElements(a)) {
    if (strcmp(name, "approx") == 0) return Approx;
    if (strcmp(name, "transform") == 0) return Transform;
    if (strcmp(name, "integ&fire") == 0) return IntegFire;
  }
  mexErrMsgIdAndTxt("tickgen:unknownMethod", "Invalid method type.");
  return Approx; /* not reached */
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
    mexErrMsgIdAndTxt("tickgen:badRate", "The first argument must be a real, double-precision scalar or vector.");
}

void readRequest(SimulationRequest *req, int nargs, const mxArray *args[], size_t columns) {
  if (nargs < 2 || nargs > 3)
    mexErrMsgIdAndTxt("tickgen:argumentCount", "Requires two or three input arguments.");

  const mxArray *aRate = args[IN_RATE];
  /* A sparse array holds only its non-zeros, so it cannot be read as N samples. */
  if (!mxIsDouble(aRate) || mxIsComplex(aRate) || mxIsSparse(aRate) ||
      (columns == 1 && mxGetM(aRate) != 1 && mxGetN(aRate) != 1))
    mexErrMsgIdAndTxt("tickgen:badRate",
                      "The first argument must be a real, double-precision scalar or vector.");
  const size_t count = (columns == 1) ? mxGetNumberOfElements(aRate) : mxGetM(aRate);
  if (count > (size_t)INT32_MAX)
    mexErrMsgIdAndTxt("tickgen:tooManySamples", "The rate has too many samples.");
  req->rate = mxGetPr(aRate);
  req->N = (int32_t)count;

  if (req->N == 1) { /* constant rate over (0, T) */
    if (nargs > 2)
      mexErrMsgIdAndTxt("tickgen:methodWithScalarRate",
                        "Exactly two input arguments required if 'rate' is a scalar.");
    if (!isRealDoubleScalar(args[IN_TIME]))
      mexErrMsgIdAndTxt("tickgen:badSecondArgument",
                        "The second argument must be a real, double-precision scalar.");
    req->method = Homogeneous;
    req->T = mxGetScalar(args[IN_TIME]);
    if (!(req->T > 0.0))
      mexErrMsgIdAndTxt("tickgen:nonPositiveTime", "The simulation time must be greater than zero.");
    if (!isfinite(req->T)) mexErrMsgIdAndTxt("tickgen:infiniteTime", "The simulation time must be finite.");
    req->dt = mxGetNaN();
  } else { /* rate sampled every dt */
    req->method = (nargs == 3) ? readMethod(args[IN_METHOD]) : Approx;
    if (!isRealDoubleScalar(args[IN_TIME]))
      mexErrMsgIdAndTxt("tickgen:badSecondArgument",
                        "The second argument must be a real, double-precision scalar.");
    req->dt = mxGetScalar(args[IN_TIME]);
    if (!(req->dt > 0.0))
      mexErrMsgIdAndTxt("tickgen:nonPositivePeriod",
                        "The rate function sampling period must be greater than zero.");
    if (!isfinite(req->dt))
      mexErrMsgIdAndTxt("tickgen:infinitePeriod", "The rate function sampling period must be finite.");
    req->T = req->dt * (double)req->N;
    if (!isfinite(req->T)) mexErrMsgIdAndTxt("tickgen:infiniteTime", "The simulation time must be finite.");
  }
  /* Non-finite samples leave the capacity estimates and the loops without
   * a defined end. */
  if (!allFinite(req->rate, count * columns))
    mexErrMsgIdAndTxt("tickgen:nonFiniteRate", "The rate must be finite.");
}

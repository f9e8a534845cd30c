/* The options of a renewal process, checked in the order given.
 *
 * Every error carries an identifier tickgen_renewal:<cause>, one per
 * message; help tickgen_renewal lists them.  Callers match both the
 * identifiers and the message texts exactly. */
#include "renewal_arguments.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "arguments.h"

enum { TEXT_CHARS = 16 }; /* longest option name or value compared */

/* Bounds of CV: the gamma's shape 1/CV^2 stays where its samplers are
 * exact in double precision. */
static const double CV_LEAST = 1e-3;
static const double CV_MOST = 1e3;

enum Option { OPT_INTERVAL = 0, OPT_CV, OPT_DEADTIME, OPT_START, OPT_COUNT };
static const char *const OPTION_NAMES[OPT_COUNT] = {"interval", "cv", "deadtime", "start"};

/* Copies a char row of 1 to TEXT_CHARS characters into text, lower case,
 * and returns 1; returns 0 for anything else, a NUL inside included. */
static int readCharsLower(const mxArray *a, char text[TEXT_CHARS + 1]) {
  if (a == NULL || !mxIsChar(a) || mxGetM(a) != 1 || mxGetN(a) < 1 || mxGetN(a) > TEXT_CHARS) return 0;
  if (mxGetString(a, text, (mwSize)TEXT_CHARS + 1) != 0) return 0;
  if (strlen(text) != mxGetN(a)) return 0;
  for (char *c = text; *c != '\0'; c++) *c = (char)tolower((unsigned char)*c);
  return 1;
}

/* readCharsLower of a, or of char(a) for a 1x1 string object (MATLAB's
 * "..."), converted by the host. */
static int readText(const mxArray *a, char text[TEXT_CHARS + 1]) {
  if (!mxIsClass(a, "string") || mxGetNumberOfElements(a) != 1) return readCharsLower(a, text);
  mxArray *in[1] = {(mxArray *)a}; /* char only reads its argument */
  mxArray *out[1] = {NULL};
  const int status = mexCallMATLAB(1, out, 1, in, "char");
  const int ok = readCharsLower(status == 0 ? out[0] : NULL, text);
  mxDestroyArray(out[0]);
  return ok;
}

static IntervalLaw readLaw(const mxArray *a) {
  char text[TEXT_CHARS + 1];
  if (readText(a, text)) {
    if (strcmp(text, "exponential") == 0) return LawExponential;
    if (strcmp(text, "gamma") == 0) return LawGamma;
    if (strcmp(text, "lognormal") == 0) return LawLognormal;
    if (strcmp(text, "invgauss") == 0) return LawInvGauss;
  }
  mexErrMsgIdAndTxt("tickgen_renewal:unknownInterval",
                    "The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'.");
  return LawGamma; /* not reached */
}

static RenewalStart readStart(const mxArray *a) {
  char text[TEXT_CHARS + 1];
  if (readText(a, text)) {
    if (strcmp(text, "equilibrium") == 0) return StartEquilibrium;
    if (strcmp(text, "event") == 0) return StartEvent;
  }
  mexErrMsgIdAndTxt("tickgen_renewal:unknownStart", "The start must be 'equilibrium' or 'event'.");
  return StartEquilibrium; /* not reached */
}

static double readCV(const mxArray *a) {
  const double cv = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(cv >= CV_LEAST && cv <= CV_MOST)) /* NaN fails too */
    mexErrMsgIdAndTxt("tickgen_renewal:badCV",
                      "The coefficient of variation must be a real scalar from 0.001 to 1000.");
  return cv;
}

static double readDeadTime(const mxArray *a) {
  const double d = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(d >= 0.0) || !isfinite(d))
    mexErrMsgIdAndTxt("tickgen_renewal:badDeadTime", "The dead time must be a finite, non-negative real scalar.");
  return d + 0.0; /* -0 as 0 */
}

static enum Option readOptionName(const mxArray *a) {
  char text[TEXT_CHARS + 1];
  if (readText(a, text))
    for (int k = 0; k < OPT_COUNT; k++)
      if (strcmp(text, OPTION_NAMES[k]) == 0) return (enum Option)k;
  mexErrMsgIdAndTxt("tickgen_renewal:unknownOption",
                    "Unknown option: the options are 'Interval', 'CV', 'DeadTime' and 'Start'.");
  return OPT_COUNT; /* not reached */
}

void readRenewalOptions(RenewalRequest *req, int nargs, const mxArray *args[]) {
  req->law = LawGamma;
  req->cv = 1.0;
  req->deadTime = 0.0;
  req->start = StartEquilibrium;
  if (nargs % 2 != 0)
    mexErrMsgIdAndTxt("tickgen_renewal:optionPairs", "The options must come in name-value pairs.");
  int given[OPT_COUNT] = {0, 0, 0, 0};
  for (int k = 0; k < nargs; k += 2) {
    const enum Option option = readOptionName(args[k]);
    if (given[option])
      mexErrMsgIdAndTxt("tickgen_renewal:repeatedOption", "An option may be given only once.");
    given[option] = 1;
    const mxArray *value = args[k + 1];
    switch (option) {
      case OPT_INTERVAL: req->law = readLaw(value); break;
      case OPT_CV: req->cv = readCV(value); break;
      case OPT_DEADTIME: req->deadTime = readDeadTime(value); break;
      case OPT_START: req->start = readStart(value); break;
      case OPT_COUNT: break;
    }
  }
  if (req->law == LawExponential && req->cv != 1.0)
    mexErrMsgIdAndTxt("tickgen_renewal:exponentialCV", "The exponential law has a coefficient of variation of 1.");
  if (req->law == LawGamma && req->cv == 1.0) req->law = LawExponential; /* shape 1 */
}

void checkDeadTime(const RenewalRequest *req, size_t columns) {
  const double d = req->deadTime;
  if (d == 0.0) return;
  const size_t n = (size_t)req->base.N * columns;
  for (size_t i = 0; i < n; i++)
    if (!(req->base.rate[i] * d < 1.0))
      mexErrMsgIdAndTxt("tickgen_renewal:deadTimeTooLong",
                        "The rate times the dead time must be below 1 in every sample.");
}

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

/* The errors of the options, in the order the checks meet them. */
enum RenewalFailure {
  FAIL_OPTION_PAIRS,     /* tickgen_renewal:optionPairs */
  FAIL_UNKNOWN_OPTION,   /* tickgen_renewal:unknownOption */
  FAIL_REPEATED_OPTION,  /* tickgen_renewal:repeatedOption */
  FAIL_UNKNOWN_INTERVAL, /* tickgen_renewal:unknownInterval */
  FAIL_BAD_CV,           /* tickgen_renewal:badCV */
  FAIL_BAD_DEAD_TIME,    /* tickgen_renewal:badDeadTime */
  FAIL_UNKNOWN_START,    /* tickgen_renewal:unknownStart */
  FAIL_EXPONENTIAL_CV,   /* tickgen_renewal:exponentialCV */
  FAIL_DEAD_TIME_LONG    /* tickgen_renewal:deadTimeTooLong */
};

/* Ends the call with f's message and identifier, each written once here. */
static void failOption(enum RenewalFailure f) {
  switch (f) {
    case FAIL_OPTION_PAIRS:
      mexErrMsgIdAndTxt("tickgen_renewal:optionPairs", "The options must come in name-value pairs.");
      break;
    case FAIL_UNKNOWN_OPTION:
      mexErrMsgIdAndTxt("tickgen_renewal:unknownOption",
                        "Unknown option: the options are 'Interval', 'CV', 'DeadTime' and 'Start'.");
      break;
    case FAIL_REPEATED_OPTION:
      mexErrMsgIdAndTxt("tickgen_renewal:repeatedOption", "An option may be given only once.");
      break;
    case FAIL_UNKNOWN_INTERVAL:
      mexErrMsgIdAndTxt("tickgen_renewal:unknownInterval",
                        "The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'.");
      break;
    case FAIL_BAD_CV:
      mexErrMsgIdAndTxt("tickgen_renewal:badCV",
                        "The coefficient of variation must be a real scalar from 0.001 to 1000.");
      break;
    case FAIL_BAD_DEAD_TIME:
      mexErrMsgIdAndTxt("tickgen_renewal:badDeadTime",
                        "The dead time must be a finite, non-negative real scalar.");
      break;
    case FAIL_UNKNOWN_START:
      mexErrMsgIdAndTxt("tickgen_renewal:unknownStart", "The start must be 'equilibrium' or 'event'.");
      break;
    case FAIL_EXPONENTIAL_CV:
      mexErrMsgIdAndTxt("tickgen_renewal:exponentialCV",
                        "The exponential law has a coefficient of variation of 1.");
      break;
    case FAIL_DEAD_TIME_LONG:
      mexErrMsgIdAndTxt("tickgen_renewal:deadTimeTooLong",
                        "The rate times the dead time must be below 1 in every sample.");
      break;
  }
}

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
  failOption(FAIL_UNKNOWN_INTERVAL);
  return LawGamma; /* not reached */
}

static RenewalStart readStart(const mxArray *a) {
  char text[TEXT_CHARS + 1];
  if (readText(a, text)) {
    if (strcmp(text, "equilibrium") == 0) return StartEquilibrium;
    if (strcmp(text, "event") == 0) return StartEvent;
  }
  failOption(FAIL_UNKNOWN_START);
  return StartEquilibrium; /* not reached */
}

static double readCV(const mxArray *a) {
  const double cv = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(cv >= CV_LEAST && cv <= CV_MOST)) failOption(FAIL_BAD_CV); /* NaN fails too */
  return cv;
}

static double readDeadTime(const mxArray *a) {
  const double d = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(d >= 0.0) || !isfinite(d)) failOption(FAIL_BAD_DEAD_TIME);
  return d + 0.0; /* -0 as 0 */
}

/* The option a names, or OPT_COUNT when it names none. */
static enum Option optionOf(const mxArray *a) {
  char text[TEXT_CHARS + 1];
  if (readText(a, text))
    for (int k = 0; k < OPT_COUNT; k++)
      if (strcmp(text, OPTION_NAMES[k]) == 0) return (enum Option)k;
  return OPT_COUNT;
}

int firstRenewalOption(int from, int nargs, const mxArray *args[]) {
  for (int k = from; k < nargs; k++)
    if (optionOf(args[k]) != OPT_COUNT) return k;
  return nargs;
}

static enum Option readOptionName(const mxArray *a) {
  const enum Option option = optionOf(a);
  if (option == OPT_COUNT) failOption(FAIL_UNKNOWN_OPTION);
  return option;
}

void readRenewalOptions(RenewalProcess *p, int nargs, const mxArray *args[]) {
  p->law = LawGamma;
  p->cv = 1.0;
  p->deadTime = 0.0;
  p->start = StartEquilibrium;
  if (nargs % 2 != 0) failOption(FAIL_OPTION_PAIRS);
  int given[OPT_COUNT] = {0, 0, 0, 0};
  for (int k = 0; k < nargs; k += 2) {
    const enum Option option = readOptionName(args[k]);
    if (option == OPT_COUNT) return; /* not reached: readOptionName ends the call */
    if (given[option]) failOption(FAIL_REPEATED_OPTION);
    given[option] = 1;
    const mxArray *value = args[k + 1];
    switch (option) {
      case OPT_INTERVAL: p->law = readLaw(value); break;
      case OPT_CV: p->cv = readCV(value); break;
      case OPT_DEADTIME: p->deadTime = readDeadTime(value); break;
      case OPT_START: p->start = readStart(value); break;
      case OPT_COUNT: break;
    }
  }
  if (p->law == LawExponential && p->cv != 1.0) failOption(FAIL_EXPONENTIAL_CV);
  if (p->law == LawGamma && p->cv == 1.0) p->law = LawExponential; /* shape 1 */
}

void checkDeadTime(const SimulationRequest *req, const RenewalProcess *p, size_t columns) {
  const double d = p->deadTime;
  if (d == 0.0) return;
  const size_t n = (size_t)req->N * columns;
  for (size_t i = 0; i < n; i++)
    if (!(req->rate[i] * d < 1.0)) failOption(FAIL_DEAD_TIME_LONG);
}

/* The values of a renewal process's options, checked in a fixed order.
 *
 * Every error carries an identifier tickgen_renewal:<cause>, one per
 * message, each written once in failValue; help tickgen_renewal lists
 * them.  Callers match both the identifiers and the message texts
 * exactly.  The form of the options (known names, each once, with a
 * value) is the option reader's (options.cpp). */
#include "renewal_arguments.h"

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "arguments.h"

/* Bounds of CV: the gamma's shape 1/CV^2 stays where its samplers are
 * exact in double precision. */
static const double CV_LEAST = 1e-3;
static const double CV_MOST = 1e3;

static const OptionName NAMES[RENEWAL_OPTION_COUNT] = {
    {"Interval", RENEWAL_INTERVAL}, {"CV", RENEWAL_CV}, {"DeadTime", RENEWAL_DEAD_TIME}, {"Start", RENEWAL_START}};
static const OptionTable OPTIONS = {"tickgen_renewal", "the rate and T or dt", NAMES, RENEWAL_OPTION_COUNT, NULL, 0};

const OptionTable *renewalOptions(void) { return &OPTIONS; }

/* The errors of the values, in the order the checks meet them. */
enum ValueFailure {
  FAIL_UNKNOWN_INTERVAL, /* tickgen_renewal:unknownInterval */
  FAIL_BAD_CV,           /* tickgen_renewal:badCV */
  FAIL_BAD_DEAD_TIME,    /* tickgen_renewal:badDeadTime */
  FAIL_UNKNOWN_START,    /* tickgen_renewal:unknownStart */
  FAIL_EXPONENTIAL_CV,   /* tickgen_renewal:exponentialCV */
  FAIL_DEAD_TIME_LONG,   /* tickgen_renewal:deadTimeTooLong */
  FAIL_FREE_RATE_LARGE   /* tickgen_renewal:freeRateTooLarge */
};

/* Ends the call with f's message and identifier. */
static void failValue(enum ValueFailure f) {
  switch (f) {
    case FAIL_UNKNOWN_INTERVAL:
      mexErrMsgIdAndTxt("tickgen_renewal:unknownInterval",
                        "The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'.");
      break;
    case FAIL_BAD_CV:
      mexErrMsgIdAndTxt("tickgen_renewal:badCV",
                        "The coefficient of variation must be a real double scalar from 0.001 to 1000.");
      break;
    case FAIL_BAD_DEAD_TIME:
      mexErrMsgIdAndTxt("tickgen_renewal:badDeadTime",
                        "The dead time must be a finite, non-negative real double scalar.");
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
    case FAIL_FREE_RATE_LARGE:
      mexErrMsgIdAndTxt("tickgen_renewal:freeRateTooLarge",
                        "The free rate, rate / (1 - rate times the dead time), must be finite in every sample.");
      break;
  }
}

/* The text of a char row or a 1x1 string object in lower case, as
 * readOptionText reads it; 0 for anything else. */
static int readLower(const mxArray *a, char text[OPTION_CHARS + 1]) {
  if (!readOptionText(a, text)) return 0;
  for (char *c = text; *c != '\0'; c++) *c = (char)tolower((unsigned char)*c);
  return 1;
}

static IntervalLaw readLaw(const mxArray *a) {
  char text[OPTION_CHARS + 1];
  if (readLower(a, text)) {
    if (strcmp(text, "exponential") == 0) return LawExponential;
    if (strcmp(text, "gamma") == 0) return LawGamma;
    if (strcmp(text, "lognormal") == 0) return LawLognormal;
    if (strcmp(text, "invgauss") == 0) return LawInvGauss;
  }
  failValue(FAIL_UNKNOWN_INTERVAL);
  return LawGamma; /* not reached */
}

static RenewalStart readStart(const mxArray *a) {
  char text[OPTION_CHARS + 1];
  if (readLower(a, text)) {
    if (strcmp(text, "equilibrium") == 0) return StartEquilibrium;
    if (strcmp(text, "event") == 0) return StartEvent;
  }
  failValue(FAIL_UNKNOWN_START);
  return StartEquilibrium; /* not reached */
}

static double readCV(const mxArray *a) {
  const double cv = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(cv >= CV_LEAST && cv <= CV_MOST)) failValue(FAIL_BAD_CV); /* NaN fails too */
  return cv;
}

static double readDeadTime(const mxArray *a) {
  const double d = isRealDoubleScalar(a) ? mxGetScalar(a) : -1.0;
  if (!(d >= 0.0) || !isfinite(d)) failValue(FAIL_BAD_DEAD_TIME);
  return d + 0.0; /* -0 as 0 */
}

bool anyRenewalValue(const mxArray *const values[RENEWAL_OPTION_COUNT]) {
  for (int k = 0; k < RENEWAL_OPTION_COUNT; k++)
    if (values[k] != NULL) return true;
  return false;
}

void readRenewalValues(RenewalProcess *p, const mxArray *const values[RENEWAL_OPTION_COUNT]) {
  p->law = (values[RENEWAL_INTERVAL] != NULL) ? readLaw(values[RENEWAL_INTERVAL]) : LawGamma;
  p->cv = (values[RENEWAL_CV] != NULL) ? readCV(values[RENEWAL_CV]) : 1.0;
  p->deadTime = (values[RENEWAL_DEAD_TIME] != NULL) ? readDeadTime(values[RENEWAL_DEAD_TIME]) : 0.0;
  p->start = (values[RENEWAL_START] != NULL) ? readStart(values[RENEWAL_START]) : StartEquilibrium;
  if (p->law == LawExponential && p->cv != 1.0) failValue(FAIL_EXPONENTIAL_CV);
  if (p->law == LawGamma && p->cv == 1.0) p->law = LawExponential; /* shape 1 */
}

void checkDeadTime(const SimulationRequest *req, const RenewalProcess *p, size_t columns) {
  const double d = p->deadTime;
  if (d == 0.0) return;
  const size_t n = (size_t)req->N * columns;
  for (size_t i = 0; i < n; i++)
    if (!(req->rate[i] * d < 1.0)) failValue(FAIL_DEAD_TIME_LONG);
  /* A rate near the largest double, with rate d still below 1, makes the
   * free rate infinite, and the intervals would be the dead time alone.
   * The same quotient as the runs compute. */
  for (size_t i = 0; i < n; i++) {
    const double r = req->rate[i];
    if (r > 0.0 && isinf(r / (1.0 - r * d))) failValue(FAIL_FREE_RATE_LARGE);
  }
}

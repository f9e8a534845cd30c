/* The options of a renewal process: their names for an option table
 * (options.h), the checks of their values, their order and messages, for
 * every entry point that takes them. */
#ifndef TICKGEN_RENEWAL_ARGUMENTS_H
#define TICKGEN_RENEWAL_ARGUMENTS_H

#include <stddef.h>

#include "internal.h"
#include "mex.h"
#include "options.h"
#include "renewal.h"
#include "request.h"

TICKGEN_INTERNAL_BEGIN

/* The options' values in the order readRenewalValues takes them: an entry
 * point's option table puts 'Interval', 'CV', 'DeadTime' and 'Start' in
 * slots first + RENEWAL_INTERVAL ... first + RENEWAL_START. */
enum { RENEWAL_INTERVAL = 0, RENEWAL_CV, RENEWAL_DEAD_TIME, RENEWAL_START, RENEWAL_OPTION_COUNT };

/* tickgen_renewal's option table: the four options in slots 0 to 3,
 * after the rate and T or dt. */
const OptionTable *renewalOptions(void);

/* Whether any of the values is given (not NULL). */
bool anyRenewalValue(const mxArray *const values[RENEWAL_OPTION_COUNT]);

/* Sets p from the values given (NULL: the default: a gamma of CV 1, no
 * dead time, the equilibrium start), checked in the order 'Interval',
 * 'CV', 'DeadTime', 'Start', then the exponential law's CV.  Ends the call
 * with the first failing check's message, identified
 * tickgen_renewal:<cause>.  A gamma of CV 1 becomes the exponential law.
 * Draws nothing; a value given as a string object is converted by the
 * host's char. */
void readRenewalValues(RenewalProcess *p, const mxArray *const values[RENEWAL_OPTION_COUNT]);

/* Ends the call unless rate * d < 1 for each of the req->N * columns
 * samples from req->rate on (negative samples count as 0). */
void checkDeadTime(const SimulationRequest *req, const RenewalProcess *p, size_t columns);

TICKGEN_INTERNAL_END

#endif

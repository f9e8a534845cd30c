/* Reading the options of a renewal process into its request: the checks,
 * their order and their messages, for every entry point that takes them. */
#ifndef TICKGEN_RENEWAL_ARGUMENTS_H
#define TICKGEN_RENEWAL_ARGUMENTS_H

#include <stddef.h>

#include "internal.h"
#include "mex.h"
#include "renewal.h"
#include "request.h"

TICKGEN_INTERNAL_BEGIN

/* Sets p to the defaults (gamma of CV 1, no dead time, equilibrium start), then
 * reads the nargs name-value arguments args[0..nargs) in order: 'Interval',
 * 'CV', 'DeadTime' and 'Start', names in any case, each at most once.
 * Ends the call with the first failing check's message, identified
 * tickgen_renewal:<cause>.  A gamma of CV 1 becomes the exponential law.
 * Draws nothing; a name or value given as a string object is converted by
 * the host's char. */
void readRenewalOptions(RenewalProcess *p, int nargs, const mxArray *args[]);

/* The index of the first of args[from..nargs) that names an option
 * ('Interval', 'CV', 'DeadTime' or 'Start', in any case), or nargs when
 * none does: where the options of a call that takes other arguments
 * first begin.  Draws nothing; a string object is read by the host's char. */
int firstRenewalOption(int from, int nargs, const mxArray *args[]);

/* Ends the call unless rate * d < 1 for each of the req->N * columns
 * samples from req->rate on (negative samples count as 0). */
void checkDeadTime(const SimulationRequest *req, const RenewalProcess *p, size_t columns);

TICKGEN_INTERNAL_END

#endif

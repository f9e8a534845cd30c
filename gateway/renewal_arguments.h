/* Reading the options of a renewal process into its request: the checks,
 * their order and their messages, for every entry point that takes them. */
#ifndef TICKGEN_RENEWAL_ARGUMENTS_H
#define TICKGEN_RENEWAL_ARGUMENTS_H

#include <stddef.h>

#include "mex.h"
#include "renewal.h"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(hidden)
#endif

/* Sets the defaults (gamma of CV 1, no dead time, equilibrium start), then
 * reads the nargs name-value arguments args[0..nargs) in order: 'Interval',
 * 'CV', 'DeadTime' and 'Start', names in any case, each at most once.
 * Ends the call with the first failing check's message, identified
 * tickgen_renewal:<cause>.  A gamma of CV 1 becomes the exponential law.
 * Draws nothing; a name or value given as a string object is converted by
 * the host's char. */
void readRenewalOptions(RenewalRequest *req, int nargs, const mxArray *args[]);

/* Ends the call unless rate * d < 1 for each of the req->base.N * columns
 * samples from req->base.rate on (negative samples count as 0). */
void checkDeadTime(const RenewalRequest *req, size_t columns);

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif

#endif

/* Reading tickgen's arguments into a request: the checks, their order and
 * their messages, shared by every entry point that takes them. */
#ifndef TICKGEN_ARGUMENTS_H
#define TICKGEN_ARGUMENTS_H

#include <stddef.h>

#include "internal.h"
#include "mex.h"
#include "request.h"

TICKGEN_INTERNAL_BEGIN

/* Whether a is one real double (a 1x1 sparse one included). */
bool isRealDoubleScalar(const mxArray *a);

/* Whether a is a real full double matrix of at least 2 rows and 2 columns:
 * one rate per column, for the entry points that run many trains. */
bool isRateMatrix(const mxArray *a);

/* Ends the call with tickgen's message for a rate it cannot read
 * (tickgen:badRate) when the rate has more than two dimensions. */
void refuseArrayRate(const mxArray *rate);

/* Checks tickgen's nargs arguments args[0..nargs) -- rate, then T or dt,
 * then the method -- in tickgen's order, ending the call with the first
 * failing check's message, and fills req.  `columns` is 1 for a rate that
 * must be a vector; more, for a real double matrix of that many columns
 * (checked by the caller), each column one rate of M samples: req then
 * describes the first column, and every sample of every column is checked. */
void readRequest(SimulationRequest *req, int nargs, const mxArray *args[], size_t columns);

TICKGEN_INTERNAL_END

#endif

/* tickgen's errors and its warning: one name for each message, used by
 * every file of gateway/ and generation/ that ends a call or warns.
 *
 * Every message carries an identifier tickgen:<cause>, one per message;
 * help tickgen lists them.  Callers match both the identifiers and the
 * texts exactly, so neither may change: each is written once, in
 * messages.cpp. */
#ifndef TICKGEN_MESSAGES_H
#define TICKGEN_MESSAGES_H

#include "internal.h"

TICKGEN_INTERNAL_BEGIN

/* The errors, in the order the checks meet them. */
enum Failure {
  FAIL_ARGUMENT_COUNT,          /* tickgen:argumentCount */
  FAIL_BAD_RATE,                /* tickgen:badRate */
  FAIL_TOO_MANY_SAMPLES,        /* tickgen:tooManySamples */
  FAIL_METHOD_WITH_SCALAR_RATE, /* tickgen:methodWithScalarRate */
  FAIL_BAD_METHOD_ARGUMENT,     /* tickgen:badMethodArgument */
  FAIL_UNREADABLE_METHOD,       /* tickgen:unreadableMethod */
  FAIL_UNKNOWN_METHOD,          /* tickgen:unknownMethod */
  FAIL_BAD_SECOND_ARGUMENT,     /* tickgen:badSecondArgument */
  FAIL_NON_POSITIVE_TIME,       /* tickgen:nonPositiveTime */
  FAIL_INFINITE_TIME,           /* tickgen:infiniteTime */
  FAIL_NON_POSITIVE_PERIOD,     /* tickgen:nonPositivePeriod */
  FAIL_INFINITE_PERIOD,         /* tickgen:infinitePeriod */
  FAIL_NON_FINITE_RATE,         /* tickgen:nonFiniteRate */
  FAIL_TOO_MANY_EVENTS,         /* tickgen:tooManyEvents */
  FAIL_OUT_OF_MEMORY,           /* tickgen:outOfMemory */
  FAIL_BAD_RAND_RESULT,         /* tickgen:badRandResult */
  FAIL_RAND_OUT_OF_RANGE        /* tickgen:randOutOfRange */
};

/* Ends the call with f's message and identifier.  Returns only if the host
 * lets it, which no host does (internal.h: the host unwinds the call). */
void failWith(Failure f);

/* Warns "tickgen:shrinkFailed": the result keeps an unused tail. */
void warnShrinkFailed(void);

TICKGEN_INTERNAL_END

#endif

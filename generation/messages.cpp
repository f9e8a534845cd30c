/* The text and identifier of every message tickgen gives, each written
 * once, as the host call that gives it. */
#include "messages.h"

#include "mex.h"

// Maps each Failure to one host call that does not come back, so callers need no cleanup before
// it. The switch has no default: a new Failure without a case here would return silently, and the
// caller would carry on past its failed check. Each text is also the format string of a
// printf-style call, so a percent sign in it would have to be doubled.
void failWith(Failure f) {
  switch (f) {
    case FAIL_ARGUMENT_COUNT:
      mexErrMsgIdAndTxt("tickgen:argumentCount", "Requires two or three input arguments.");
      break;
    case FAIL_BAD_RATE:
      mexErrMsgIdAndTxt("tickgen:badRate",
                        "The first argument must be a real, double-precision scalar or vector.");
      break;
    case FAIL_TOO_MANY_SAMPLES:
      mexErrMsgIdAndTxt("tickgen:tooManySamples", "The rate has too many samples.");
      break;
    // The text speaks of the argument count because a scalar rate leaves no method to choose: the
    // third argument is what is refused.
    case FAIL_METHOD_WITH_SCALAR_RATE:
      mexErrMsgIdAndTxt("tickgen:methodWithScalarRate",
                        "Exactly two input arguments required if 'rate' is a scalar.");
      break;
    case FAIL_BAD_METHOD_ARGUMENT:
      /* "argument argument" stays: callers match this text with its
       * doubled word. */
      mexErrMsgIdAndTxt("tickgen:badMethodArgument",
                        "The third argument argument must be a valid method string.");
      break;
    case FAIL_UNREADABLE_METHOD:
      mexErrMsgIdAndTxt("tickgen:unreadableMethod", "Could not read the method type string.");
      break;
    case FAIL_UNKNOWN_METHOD: mexErrMsgIdAndTxt("tickgen:unknownMethod", "Invalid method type."); break;
    case FAIL_BAD_SECOND_ARGUMENT:
      mexErrMsgIdAndTxt("tickgen:badSecondArgument",
                        "The second argument must be a real, double-precision scalar.");
      break;
    case FAIL_NON_POSITIVE_TIME:
      mexErrMsgIdAndTxt("tickgen:nonPositiveTime", "The simulation time must be greater than zero.");
      break;
    case FAIL_INFINITE_TIME:
      mexErrMsgIdAndTxt("tickgen:infiniteTime", "The simulation time must be finite.");
      break;
    case FAIL_NON_POSITIVE_PERIOD:
      mexErrMsgIdAndTxt("tickgen:nonPositivePeriod",
                        "The rate function sampling period must be greater than zero.");
      break;
    case FAIL_INFINITE_PERIOD:
      mexErrMsgIdAndTxt("tickgen:infinitePeriod", "The rate function sampling period must be finite.");
      break;
    case FAIL_NON_FINITE_RATE: mexErrMsgIdAndTxt("tickgen:nonFiniteRate", "The rate must be finite."); break;
    case FAIL_TOO_MANY_EVENTS:
      mexErrMsgIdAndTxt("tickgen:tooManyEvents", "The expected number of events is too large.");
      break;
    case FAIL_OUT_OF_MEMORY: mexErrMsgIdAndTxt("tickgen:outOfMemory", "Out of Memory"); break;
    // Concerns the array rand hands back, its type and size; the case below concerns the numbers
    // in it.
    case FAIL_BAD_RAND_RESULT:
      mexErrMsgIdAndTxt("tickgen:badRandResult",
                        "The host function rand must return a real double array of the requested size.");
      break;
    // Both ends are excluded because samplers rely on it: a gap is (-log u) / r, infinite at u = 0
    // and zero at u = 1, which would put two events at one time.
    case FAIL_RAND_OUT_OF_RANGE:
      mexErrMsgIdAndTxt("tickgen:randOutOfRange",
                        "The host function rand must return numbers in the open interval (0, 1).");
      break;
  }
}

// Unlike failWith, this normally returns, and the call goes on to give its result: the events are
// complete, and only the memory behind them is larger than needed.
void warnShrinkFailed(void) {
  mexWarnMsgIdAndTxt("tickgen:shrinkFailed",
                     "Unable to deallocate the unused portion of memory in the output array.");
}

/* Module library of the stand-in host: the entry point's signature, calls
 * back into the host, and messages.
 *
 * An extension module includes this header, defines mexFunction, and links
 * against the array library (mx) and this library (mex). */
#ifndef TICKGEN_HOST_MEX_H
#define TICKGEN_HOST_MEX_H

#include "matrix.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MEX_NORETURN __attribute__((noreturn))
#define MEX_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define MEX_NORETURN
#define MEX_FORMAT(fmt, first)
#endif

/* The gateway every module exports: nlhs results asked for, plhs their
 * slots (at least one), nrhs arguments in prhs. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

/* Calls the host function `name`; returns 0 on success.  A failing host
 * function ends the module call, as the host's own error does. */
int mexCallMATLAB(int nlhs, mxArray *plhs[], int nrhs, mxArray *prhs[], const char *name);

/* Evaluates `command` in the host; returns 0 on success.  The stand-in has
 * no interpreter and takes only the empty command, with which a module lets
 * the host act on a pending interrupt: the host may end the call there. */
int mexEvalString(const char *command);

/* Reports `text` as the call's error and ends the call; never returns.
 * The IdAndTxt forms also give the message an identifier, `id`, of the
 * form component:mnemonic, and take a printf format with its values. */
MEX_NORETURN void mexErrMsgTxt(const char *text);
MEX_NORETURN void mexErrMsgIdAndTxt(const char *id, const char *fmt, ...) MEX_FORMAT(2, 3);
void mexWarnMsgTxt(const char *text);
void mexWarnMsgIdAndTxt(const char *id, const char *fmt, ...) MEX_FORMAT(2, 3);
int mexPrintf(const char *fmt, ...);

#ifdef __cplusplus
}
#endif

#endif

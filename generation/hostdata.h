/* The data block of a real double array, through whichever API the host's
 * headers offer.  A module built with the interleaved complex API (MATLAB's
 * mex -R2018a, mkoctfile --mex -R2018a: MX_HAS_INTERLEAVED_COMPLEX is 1)
 * has mxGetDoubles and mxSetDoubles and may lack mxGetPr and mxSetPr; one
 * built with the separate complex API, the default of older releases, has
 * only the latter.  Every read and every hand-over of a double block in
 * the module goes through these two, so each API builds the same code. */
#ifndef TICKGEN_HOSTDATA_H
#define TICKGEN_HOSTDATA_H

#include "mex.h"

#if defined(MX_HAS_INTERLEAVED_COMPLEX) && MX_HAS_INTERLEAVED_COMPLEX

/* The elements of the real double array a. */
static inline double *realData(const mxArray *a) { return mxGetDoubles(a); }

/* Makes p, a block from the host allocator, the data of the real double
 * array a. */
static inline void setRealData(mxArray *a, double *p) { (void)mxSetDoubles(a, p); }

#else

static inline double *realData(const mxArray *a) { return mxGetPr(a); }
static inline void setRealData(mxArray *a, double *p) { mxSetPr(a, p); }

#endif

#endif

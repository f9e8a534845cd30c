/* Array library of the stand-in host: host arrays and the host allocator.
 *
 * These are the array operations an extension module may call, with the
 * names and signatures of the published MATLAB gateway interface.  Memory
 * obtained here during a module call is kept on that call's ledger and is
 * reclaimed by the host if the call ends in an error. */
#ifndef TICKGEN_HOST_MATRIX_H
#define TICKGEN_HOST_MATRIX_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* The complex API.  By default the separate one, that of the releases
 * before R2018a: a complex array's real and imaginary parts are two
 * blocks, read with mxGetPr and mxGetPi, and mxSetPr sets the real one.
 * A module built with MX_HAS_INTERLEAVED_COMPLEX defined to 1, as MATLAB's
 * mex -R2018a and mkoctfile --mex -R2018a define it, is given the
 * interleaved API instead: mxGetDoubles and mxSetDoubles for a real double
 * array, and none of mxGetPr, mxGetPi and mxSetPr, so that a call of the
 * separate API in such a module fails to compile.  The libraries define
 * both (TICKGEN_HOST_LIBRARY), and keep a complex array's parts in two
 * blocks either way: the interleaved API here has no call that reads
 * them. */
#ifndef MX_HAS_INTERLEAVED_COMPLEX
#define MX_HAS_INTERLEAVED_COMPLEX 0
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray;
typedef double mxDouble;
typedef size_t mwSize;
typedef size_t mwIndex;
typedef uint16_t mxChar;
typedef uint8_t mxLogical;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

/* Host allocator.  mxCalloc and mxMalloc end the call on failure;
 * mxRealloc returns NULL and leaves the old block in place. */
void *mxMalloc(size_t n);
void *mxCalloc(size_t n, size_t size);
void *mxRealloc(void *ptr, size_t size);
void mxFree(void *ptr);

/* Creation. */
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray *mxCreateDoubleScalar(double value);
mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID cls, mxComplexity flag);
mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray *mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag);
mxArray *mxCreateString(const char *str);
mxArray *mxCreateCharMatrixFromStrings(mwSize m, const char **str);
mxArray *mxCreateCellMatrix(mwSize m, mwSize n);
void mxDestroyArray(mxArray *a);

/* Inspection. */
mxClassID mxGetClassID(const mxArray *a);
/* The class name as the host's class() gives it ("double", "char",
 * "string", ...); mxIsClass compares it with `name`. */
const char *mxGetClassName(const mxArray *a);
bool mxIsClass(const mxArray *a, const char *name);
bool mxIsDouble(const mxArray *a);
bool mxIsSingle(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsSparse(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsLogical(const mxArray *a);
bool mxIsCell(const mxArray *a);
bool mxIsNumeric(const mxArray *a);
bool mxIsEmpty(const mxArray *a);
size_t mxGetM(const mxArray *a);
size_t mxGetN(const mxArray *a);
size_t mxGetNumberOfElements(const mxArray *a);
/* 2: the stand-in's arrays are all m-by-n. */
mwSize mxGetNumberOfDimensions(const mxArray *a);
size_t mxGetElementSize(const mxArray *a);
#if !MX_HAS_INTERLEAVED_COMPLEX || defined(TICKGEN_HOST_LIBRARY)
double *mxGetPr(const mxArray *a);
double *mxGetPi(const mxArray *a);
#endif
#if MX_HAS_INTERLEAVED_COMPLEX || defined(TICKGEN_HOST_LIBRARY)
/* The elements of a real double array; NULL for any other array. */
mxDouble *mxGetDoubles(const mxArray *a);
#endif
void *mxGetData(const mxArray *a);
mwIndex *mxGetIr(const mxArray *a);
mwIndex *mxGetJc(const mxArray *a);
mwSize mxGetNzmax(const mxArray *a);
mxArray *mxGetCell(const mxArray *a, mwIndex i);
double mxGetScalar(const mxArray *a);
int mxGetString(const mxArray *a, char *buf, mwSize buflen);
double mxGetNaN(void);
double mxGetInf(void);

/* Modification. */
void mxSetM(mxArray *a, mwSize m);
void mxSetN(mxArray *a, mwSize n);
#if !MX_HAS_INTERLEAVED_COMPLEX || defined(TICKGEN_HOST_LIBRARY)
void mxSetPr(mxArray *a, double *pr);
#endif
#if MX_HAS_INTERLEAVED_COMPLEX || defined(TICKGEN_HOST_LIBRARY)
/* mxSetPr for a real double array: returns 1, or 0 for any other array,
 * which it leaves as it is. */
int mxSetDoubles(mxArray *a, mxDouble *data);
#endif
void mxSetCell(mxArray *a, mwIndex i, mxArray *value);

#ifdef __cplusplus
}
#endif

#endif

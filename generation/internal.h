/* What every header of the module starts with: the rules all of its code
 * follows, and the macros that state them.
 *
 * No object with a destructor is live across a call of the host.  A host
 * error -- mexErrMsgIdAndTxt, an interrupt acted on at a poll, a block the
 * host cannot allocate, an error inside "rand" -- leaves the call without
 * returning to the module: the stand-in host unwinds the module's frames
 * by longjmp, which runs no destructor (and, for a frame that has one, is
 * undefined), and Octave by a C++ exception, which runs them.  So the
 * module is written in plain C style: plain structs held as locals of the
 * entry function, every block from the host allocator or a host array,
 * which the host reclaims when the call ends, however it ends, and nothing
 * freed on an error path. */
#ifndef TICKGEN_INTERNAL_H
#define TICKGEN_INTERNAL_H

/* Everything a header declares between TICKGEN_INTERNAL_BEGIN and
 * TICKGEN_INTERNAL_END stays inside the module, whatever line builds it:
 * the module exports mexFunction alone.  ELF and Mach-O linkers take this
 * from the objects; a Windows DLL exports what gateway/exports.def names. */
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#define TICKGEN_INTERNAL_BEGIN _Pragma("GCC visibility push(hidden)")
#define TICKGEN_INTERNAL_END _Pragma("GCC visibility pop")
#else
#define TICKGEN_INTERNAL_BEGIN
#define TICKGEN_INTERNAL_END
#endif

/* Every double product and quotient must round to double, and the capacity
 * estimate to single, as on 64-bit machines: on 32-bit x86 that takes SSE2
 * arithmetic, not the x87 unit's extended precision. */
#if defined(__i386__) && defined(__GNUC__) && !defined(__SSE2_MATH__)
#error "tickgen needs SSE2 arithmetic on 32-bit x86: compile with -msse2 -mfpmath=sse"
#endif
#if defined(_M_IX86) && !defined(__GNUC__) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2)
#error "tickgen needs SSE2 arithmetic on 32-bit x86: compile with /arch:SSE2"
#endif

/* Keeps a function out of line where the compiler would inline it, or
 * inlines it where the compiler would not. */
#if defined(__GNUC__)
#define NOT_INLINED __attribute__((noinline))
#define INLINED inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define NOT_INLINED __declspec(noinline)
#define INLINED __forceinline
#else
#define NOT_INLINED
#define INLINED inline
#endif

/* Bins a loop over samples walks between two looks at the poll clock. */
enum { BIN_CHUNK = 1 << 16 };

#endif

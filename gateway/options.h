/* Name-value options after a function's positional arguments, read from a
 * table of the function's own: each row names an option and the slot its
 * value goes into.  The reader checks the form (a known name, given once,
 * with a value) and hands the values over; what a value must be is the
 * caller's to check.
 *
 *   enum { OPT_SEEDS = 0, OPT_COUNT };
 *   static const OptionName names[] = {{"Seeds", OPT_SEEDS}};
 *   static const OptionTable table = {"tickgen_trials", "tickgen's arguments", names, 1, methods, 3};
 *   const mxArray *values[OPT_COUNT] = {NULL};
 *   readOptions(&table, nrhs - first, prhs + first, first + 1, values);
 *
 * Every error names the option (or the text given in its place) and
 * carries an identifier <function>:<cause>:
 *   unknownOption       Unknown option 'Seed': the options are 'Seeds'.
 *   repeatedOption      The option 'Seeds' is given twice.
 *   optionWithoutValue  The option 'Seeds' has no value.
 *   misplacedOption     The option 'Seeds' must come after tickgen's arguments.
 *   badOptionName       Argument 6 must be an option name.
 */
#ifndef TICKGEN_OPTIONS_H
#define TICKGEN_OPTIONS_H

#include "mex.h"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(hidden)
#endif

/* Longest option name the reader compares, in characters. */
enum { OPTION_CHARS = 31 };

/* One row of a function's option table. */
struct OptionName {
  const char *name; /* as documented ("Seeds"); matched whole, in any case */
  int slot;         /* index of its value in the caller's array of values */
};

struct OptionTable {
  const char *function;       /* the caller's name: the first part of every identifier */
  const char *positional;     /* what the options follow, as the misplaced option's message says it */
  const OptionName *names;    /* the options */
  int count;                  /* rows of names */
  const char *const *words;   /* texts of positional arguments (method names): found where an
                                 option name should be, they mean the options came too early */
  int wordCount;              /* entries of words; 0 with words NULL */
};

/* The text of a char row or a 1x1 MATLAB string object (converted by the
 * host's char) in buf, as mxGetString gives it; false for anything else,
 * and for a text of more than OPTION_CHARS characters or with a NUL. */
bool readOptionText(const mxArray *a, char buf[OPTION_CHARS + 1]);

/* The row of the option `a` names (its whole text in any case), or -1. */
int findOption(const OptionTable *t, const mxArray *a);

/* Whether `a` is text that names an option or comes near one: the same
 * letters in any case, or one of them the start of the other when the
 * shorter has at least three characters ("Seed", "seedss").  A caller
 * takes such an argument in a place that also takes other text (a method
 * name) as the start of the options. */
bool nearOption(const OptionTable *t, const mxArray *a);

/* Reads the pairs args[0..nargs) into values[slot] of each option given;
 * the caller sets every slot to NULL first.  `position` is the argument
 * number of args[0] in the call (counted from 1), for the messages.  Ends
 * the call with the first malformed pair's message, in argument order. */
void readOptions(const OptionTable *t, int nargs, const mxArray *args[], int position, const mxArray *values[]);

/* Ends the call: the option `a` (a text near one of the table's) stands
 * where the positional arguments are not all given yet. */
void refuseMisplacedOption(const OptionTable *t, const mxArray *a);

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif

#endif

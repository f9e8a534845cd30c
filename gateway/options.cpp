/* The name-value option reader: names matched in any case against the
 * caller's table, each pair checked for its form, the values handed over
 * by slot. */
#include "options.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

/* Identifier and message buffers: a function name, a cause, an option name
 * of OPTION_CHARS and the list of a table's names fit with room to spare. */
enum { ID_CHARS = 96, TEXT_CHARS = 512 };

static bool readChars(const mxArray *a, char buf[OPTION_CHARS + 1]) {
  if (a == NULL || !mxIsChar(a) || mxGetM(a) != 1 || mxGetN(a) > OPTION_CHARS ||
      mxGetString(a, buf, OPTION_CHARS + 1) != 0)
    return false;
  return strlen(buf) == mxGetN(a); /* a NUL inside would cut the text short */
}

bool readOptionText(const mxArray *a, char buf[OPTION_CHARS + 1]) {
  if (mxIsChar(a)) return readChars(a, buf);
  if (!mxIsClass(a, "string") || mxGetNumberOfElements(a) != 1) return false;
  mxArray *in[1] = {(mxArray *)a}; /* char only reads its argument */
  mxArray *out[1] = {NULL};
  const bool ok = mexCallMATLAB(1, out, 1, in, "char") == 0 && readChars(out[0], buf);
  mxDestroyArray(out[0]);
  return ok;
}

/* Whether a and b hold the same letters, in any case. */
static bool sameText(const char *a, const char *b) {
  for (; *a != '\0' && *b != '\0'; a++, b++)
    if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
  return *a == *b;
}

static int findText(const OptionTable *t, const char *text) {
  for (int i = 0; i < t->count; i++)
    if (sameText(text, t->names[i].name)) return i;
  return -1;
}

int findOption(const OptionTable *t, const mxArray *a) {
  char text[OPTION_CHARS + 1];
  return readOptionText(a, text) ? findText(t, text) : -1;
}

bool nearOption(const OptionTable *t, const mxArray *a) {
  char text[OPTION_CHARS + 1];
  if (!readOptionText(a, text)) return false;
  const size_t n = strlen(text);
  for (int i = 0; i < t->count; i++) {
    const size_t m = strlen(t->names[i].name);
    const size_t shorter = (n < m) ? n : m;
    if (shorter == n && shorter == m && sameText(text, t->names[i].name)) return true;
    if (shorter < 3) continue;
    char a3[OPTION_CHARS + 1], b3[OPTION_CHARS + 1];
    memcpy(a3, text, shorter);
    memcpy(b3, t->names[i].name, shorter);
    a3[shorter] = b3[shorter] = '\0';
    if (sameText(a3, b3)) return true;
  }
  return false;
}

/* Ends the call with the identifier <function>:<cause> and the message. */
static void refuse(const OptionTable *t, const char *cause, const char *message) {
  char id[ID_CHARS];
  snprintf(id, sizeof id, "%s:%s", t->function, cause);
  mexErrMsgIdAndTxt(id, "%s", message);
}

/* The text given for an option, fit to show in a message: printable
 * characters as they are, any other as '?'. */
static void showable(char text[OPTION_CHARS + 1]) {
  for (char *c = text; *c != '\0'; c++)
    if (!isprint((unsigned char)*c)) *c = '?';
}

static void refuseUnknown(const OptionTable *t, const char *given) {
  char list[TEXT_CHARS / 2] = "";
  for (int i = 0; i < t->count; i++) {
    const size_t used = strlen(list);
    snprintf(list + used, sizeof list - used, "%s'%s'", (i == 0) ? "" : (i + 1 == t->count) ? " and " : ", ",
             t->names[i].name);
  }
  char text[OPTION_CHARS + 1];
  snprintf(text, sizeof text, "%s", given);
  showable(text);
  char message[TEXT_CHARS];
  snprintf(message, sizeof message, "Unknown option '%s': the option%s %s.", text, (t->count == 1) ? " is" : "s are",
           list);
  refuse(t, "unknownOption", message);
}

void refuseMisplacedOption(const OptionTable *t, const mxArray *a) {
  char text[OPTION_CHARS + 1];
  const int row = readOptionText(a, text) ? findText(t, text) : -1;
  if (row < 0) {
    refuseUnknown(t, text);
    return;
  }
  char message[TEXT_CHARS];
  snprintf(message, sizeof message, "The option '%s' must come after %s.", t->names[row].name, t->positional);
  refuse(t, "misplacedOption", message);
}

void readOptions(const OptionTable *t, int nargs, const mxArray *args[], int position, const mxArray *values[]) {
  char message[TEXT_CHARS];
  for (int i = 0; i < nargs; i += 2) {
    char text[OPTION_CHARS + 1];
    if (!readOptionText(args[i], text)) {
      if (mxIsChar(args[i]) || mxIsClass(args[i], "string")) refuseUnknown(t, "...");
      snprintf(message, sizeof message, "Argument %d must be an option name.", position + i);
      refuse(t, "badOptionName", message);
    }
    for (int w = 0; w < t->wordCount; w++)
      if (strcmp(text, t->words[w]) == 0) refuseMisplacedOption(t, args[0]);
    const int row = findText(t, text);
    if (row < 0) refuseUnknown(t, text);
    const OptionName *o = &t->names[row];
    if (i + 1 >= nargs) {
      snprintf(message, sizeof message, "The option '%s' has no value.", o->name);
      refuse(t, "optionWithoutValue", message);
    }
    if (values[o->slot] != NULL) {
      snprintf(message, sizeof message, "The option '%s' is given twice.", o->name);
      refuse(t, "repeatedOption", message);
    }
    values[o->slot] = args[i + 1];
  }
}

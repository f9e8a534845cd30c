/* Sorting a train after jitter.  Each copy moved by at most s, so an event
 * lands behind only those of the 2 s before it: insertion sort, which takes
 * one step per such pair, is linear for the usual jitter.  When the steps
 * pass a budget of a few per event (a jitter long against the gaps), the
 * train is sorted again by bottom-up merge sort, about n log2 n steps. */
#include <string.h>

#include "correlated.h"

/* Merges the sorted runs x[lo, mid) and x[mid, hi) into y[lo, hi). */
static void mergeRuns(const double *x, double *y, size_t lo, size_t mid, size_t hi) {
  size_t i = lo, j = mid, k = lo;
  while (i < mid && j < hi) y[k++] = (x[j] < x[i]) ? x[j++] : x[i++];
  while (i < mid) y[k++] = x[i++];
  while (j < hi) y[k++] = x[j++];
}

static void mergeSort(double *x, size_t n, PollClock *clock) {
  double *scratch = (double *)mxMalloc(n * sizeof(double));
  double *from = x, *to = scratch;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = (n - lo > width) ? lo + width : n;
      const size_t hi = (n - mid > width) ? mid + width : n;
      mergeRuns(from, to, lo, mid, hi);
    }
    double *swap = from;
    from = to;
    to = swap;
    countWork(clock, (int32_t)((n < (size_t)POLL_PERIOD) ? n : (size_t)POLL_PERIOD));
  }
  if (from != x) memcpy(x, from, n * sizeof(double));
  mxFree(scratch);
}

void sortTimes(double *x, size_t n, PollClock *clock) {
  const size_t budget = 8 * n + 64; /* insertion steps before merge sort takes over */
  size_t steps = 0;
  for (size_t i = 1; i < n; i++) {
    const double v = x[i];
    if (!(v < x[i - 1])) continue;
    size_t j = i;
    while (j > 0 && x[j - 1] > v) {
      x[j] = x[j - 1];
      j -= 1;
    }
    x[j] = v;
    steps += i - j;
    if (steps > budget) {
      mergeSort(x, n, clock);
      return;
    }
  }
}

/* Multiple-interaction process: one mother train of rate rate / c, each
 * of its events copied into each train independently with probability c.
 *
 * The copy decisions read the stream as hexadecimal digits: each number u
 * gives the six digits of floor(u 2^24), most significant first (24 bits,
 * which every generator of doubles fills).  Train after train, and for
 * each mother event in time order, the next digit is compared with the
 * first hexadecimal digit of the probability p: below it, the train takes
 * the event; above it, not; equal, the next digits are compared with p's
 * next ones in the same way, and once p has no digit left it does not.
 * That is a uniform number, read digit by digit, compared with p: the
 * event is taken with probability exactly p, from 16/15 digits on average,
 * so one number of the stream makes about 5.6 decisions.
 *
 * p is c; with one rate per train the mother's rate in bin b is
 * lambda(b) = max_k rate_k(b) / c and p = rate_i(b) / lambda(b), for
 * train i and an event of bin b: each train is a Poisson process of its
 * own rate. */
#include "correlated.h"

/* The digits of the stream's numbers. */
struct DigitReader {
  uint32_t bits; /* floor(u 2^24) of the latest number */
  int32_t left;  /* its digits not yet read */
};

enum { DIGITS_PER_NUMBER = 6 };

/* Mother events between two looks at a train's room, at most: a train
 * takes at most one event of each, so a stretch is also no longer than
 * the train's free slots (roomFor), and the block grows with the events
 * the train takes, not with the mother's. */
static const int64_t ROOM_EVENTS = 4096;

/* The next digit, for a step that still expects `coins` decisions. */
static inline uint32_t nextDigit(DigitReader *d, UniformBatch *b, int64_t coins) {
  if (d->left == 0) {
    d->bits = (uint32_t)(nextNumber(b, coins / 5 + 1) * 16777216.0);
    d->left = DIGITS_PER_NUMBER;
  }
  d->left -= 1;
  return (d->bits >> (4 * d->left)) & 15u;
}

/* The decision once the first digit has equalled p's: `rest` is 16 p less
 * that digit, in [0, 1). */
static int takenAfterTie(DigitReader *d, UniformBatch *b, double rest, int64_t coins) {
  while (rest > 0.0) {
    const double scaled = rest * 16.0; /* exact: a power of two */
    const uint32_t digit = (uint32_t)scaled;
    const uint32_t u = nextDigit(d, b, coins);
    if (u != digit) return u < digit;
    rest = scaled - (double)digit; /* exact */
  }
  return 0;
}

/* p's first hexadecimal digit, 16 for p >= 1 (always taken), and the rest. */
static inline uint32_t firstDigit(double p, double *rest) {
  const double scaled = p * 16.0;
  if (!(scaled < 16.0)) {
    *rest = 0.0;
    return 16u;
  }
  const uint32_t digit = (scaled > 0.0) ? (uint32_t)scaled : 0u;
  *rest = (scaled > 0.0) ? scaled - (double)digit : 0.0;
  return digit;
}

/* Train t's decisions, one per mother event in time order: the event is
 * taken with probability p, whose first digit and rest are first[bin[e]]
 * and rest[bin[e]] (bin NULL: first[0] and rest[0] for every event).
 * `coins` counts the decisions of this train and the later ones.  Inlined
 * at its two calls, where bin is NULL or not, so each gets a loop of its
 * own. */
static INLINED void copyInto(CorrelatedRun *run, Train *t, const double *events, int64_t n, const int32_t *bin,
                             const uint32_t *first, const double *rest, DigitReader *digits, int64_t coins) {
  UniformBatch *b = &run->stream;
  /* The reader's state in locals, which stay in registers through the
   * loop; the rare tie hands it to takenAfterTie and takes it back. */
  uint32_t bits = digits->bits;
  int32_t left = digits->left;
  for (int64_t j = 0; j < n;) {
    const size_t free = roomFor(t, (size_t)(n - j));
    int64_t m = (n - j < ROOM_EVENTS) ? n - j : ROOM_EVENTS;
    if ((size_t)m > free) m = (int64_t)free;
    countWork(run->clock, (int32_t)m);
    double *out = t->times;
    size_t count = t->count;
    /* Every event is written into the next slot and counted only when it
     * is taken: no branch on a digit but for a tie. */
    for (const int64_t stop = j + m; j < stop; j++, coins--) {
      const int32_t k = (bin != NULL) ? bin[j] : 0; /* bin is NULL or not at each call: no test here */
      if (left == 0) {
        bits = (uint32_t)(nextNumber(b, coins / 5 + 1) * 16777216.0);
        left = DIGITS_PER_NUMBER;
      }
      left -= 1;
      const uint32_t u = (bits >> (4 * left)) & 15u;
      out[count] = events[j];
      count += (u - first[k]) >> 31; /* 1 when u < first[k] */
      if (u == first[k]) {
        digits->bits = bits;
        digits->left = left;
        count += (size_t)takenAfterTie(digits, b, rest[k], coins);
        bits = digits->bits;
        left = digits->left;
      }
    }
    t->count = count;
  }
  digits->bits = bits;
  digits->left = left;
}

void simulateMip(CorrelatedRun *run) {
  const CorrelatedRequest *req = run->req;
  SimulationRequest mother = req->rate;
  mother.rate = run->scaled;
  runProcess(run, &mother, &run->mother);

  const double *events = run->store.times;
  const int64_t n = run->store.Nout;
  const int32_t N = req->trains;
  DigitReader digits = {0u, 0};
  if (req->columns == 1) {
    double rest = 0.0;
    const uint32_t first = firstDigit(req->c, &rest);
    for (int32_t i = 0; i < N; i++)
      copyInto(run, &run->trains[i], events, n, NULL, &first, &rest, &digits, (int64_t)(N - i) * n);
  } else {
    /* Each event's bin: event times lie in (start, end] of their bin,
     * the ends summed one dt at a time as "transform" sums them.  Then,
     * train by train, p = rate_i(b) / lambda(b) in every bin. */
    const int32_t S = req->rate.N;
    const double dt = req->rate.dt;
    int32_t *bin = (int32_t *)mxMalloc((size_t)(n > 0 ? n : 1) * sizeof(int32_t));
    int32_t b = 0;
    double end = dt;
    for (int64_t j = 0; j < n; j++) {
      while (events[j] > end && b < S - 1) {
        b += 1;
        end = end + dt;
      }
      bin[j] = b;
    }
    uint32_t *first = (uint32_t *)mxMalloc((size_t)S * sizeof(uint32_t));
    double *rest = (double *)mxMalloc((size_t)S * sizeof(double));
    for (int32_t i = 0; i < N; i++) {
      const double *rate = req->rate.rate + (size_t)i * (size_t)S;
      for (int32_t k = 0; k < S; k++)
        first[k] = firstDigit((rate[k] > 0.0 && run->scaled[k] > 0.0) ? rate[k] / run->scaled[k] : 0.0, &rest[k]);
      countWork(run->clock, S);
      copyInto(run, &run->trains[i], events, n, bin, first, rest, &digits, (int64_t)(N - i) * n);
    }
    mxFree(bin);
    mxFree(first);
    mxFree(rest);
  }
  jitterTrains(run);
}

/* Correlated ensembles: N trains that share events.
 *
 * Every model starts from runs of tickgen's own process (a mother train,
 * and for "sip" a private train for each train), made exactly as tickgen
 * makes them from the host's stream, batches included.  The choices that
 * follow (which trains take a mother event, the jitter of each copy) read
 * the stream on through takeUniform.  So the
 * whole ensemble is a fixed function of the host's stream, and each step
 * can be written again in the host language from the same numbers:
 *
 *   mip: mother = tickgen(rate / c, T); then train after train, for each
 *        mother event, a copy decision read from hexadecimal digits of the
 *        numbers (correlated_mip.cpp), about 5.6 decisions a number;
 *   sip: mother = tickgen(c rate, T); then for each train in turn its
 *        private events tickgen((1 - c) rate, T) and one number per mother
 *        event for its jitter;
 *   cpp: mother = tickgen(N rate / E[A], T); then for each mother event one
 *        number for its amplitude and one for each train it goes into;
 *   jitter (mip, cpp): one number per copy, train after train, in time order.
 *
 * The models are the rows of a table (correlated.cpp, ModelEntry below).
 * A run (correlated.cpp) is planRuns, which checks every capacity before
 * anything is drawn, then runCorrelated, then the hand-over of the trains.
 * The per-model steps are in correlated_mip.cpp, correlated_sip.cpp and
 * correlated_cpp.cpp, the sort after jitter in correlated_sort.cpp. */
#ifndef TICKGEN_CORRELATED_H
#define TICKGEN_CORRELATED_H

#include <stddef.h>
#include <stdint.h>

#include "internal.h"
#include "methods.h"
#include "pool.h"
#include "request.h"
#include "run.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* How the trains share events. */
enum CorrelatedModel { Mip = 1, Sip = 2, Cpp = 3 };

struct CorrelatedRequest;
struct CorrelatedRun;

/* What a model's strength is given by. */
enum ModelParameter {
  BY_CORRELATION = 1, /* 'Correlation', c in [0, 1] */
  BY_AMPLITUDE = 2    /* 'Amplitude', a(1..N) */
};

/* One model: its name, what it takes, and its steps.  Adding a model is
 * one row of the table (correlated.cpp), its value of CorrelatedModel,
 * and one file with its simulate function. */
struct ModelEntry {
  const char *name; /* the value of 'Model' that selects it, in lower case */
  /* The mother's (or shared train's) rate from the joined positive sample r. */
  double (*motherRate)(const CorrelatedRequest *req, double r);
  void (*simulate)(CorrelatedRun *run); /* the model's steps, after the plan */
  CorrelatedModel model;                /* the value a request carries */
  ModelParameter parameter;             /* the option it needs (and the other it refuses) */
  int join;            /* one rate per train: the mother's sample from the largest (1) or least (-1) */
  bool zeroCorrelation; /* whether c = 0 is allowed (BY_CORRELATION) */
  bool ratePerTrain;    /* whether a rate matrix may give each train its own rate */
  bool privateTrains;   /* each train also has a private run of its own (its rate past the mother's) */
};

/* The entry of a model. */
const ModelEntry *modelOf(CorrelatedModel m);

/* The entry whose name is `name` (lower case), whole; NULL when none. */
const ModelEntry *modelNamed(const char *name);

/* The checked inputs of one call. */
struct CorrelatedRequest {
  SimulationRequest rate;  /* train 1's marginal rate: Homogeneous on (0, T) or Transform */
  int32_t trains;          /* N, at least 1 */
  size_t columns;          /* 1: every train has rate.rate; N: train i reads column i (mip, sip) */
  CorrelatedModel model;
  double c;                /* correlation: (0, 1] for mip, [0, 1] for sip; unused for cpp */
  const double *amplitude; /* cpp: a(1..N), owned by the host, summing to 1 within AMPLITUDE_SLACK */
  double meanAmplitude;    /* cpp: E[A] = sum j a(j) / sum a(j); 1 otherwise */
  double jitter;           /* s >= 0, finite: copies move by a uniform shift on [-s, s] */
};

/* How far from 1 the sum of an amplitude distribution may be. */
static const double AMPLITUDE_SLACK = 1e-9;

/* One train's events, in a block from the host allocator. */
struct Train {
  double *times; /* `slots` slots; events 0..count-1 */
  size_t count;  /* events held */
  size_t slots;  /* capacity */
};

/* What the call plans before it draws anything, and works with. */
struct CorrelatedRun {
  const CorrelatedRequest *req;
  Train *trains;         /* N trains, from the host allocator */
  double *scaled;        /* samples of the rate of the run being made (mother, private), or NULL */
  double *cdf;           /* cpp: F(j) = a(1) + ... + a(j) over the sum, F(N) = 1; else NULL */
  int32_t *order;        /* cpp: 0..N-1, the trains not yet picked behind the picked ones; else NULL */
  StorePlan mother;      /* the mother run's plan (sip: the shared run) */
  StorePlan shared;      /* sip with one rate for all: the plan every private run shares */
  double expectedCopies; /* events the mother's copies are expected to give all trains */
  EventStore store;      /* the latest tickgen run: mother, or a private train; its block kept from run to run */
  UniformPool runs;      /* the runs' batches: each run's numbers from requests of its own, as tickgen's */
  UniformBatch batch;    /* the latest run's batch, served by `runs` */
  UniformBatch stream;   /* the numbers read on after the runs (copies, picks, shifts) */
  PollClock *clock;      /* the call's countdown */
};

/* Numbers a batch of the stream holds at most (8 MB). */
enum { STREAM_CHUNK = 1 << 20 };

/* Checks and plans every run and block of the call, ending it with
 * tickgen's message before anything is drawn when a run expects too many
 * events, and allocates the trains.  Needs rate.N > 0. */
void planRuns(CorrelatedRun *run, const CorrelatedRequest *req, PollClock *clock);

/* Makes the ensemble into run->trains, each sorted. */
void runCorrelated(CorrelatedRun *run);

/* Releases what the run holds but the trains. */
void closeRun(CorrelatedRun *run);

/* ---- Steps shared by the models (correlated.cpp) --------------------- */

/* The mother run, or a private train: tickgen's process for the request
 * `req` (run->scaled, or the caller's rate) by its row of the method
 * table, into run->store, which holds its events in order.  Its batches
 * are the numbers tickgen's own call would fetch, each checked as tickgen
 * checks them.  `plan` is the request's plan, made by planRuns, or NULL:
 * planned here, its passes over the samples counted on the clock. */
void runProcess(CorrelatedRun *run, const SimulationRequest *req, const StorePlan *plan);

/* sip: train i's private request, its samples written into run->scaled
 * past the mother's: (1 - c) rate for a shared rate; for one rate per
 * train, rate_i less the shared rate c min_k rate_k. */
SimulationRequest privateRequest(CorrelatedRun *run, size_t i);

/* Free slots a train keeps before each stretch of copies, unless fewer
 * events are left to come. */
enum { ROOM_LEAST = 64 };

/* The free slots of train t, which can take at most `left` more events
 * (at least 1), after growing it when it has fewer than
 * min(left, ROOM_LEAST): by half its events and ROOM_LEAST more, never
 * past `left`, so that a train's block follows its own events and not the
 * mother's.  "Out of Memory" when the block cannot grow. */
size_t roomFor(Train *t, size_t left);

/* Makes room for one more event in train t, which can take at most `left`
 * more (at least 1). */
static inline void roomForOne(Train *t, size_t left) {
  if (t->count == t->slots) (void)roomFor(t, left);
}

/* The next number of the stream after the runs, for a step that still
 * needs `left` numbers (at least 1): a spent batch is replaced by the
 * next min(left, STREAM_CHUNK) numbers, so a step that knows its count
 * fetches exactly that many. */
static inline double nextNumber(UniformBatch *b, int64_t left) {
  return takeUniform(b, (int32_t)((left < (int64_t)STREAM_CHUNK) ? left : (int64_t)STREAM_CHUNK));
}

/* Moves each of t's events by s (2u - 1), u the stream's next number, in
 * order, dropping those that leave (0, T) ((0, T] when `closedEnd`), and
 * sorts what is kept.  `left` counts the numbers the jitter of this and
 * later trains still needs, this train's included, and is decreased. */
void jitterTrain(CorrelatedRun *run, Train *t, int64_t *left);

/* The jitter of every train, in train order: mip and cpp. */
void jitterTrains(CorrelatedRun *run);

/* The window's right end is part of it: sampled rates (times in (0, T]). */
static inline int closedEnd(const CorrelatedRequest *req) { return req->rate.method != Homogeneous; }

/* The events of all N trains; "Out of Memory" when their blocks' bytes
 * would not fit size_t. */
size_t countEvents(const Train *trains, int32_t N);

/* ---- The models ------------------------------------------------------ */
void simulateMip(CorrelatedRun *run);
void simulateSip(CorrelatedRun *run);
void simulateCpp(CorrelatedRun *run);

/* ---- Sorting (correlated_sort.cpp) ----------------------------------- */

/* Sorts x[0..n) increasingly.  Nearly sorted input, as jitter leaves it,
 * takes time in proportion to n and the displacements; anything else at
 * most about n log2 n steps, with n doubles of scratch from the host. */
void sortTimes(double *x, size_t n, PollClock *clock);

TICKGEN_INTERNAL_END

#endif

/* Renewal processes with dead time: the request and its run.
 *
 * The rate is a constant r on (0, T), or samples rate[i] every dt held over
 * each bin, negative samples read as 0.  After an event at s the process is
 * dead for d (in real time), and the next event is at the first u > s + d
 * with the integral from s + d to u of the free rate
 *     lambda(t) = rate(t) / (1 - rate(t) d)
 * equal to a fresh interval X of unit mean (the interval law).  For a
 * constant rate the mean interval is d + 1/lambda = 1/r exactly.  The
 * exponential law without dead time is the Poisson process of tickgen, and
 * runs tickgen's own loops (renewal.cpp). */
#ifndef TICKGEN_RENEWAL_H
#define TICKGEN_RENEWAL_H

#include "request.h"
#include "run.h"

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(hidden)
#endif

/* The law of the interval X on the operational clock, each of mean 1. */
enum IntervalLaw {
  LawExponential = 1, /* CV 1 */
  LawGamma = 2,       /* shape 1/CV^2, scale CV^2 */
  LawLognormal = 3,   /* exp(mu + sigma N), sigma^2 = log(1 + CV^2), mu = -sigma^2/2 */
  LawInvGauss = 4     /* inverse Gaussian of mean 1 and shape 1/CV^2 */
};

/* What the process was doing before 0. */
enum RenewalStart {
  StartEquilibrium = 1, /* stationary at 0, as if rate(1) had held forever before */
  StartEvent = 2        /* an event at 0 (not returned) */
};

struct RenewalRequest {
  SimulationRequest base; /* rate, window; method Homogeneous (constant rate) or Transform (samples) */
  IntervalLaw law;        /* LawExponential also for a gamma of CV 1 */
  double cv;              /* coefficient of variation of X: 1 for LawExponential */
  double deadTime;        /* d >= 0, finite; every sample has rate * d < 1 */
  RenewalStart start;
};

/* 1 when the request is a Poisson process (exponential law, no dead time),
 * which is tickgen's own run, whatever the start: the exponential is
 * memoryless, so the equilibrium start is the event start. */
int isPoissonRenewal(const RenewalRequest *req);

/* Runs the request in a store and batch set up by setupRun for req->base:
 * the first batch is the store's capacity (planStore), a function of the
 * request alone.  The Poisson process draws exactly what tickgen draws;
 * the other laws take their numbers one at a time through takeUniform,
 * as many as the stream decides, and replace a spent batch by about the
 * numbers the rest of the window expects (renewal.cpp).  Needs req->base.N
 * > 0; leaves the run for checkUndrawn and the hand-over. */
void simulateRenewal(const RenewalRequest *req, EventStore *s, UniformBatch *b);

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif

#endif

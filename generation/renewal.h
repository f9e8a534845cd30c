/* Renewal processes with dead time: the request and its run.
 *
 * The rate is a constant r on (0, T), or samples rate[i] every dt held over
 * each bin, negative samples read as 0.  After an event at s the process is
 * dead for d (in real time), and the next event is at the first u > s + d
 * with the integral from s + d to u of the free rate
 *     lambda(t) = rate(t) / (1 - rate(t) d)
 * equal to a fresh interval X of unit mean (the interval law).  For a
 * constant rate the mean interval is d + 1/lambda = 1/r exactly.  The
 * exponential law without dead time is the Poisson process of tickgen: its
 * request takes tickgen's own methods (renewalMethod), and the method
 * table's renewal rows (RenewalConstant, RenewalSampled) run the others. */
#ifndef TICKGEN_RENEWAL_H
#define TICKGEN_RENEWAL_H

#include "internal.h"
#include "request.h"

TICKGEN_INTERNAL_BEGIN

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

struct RenewalProcess {
  IntervalLaw law;    /* LawExponential also for a gamma of CV 1 */
  double cv;          /* coefficient of variation of X: 1 for LawExponential */
  double deadTime;    /* d >= 0, finite; every sample has rate * d < 1 */
  RenewalStart start; /* what the process was doing before 0 */
};

/* Makes req (rate and window read, method Homogeneous for a constant rate,
 * anything else for samples) a request of the process p, which must
 * outlive it.  A Poisson process (exponential law, no dead time) takes
 * tickgen's own method, Homogeneous or Transform, whatever the start: the
 * exponential is memoryless, so the equilibrium start is the event start,
 * and the run is tickgen's number for number.  Any other takes
 * RenewalConstant or RenewalSampled, whose sampler (simulateRenewal,
 * run.h) starts from the store's first batch (one number per slot, as
 * tickgen's) and then takes its numbers one at a time, as many as the
 * stream decides, replacing a spent batch by about the numbers the rest of
 * the window expects. */
void renewalMethod(SimulationRequest *req, const RenewalProcess *p);

TICKGEN_INTERNAL_END

#endif

/* Exact samplers of the interval laws and of their length-biased forms,
 * from the host's uniform numbers alone.
 *
 * Every number comes from takeUniform, so a sampler that rejects takes as
 * many numbers as the stream decides.  Normals come in pairs by Box-Muller
 * from two uniforms; the second of a pair is kept for the next normal.
 * The laws, each of mean 1, with a = 1/CV^2:
 *   gamma      Marsaglia-Tsang's rejection for shape >= 1; for a < 1,
 *              G(a) = G(a + 1) U^(1/a), taken through logarithms so that a
 *              tiny shape underflows only where the result does;
 *   lognormal  exp(mu + sigma N);
 *   invgauss   Michael-Schucany-Haas: one normal and one uniform.
 * Length-biased forms (density x f(x), for the equilibrium start):
 *   exponential  gamma of shape 2: -log U1 - log U2;
 *   gamma        shape a + 1, the same scale;
 *   lognormal    mu + sigma^2 in place of mu;
 *   invgauss     X + CV^2 W^2 with W a further normal: the Laplace
 *                transform of x f(x) is that of X times (1 + 2 CV^2 s)^(-1/2),
 *                the transform of CV^2 W^2. */
#ifndef TICKGEN_RENEWAL_LAWS_H
#define TICKGEN_RENEWAL_LAWS_H

#include <math.h>
#include <stdint.h>

#include "internal.h"
#include "renewal.h"
#include "request.h"
#include "run.h"
#include "store.h"
#include "uniforms.h"

TICKGEN_INTERNAL_BEGIN

/* Largest batch a spent one is replaced by: 8 MB of numbers. */
enum { RENEWAL_REFILL_MAX = 1 << 20, RENEWAL_REFILL_MIN = 64 };

struct IntervalSampler {
  IntervalLaw law;
  double cv2;       /* CV^2: the gamma's scale, the inverse Gaussian's 1/shape */
  double shape;     /* gamma: a */
  double mtD;       /* Marsaglia-Tsang for shape a (a >= 1) or a + 1 (a < 1): d = shape - 1/3 */
  double mtC;       /* and c = 1 / sqrt(9 d) */
  double mtDLb;     /* the same for the length-biased shape a + 1 */
  double mtCLb;
  double invShape;  /* gamma with a < 1: 1/a, the boost's exponent; 0 otherwise */
  double mu;        /* lognormal: -sigma^2 / 2 */
  double sigma;     /* lognormal: sqrt(log(1 + CV^2)) */
  double spare;     /* the second normal of the latest pair */
  int hasSpare;     /* 1 while spare is unused */
  double perEvent;  /* about the numbers an interval takes, for the refill size */
  double eventRate; /* events expected per unit time (the store's mean rate) */
  double T;         /* end of the window */
  double now;       /* latest event or bin end reached; the refill size follows T - now */
  UniformBatch *b;  /* the run's batch */
};

/* Numbers for a spent batch: a twentieth more than the rest of the window
 * expects, and RENEWAL_REFILL_MIN beyond, at most RENEWAL_REFILL_MAX.
 * Depends on the run's state alone. */
static inline int32_t renewalRefill(const IntervalSampler *g) {
  const double want = 1.05 * g->perEvent * g->eventRate * (g->T - g->now) + (double)RENEWAL_REFILL_MIN;
  if (!(want < (double)RENEWAL_REFILL_MAX)) return RENEWAL_REFILL_MAX; /* NaN too */
  return (want > (double)RENEWAL_REFILL_MIN) ? (int32_t)want : RENEWAL_REFILL_MIN;
}

/* The stream's next number (takeUniform), a spent batch replaced by
 * renewalRefill's count. */
static inline double nextUniform(IntervalSampler *g) { return takeUniform(g->b, renewalRefill(g)); }

static const double TWO_PI = 6.283185307179586476925286766559;

static inline double nextNormal(IntervalSampler *g) {
  if (g->hasSpare) {
    g->hasSpare = 0;
    return g->spare;
  }
  const double u1 = nextUniform(g);
  const double u2 = nextUniform(g);
  const double radius = sqrt(-2.0 * log(u1));
  const double angle = TWO_PI * u2;
  g->spare = radius * sin(angle);
  g->hasSpare = 1;
  return radius * cos(angle);
}

/* Gamma of shape d + 1/3 >= 1 and scale 1, by Marsaglia and Tsang's
 * rejection from a transformed normal, with its squeeze. */
static inline double gammaMT(IntervalSampler *g, double d, double c) {
  for (;;) {
    const double x = nextNormal(g);
    double v = 1.0 + c * x;
    if (!(v > 0.0)) continue;
    v = v * v * v;
    const double u = nextUniform(g);
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * x2 * x2) return d * v;
    if (log(u) < 0.5 * x2 + d * (1.0 - v + log(v))) return d * v;
  }
}

/* Michael-Schucany-Haas for the inverse Gaussian of mean 1 and shape
 * 1/cv2: the smaller root x of the chi-square relation, written without
 * cancellation, is kept with probability 1/(1 + x), else 1/x. */
static inline double invGauss(IntervalSampler *g) {
  const double n = nextNormal(g);
  const double a = 0.5 * g->cv2 * n * n;
  const double x = 1.0 / (1.0 + a + sqrt(a * (a + 2.0)));
  const double u = nextUniform(g);
  return (u * (1.0 + x) <= 1.0) ? x : 1.0 / x;
}

/* One interval X of the law. */
static inline double drawInterval(IntervalSampler *g) {
  switch (g->law) {
    case LawExponential: return -log(nextUniform(g));
    case LawGamma:
      if (g->invShape == 0.0) return gammaMT(g, g->mtD, g->mtC) * g->cv2;
      {
        const double big = gammaMT(g, g->mtD, g->mtC); /* shape a + 1 */
        const double u = nextUniform(g);
        return exp(log(big * g->cv2) + log(u) * g->invShape);
      }
    case LawLognormal: return exp(g->mu + g->sigma * nextNormal(g));
    case LawInvGauss: return invGauss(g);
  }
  return 1.0; /* not reached */
}

/* One length-biased interval, of density x f(x). */
static inline double drawBiasedInterval(IntervalSampler *g) {
  switch (g->law) {
    case LawExponential: {
      const double e1 = -log(nextUniform(g));
      return e1 - log(nextUniform(g));
    }
    case LawGamma: return gammaMT(g, g->mtDLb, g->mtCLb) * g->cv2;
    case LawLognormal: return exp(g->mu + g->sigma * g->sigma + g->sigma * nextNormal(g));
    case LawInvGauss: {
      const double x = invGauss(g);
      const double w = nextNormal(g);
      return x + g->cv2 * (w * w);
    }
  }
  return 1.0; /* not reached */
}

/* The sampler of the request's law over the run's batch. */
void openSampler(IntervalSampler *g, const SimulationRequest *req, const EventStore *s, UniformBatch *b);

TICKGEN_INTERNAL_END

#endif

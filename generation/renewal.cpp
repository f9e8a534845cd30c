/* Renewal processes with dead time, for a constant and a sampled rate.
 *
 * Operational time: the integral of the free rate lambda = rate/(1 - rate d)
 * outside the dead times.  Each interval is the dead time d, then the real
 * time the operational clock takes to rise by X.
 *
 * Equilibrium start.  With lambda1 the free rate of rate(1) (the rate
 * before 0) and D = d lambda1 the dead time on its clock, an interval
 * holds D + X operational units.  The interval that covers 0 is length
 * biased: in real time Y = d + X/lambda1 has the density y f_Y(y) / E[Y],
 * E[Y] = 1/rate(1), a mixture of X unbiased (weight d rate(1), the share
 * of the mean that is dead) and X length biased (weight 1 - d rate(1)).
 * The point 0 falls uniformly inside it: with U uniform, the age is
 * (1 - U) Y.  If the age is below d, 0 lies in the dead time, which ends
 * d - age later, and the whole free part X is still to run; otherwise the
 * free part has U (D + X) operational units left.  For a constant rate
 * this makes the first event U Y_lb, the forward-recurrence time, and the
 * count in (0, t) has mean rate t for every t. */
#include "renewal.h"

#include <math.h>
#include <stdint.h>

#include "internal.h"
#include "renewal_laws.h"
#include "request.h"
#include "run.h"
#include "store.h"
#include "uniforms.h"

void renewalMethod(SimulationRequest *req, const RenewalProcess *p) {
  const int poisson = p->law == LawExponential && p->deadTime == 0.0;
  const int constant = req->method == Homogeneous;
  if (poisson)
    req->method = constant ? Homogeneous : Transform;
  else
    req->method = constant ? RenewalConstant : RenewalSampled;
  req->renewal = poisson ? NULL : p;
}

/* About the numbers one interval takes: Marsaglia-Tsang accepts at least
 * 95 % of its tries, each a normal and a uniform; the shape below 1 adds
 * the boost's uniform; a normal takes one uniform (half a pair). */
static double numbersPerInterval(const RenewalProcess *p) {
  switch (p->law) {
    case LawExponential: return 1.0;
    case LawGamma: return (p->cv <= 1.0) ? 2.1 : 3.1;
    case LawLognormal: return 1.0;
    case LawInvGauss: return 2.0;
  }
  return 2.0;
}

void openSampler(IntervalSampler *g, const SimulationRequest *req, const EventStore *s, UniformBatch *b) {
  const RenewalProcess *p = req->renewal;
  const double cv2 = p->cv * p->cv;
  g->law = p->law;
  g->cv2 = cv2;
  g->shape = 1.0 / cv2;
  g->invShape = (g->shape < 1.0) ? cv2 : 0.0;
  const double mt = (g->shape < 1.0) ? g->shape + 1.0 : g->shape;
  g->mtD = mt - 1.0 / 3.0;
  g->mtC = 1.0 / sqrt(9.0 * g->mtD);
  g->mtDLb = (g->shape + 1.0) - 1.0 / 3.0;
  g->mtCLb = 1.0 / sqrt(9.0 * g->mtDLb);
  const double sigma2 = log1p(cv2);
  g->sigma = sqrt(sigma2);
  g->mu = -0.5 * sigma2;
  g->spare = 0.0;
  g->hasSpare = 0;
  g->perEvent = numbersPerInterval(p);
  g->eventRate = s->meanRate;
  g->T = req->T;
  g->now = 0.0;
  g->b = b;
}

/* Where the process stands at 0: dead for *deadLeft more (real time), then
 * *need operational units to the first event.  r1 is the rate before 0
 * (rate(1), negatives as 0). */
static void startState(IntervalSampler *g, const RenewalProcess *p, double r1, double *deadLeft,
                       double *need) {
  const double d = p->deadTime;
  if (p->start == StartEvent) {
    *deadLeft = d;
    *need = drawInterval(g);
    return;
  }
  const int dead = d > 0.0 && r1 > 0.0; /* a dead share of the covering interval */
  const int biased = !dead || !(nextUniform(g) < r1 * d);
  const double x = biased ? drawBiasedInterval(g) : drawInterval(g);
  const double u = nextUniform(g);
  if (!dead) { /* rate(1) = 0 counts as the limit rate(1) -> 0: no dead share */
    *deadLeft = 0.0;
    *need = u * x;
    return;
  }
  const double lambda1 = r1 / (1.0 - r1 * d);
  const double D = d * lambda1;
  const double total = D + x;
  const double age = (1.0 - u) * total; /* operational units since the covering interval began */
  if (age < D) {
    *deadLeft = (D - age) / lambda1;
    *need = x;
  } else {
    *deadLeft = 0.0;
    *need = u * total;
  }
}

/* The exponential law's intervals d + (-log u) / lambda, computed ahead
 * from the batch's next numbers into the store's free slots and then
 * summed from the latest event t, as many as the store holds, the batch
 * has left and the window expects (blockAhead): the sum does not wait for
 * a logarithm at each event.  The numbers are those one interval at a
 * time would take, in the same order and arithmetic, and never beyond the
 * batch, so no fetch is made earlier than one at a time would make it.
 * From the latest event *t, appends every event but the last it reaches
 * before T, and leaves that one in *t for the caller's growth check (or a
 * time at or after T).  Returns the intervals computed: 0 when the store
 * is full or the batch spent, where the caller takes one interval alone. */
static int32_t exponentialBlock(EventStore *s, UniformBatch *b, double *at, double T, double d, double lambda,
                                double r) {
  double t = *at;
  int32_t count = s->NoutMax - s->Nout;
  const int32_t left = b->count - b->pos;
  const int32_t ahead = blockAhead(r * (T - t));
  if (left < count) count = left;
  if (ahead < count) count = ahead;
  if (count <= 0) return 0;
  double *gap = s->times + s->Nout; /* the next free slots */
  UniformBatch next = *b;           /* a local cursor stays in a register across log() */
  int32_t inside = 0;               /* numbers so far in (0, 1) */
  for (int32_t k = 0; k < count; k++) {
    const double u = drawUniform(&next);
    inside += isOpenUnit(u);
    gap[k] = (-log(u)) / lambda;
  }
  b->pos = next.pos;
  if (inside != count) refuseUniforms();
  countWork(b->clock, count);
  for (int32_t k = 0; k + 1 < count; k++) {
    t = (t + d) + gap[k];
    if (!(T > t)) {
      *at = t;
      return count;
    }
    appendEvent(s, t); /* into gap[k], which is read */
  }
  *at = (t + d) + gap[count - 1];
  return count;
}

/* A constant rate r: each interval is d + X / lambda, added in turn. */
static void renewConstant(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double r = req->rate[0];
  const double T = req->T;
  const double d = req->renewal->deadTime;
  if (!(r > 0.0)) return; /* no events: the hand-over gives 0x0 */
  const double lambda = r / (1.0 - r * d);

  IntervalSampler g;
  openSampler(&g, req, s, b);
  double deadLeft = 0.0;
  double need = 0.0;
  startState(&g, req->renewal, r, &deadLeft, &need);
  double t = deadLeft + need / lambda;
  /* An interval that underflows to 0 (a gamma of tiny shape) still ends
   * after 0, where the window opens: at the first double after it. */
  if (!(t > 0.0)) t = nextafter(0.0, 1.0);
  while (T > t) {
    if (s->Nout >= s->NoutMax) (void)growStore(s, T, t);
    appendEvent(s, t);
    g.now = t;
    countWork(b->clock, 2);
    if (g.law == LawExponential && exponentialBlock(s, b, &t, T, d, lambda, r) > 0) continue;
    t = (t + d) + drawInterval(&g) / lambda;
  }
}

/* A sampled rate: bins walked in order, the operational clock rising by
 * lambda_i per unit time inside each bin outside the dead times.  An event
 * fires where the clock since the end of the last dead time reaches the
 * interval drawn for it, placed inside its bin by linear interpolation,
 * after the bin's start and after the end of the dead time. */
static void renewSampled(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  const double *rate = req->rate;
  const double dt = req->dt;
  const double T = req->T;
  const int32_t N = req->N;
  const double d = req->renewal->deadTime;

  IntervalSampler g;
  openSampler(&g, req, s, b);
  double freeFrom = 0.0; /* real time at which the latest dead time ends */
  double need = 0.0;     /* operational units from freeFrom to the next event */
  startState(&g, req->renewal, (rate[0] > 0.0) ? rate[0] : 0.0, &freeFrom, &need);

  double acc = 0.0;   /* operational units since freeFrom, up to the end of bin i */
  double start = 0.0; /* start of bin i: the end of bin i - 1 */
  double t = dt;      /* end of bin i, accumulated */
  int32_t i = 0;
  while (i < N) {
    const int32_t first = i;
    const int32_t end = (N - i > BIN_CHUNK) ? i + BIN_CHUNK : N;
    for (; i < end; i++, start = t, t = t + dt) {
      if (!(t > freeFrom) || !(rate[i] > 0.0)) continue; /* dead all through, or no rate */
      const double r = rate[i];
      const double lambda = r / (1.0 - r * d);
      double from = (freeFrom > start) ? freeFrom : start; /* the bin's free part starts here */
      acc = acc + ((from > start) ? lambda * (t - from) : lambda * dt);
      while (need <= acc) {
        const double over = acc - need;
        double e = t - over / lambda;
        /* The exact time lies in the bin's free part, after its start; a
         * rounding that puts it at or before the start takes the first
         * double after it, so the times stay in order. */
        if (!(e > from)) e = nextafter(from, t);
        if (s->Nout >= s->NoutMax) (void)growStore(s, T, e);
        appendEvent(s, e);
        g.now = e;
        need = drawInterval(&g);
        freeFrom = e + d;
        if (!(t > freeFrom)) { /* the next dead time outlasts the bin */
          acc = 0.0;
          break;
        }
        from = freeFrom;
        acc = (d == 0.0) ? over : lambda * (t - freeFrom);
      }
    }
    g.now = start;
    countWork(b->clock, (i - first) + 1);
  }

  /* The last bin may end past T by rounding: drop events after T. */
  while (s->Nout > 0 && !(s->times[s->Nout - 1] <= T)) s->Nout -= 1;
}

void simulateRenewal(const SimulationRequest *req, EventStore *s, UniformBatch *b) {
  if (req->method == RenewalConstant)
    renewConstant(req, s, b);
  else
    renewSampled(req, s, b);
}

/* The checked inputs of one call of tickgen. */
#ifndef TICKGEN_REQUEST_H
#define TICKGEN_REQUEST_H

#include <stdint.h>

/* How the events are generated: each value has one row in the method
 * table (methods.cpp), which holds its rules and its sampler. */
enum Method {
  Homogeneous = 1,
  Approx = 2,
  Transform = 3,
  IntegFire = 4,
  RenewalConstant = 5, /* a renewal process of a constant rate (renewal.h) */
  RenewalSampled = 6   /* a renewal process of a sampled rate */
};

struct RenewalProcess; /* the interval law, dead time and start of a renewal process (renewal.h) */

struct SimulationRequest {
  const double *rate;             /* N samples of argument 1, owned by the host; read only */
  int32_t N;                      /* number of samples */
  double T;                       /* end of the simulated window (0, T) */
  double dt;                      /* sampling period of the rate; NaN for a scalar rate */
  Method method;                  /* its method */
  const RenewalProcess *renewal;  /* for RenewalConstant and RenewalSampled, the process; else NULL */
};

#endif

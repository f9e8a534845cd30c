/* tickgen_renewal: event times of a renewal process with dead time, as a
 * host extension module.
 *
 * Build: build_tickgen compiles this file, like tickgen.cpp, with the other
 * .cpp files of gateway/ that define no entry point and every .cpp file of
 * generation/.
 *
 * Call:
 *   t = tickgen_renewal(rate, T, name, value, ...)    constant rate on (0, T)
 *   t = tickgen_renewal(rate, dt, name, value, ...)   rate sampled every dt
 * with the options 'Interval' ('exponential', 'gamma', 'lognormal',
 * 'invgauss'), 'CV', 'DeadTime' and 'Start' ('equilibrium', 'event').  t is
 * a 1xNout row of event times, or 0x0 when there is none.  Without options
 * (or with a gamma of CV 1, or the exponential law, and no dead time) it is
 * tickgen(rate, T) or tickgen(rate, dt, 'transform'), number for number.
 *
 * The gateway checks the rate and T or dt as tickgen does (arguments.cpp),
 * with tickgen's messages, then the options (renewal_arguments.cpp), then
 * runs set-up, the process and the hand-over of the result. */
#include "arguments.h"
#include "mex.h"
#include "renewal.h"
#include "renewal_arguments.h"
#include "request.h"
#include "run.h"

enum { IN_RATE = 0, IN_TIME, IN_OPTIONS }; /* argument slots: options from IN_OPTIONS on */
enum { OUT_TIMES = 0 };                     /* result slot */

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  RenewalRequest req;
  req.base.rate = NULL;
  req.base.N = 0;
  req.base.T = 0.0;
  req.base.dt = 0.0;
  req.base.method = Homogeneous;
  EventStore store;
  UniformBatch batch;
  PollClock clock = {POLL_PERIOD};
  (void)nlhs;

  /* ---- Check the arguments ------------------------------------------- */
  if (nrhs < 2) mexErrMsgIdAndTxt("tickgen_renewal:argumentCount", "Requires at least two input arguments.");
  readRequest(&req.base, IN_OPTIONS, prhs, 1);
  if (req.base.method == Approx) req.base.method = Transform; /* a sampled rate is rescaled */
  readRenewalOptions(&req, nrhs - IN_OPTIONS, prhs + IN_OPTIONS);
  checkDeadTime(&req, 1);
  if (req.base.N == 0) { /* no samples: an empty window, nothing drawn */
    plhs[OUT_TIMES] = mxCreateDoubleMatrix(0, 0, mxREAL);
    return;
  }

  /* ---- Run ------------------------------------------------------------ */
  batch.clock = &clock;
  setupRun(&store, &batch, &req.base);
  simulateRenewal(&req, &store, &batch);
  checkUndrawn(&batch);
  handOverResult(&store, &batch, &plhs[OUT_TIMES]);
}

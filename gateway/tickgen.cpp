/* tickgen: event times of a Poisson process, as a host extension module.
 *
 * Build: run build_tickgen in Octave or MATLAB, which compiles this file
 * with every other .cpp file of gateway/ and generation/ with the host's
 * mex command.
 *
 * Call:
 *   t = tickgen(rate, T)          homogeneous process of intensity rate on (0, T)
 *   t = tickgen(rate, dt)         rate sampled every dt, method "approx"
 *   t = tickgen(rate, dt, name)   name is "approx", "transform" or "integ&fire"
 * t is a 1xNout row of event times, or 0x0 when there is none.
 *
 * The gateway: nlhs results asked for (not looked at), plhs their slots,
 * nrhs arguments in prhs.  It checks the arguments in a fixed order
 * (arguments.cpp), then runs set-up, the method and the hand-over of the
 * result.
 *
 * Every error carries an identifier tickgen:<cause>, one per message, and
 * the warning one too; help tickgen lists them.  Callers match both the
 * identifiers and the message texts exactly, so neither may change. */
#include "arguments.h"
#include "mex.h"
#include "request.h"
#include "run.h"

enum { OUT_TIMES = 0 }; /* result slots */

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  SimulationRequest req = {NULL, 0, 0.0, 0.0, Homogeneous};
  EventStore store;
  UniformBatch batch;
  PollClock clock = {POLL_PERIOD};
  (void)nlhs;

  readRequest(&req, nrhs, prhs, 1);
  if (req.N == 0) { /* no samples: an empty window, nothing drawn */
    plhs[OUT_TIMES] = mxCreateDoubleMatrix(0, 0, mxREAL);
    return;
  }

  /* ---- Run ------------------------------------------------------------ */
  batch.clock = &clock;
  setupRun(&store, &batch, &req);
  switch (req.method) {
    case Homogeneous: simulateHomogeneous(&req, &store, &batch); break;
    case Approx: simulateApprox(&req, &store, &batch); break;
    case Transform:
    case IntegFire: simulateRescaled(&req, &store, &batch); break;
  }
  checkUndrawn(&batch);
  handOverResult(&store, &batch, &plhs[OUT_TIMES]);
}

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
 * (arguments.cpp), then runs the request (runRequest, generation/methods.h):
 * set-up, the method and the hand-over of the result.
 *
 * Every error carries an identifier tickgen:<cause>, one per message, and
 * the warning one too (generation/messages.h); help tickgen lists them. */
#include "arguments.h"
#include "methods.h"
#include "mex.h"
#include "request.h"
#include "uniforms.h"

enum { OUT_TIMES = 0 }; /* result slots */

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  SimulationRequest req = {};
  PollClock clock = {};
  startClock(&clock);
  (void)nlhs;

  /* ---- Check the arguments ---------------------------------------------- */
  readRequest(&req, nrhs, prhs, 1);

  /* ---- Run ---------------------------------------------------------------- */
  runRequest(&req, &clock, &plhs[OUT_TIMES]);
}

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
 * with tickgen's messages, then the form of the options (options.cpp) and
 * their values (renewal_arguments.cpp), and
 * runs the request through the method table (generation/methods.h). */
#include "arguments.h"
#include "methods.h"
#include "mex.h"
#include "options.h"
#include "renewal.h"
#include "renewal_arguments.h"
#include "request.h"
#include "uniforms.h"

enum { IN_RATE = 0, IN_TIME, IN_OPTIONS }; /* argument slots: options from IN_OPTIONS on */
enum { OUT_TIMES = 0 };                     /* result slot */

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  SimulationRequest req = {};
  RenewalProcess process = {};
  PollClock clock = {};
  startClock(&clock);

  /* ---- Check the arguments ------------------------------------------- */
  if (nlhs > 1) mexErrMsgIdAndTxt("tickgen_renewal:outputCount", "Requires at most one output argument.");
  if (nrhs < 2) mexErrMsgIdAndTxt("tickgen_renewal:argumentCount", "Requires at least two input arguments.");
  readRequest(&req, IN_OPTIONS, prhs, 1);
  const mxArray *values[RENEWAL_OPTION_COUNT] = {};
  readOptions(renewalOptions(), nrhs - IN_OPTIONS, prhs + IN_OPTIONS, IN_OPTIONS + 1, values);
  readRenewalValues(&process, values);
  checkDeadTime(&req, &process, 1);
  renewalMethod(&req, &process); /* a sampled rate is rescaled */

  /* ---- Run ------------------------------------------------------------ */
  runRequest(&req, &clock, &plhs[OUT_TIMES]);
}

function varargout = tickgen_renewal(varargin)
% Renewal spike trains with dead time: gamma, log-normal, inverse Gaussian.
%   T = TICKGEN_RENEWAL(RATE, TEND, NAME, VALUE, ...) with a scalar RATE
%   simulates a renewal process of mean rate RATE on the open window
%   (0, TEND).
%
%   T = TICKGEN_RENEWAL(RATE, DT, NAME, VALUE, ...) with a vector RATE reads
%   its N samples as a rate sampled every DT, constant within each bin
%   [(k-1)*DT, k*DT) and negative samples read as 0, as TICKGEN's
%   'transform' does; times lie in (0, N*DT].
%
%   The options, names in any case, each at most once:
%     'Interval'  the law of the intervals X, each of mean 1:
%                 'gamma' (the default)  shape 1/CV^2, scale CV^2
%                 'lognormal'            exp(MU + SIGMA*Z), Z standard normal,
%                                        SIGMA^2 = log(1 + CV^2), MU = -SIGMA^2/2
%                 'invgauss'             inverse Gaussian of mean 1 and
%                                        shape 1/CV^2
%                 'exponential'          CV = 1: the Poisson process
%     'CV'        coefficient of variation of X, from 0.001 to 1000
%                 (default 1; only 1 for 'exponential')
%     'DeadTime'  D >= 0, in the unit of time (default 0): no event within
%                 D after an event
%     'Start'     'equilibrium' (the default) or 'event', below
%
%   The process.  The free rate is LAMBDA(t) = RATE(t) / (1 - RATE(t)*D),
%   and every sample must have RATE*D < 1.  After an event at s the next
%   event is at the first u > s + D with
%       integral from s + D to u of LAMBDA(t) dt = X,
%   a fresh X for each interval: the dead time passes in real time, and the
%   operational time, the integral of LAMBDA, skips every dead time.  For a
%   constant RATE each interval is D + X/LAMBDA: the mean interval is
%   exactly 1/RATE, and the CV of the intervals is CV*(1 - RATE*D).  Over
%   long windows the count's variance over its mean tends to
%   (CV*(1 - RATE*D))^2.
%
%   The start.  'equilibrium': the process is stationary at 0, as if the
%   rate before 0 had been RATE(1) forever; for a constant RATE it is
%   stationary on all of (0, TEND), and the count in (0, t) has mean
%   RATE*t for every t.  The interval that covers 0 is length biased: the
%   time to the first event is U times a length-biased interval, U
%   uniform; with dead time that interval is D + X/LAMBDA with X unbiased
%   (probability RATE(1)*D) or length biased (otherwise).  The length-biased
%   gamma has shape 1/CV^2 + 1, the length-biased log-normal MU + SIGMA^2,
%   the length-biased inverse Gaussian is X + CV^2*W^2 with W a standard
%   normal.  'event': as if an event had occurred at 0 (not returned): the
%   first event comes after a dead time and a whole interval.
%
%   The Poisson process.  With the exponential law (or a gamma of CV 1) and
%   no dead time, TICKGEN_RENEWAL(RATE, TEND) and TICKGEN_RENEWAL(RATE, DT)
%   return exactly what TICKGEN(RATE, TEND) and TICKGEN(RATE, DT,
%   'transform') return, with either start, and leave RAND where those
%   calls leave it.
%
%   Many trials.  TICKGEN_TRIALS(K, RATE, TEND or DT, NAME, VALUE, ...) takes
%   the same options and runs K trials, each exactly the TICKGEN_RENEWAL
%   call a loop would make after the trials before it (or after RNG(S(k))
%   with 'Seeds', S), as a cell or in the flat form [T, TRIAL].
%
%   The result T is a 1-by-Nout row of event times in non-decreasing order,
%   or the 0-by-0 [] when there is no event; a sampled rate with no
%   samples returns [] and draws nothing.
%
%   Random numbers.  Every number comes from the host's RAND, so
%   RAND('state', S) or RNG(S) before a call makes it reproducible.  The
%   first batch is the store's capacity, as in TICKGEN (about the expected
%   number of events, at least 100).  The gamma (Marsaglia and Tsang's
%   rejection, with a boost U^(1/shape) below shape 1), the log-normal and
%   the inverse Gaussian (Michael, Schucany and Haas) take their normals by
%   Box-Muller from pairs of uniforms, so an interval takes a varying count
%   of numbers, as the stream decides; a spent batch is replaced by about
%   the numbers the rest of the window expects (at most 2^20).  Every
%   sampler is exact: no table, no truncation.  A long call can be
%   interrupted with Ctrl-C.
%
%   Examples:
%     rand('state', 1);
%     t = tickgen_renewal(20, 100, 'CV', 0.5);            % gamma, shape 4
%     std(diff(t)) / mean(diff(t))                         % about 0.5
%
%     t = tickgen_renewal(20, 100, 'Interval', 'lognormal', 'CV', 2);
%     t = tickgen_renewal(20, 100, 'Interval', 'invgauss', 'CV', 0.3);
%
%     t = tickgen_renewal(50, 100, 'Interval', 'exponential', 'DeadTime', 0.005);
%     min(diff(t)) >= 0.005                                % true
%     numel(t) / 100                                       % about 50
%
%     % A time-varying gamma process, its samples at the bin starts:
%     dt = 1e-3;  tt = (0:1999) * dt;
%     rate = 30 + 25 * sin(2 * pi * 2 * tt);
%     trains = cell(1, 200);
%     for k = 1:200
%       trains{k} = tickgen_renewal(rate, dt, 'CV', 0.4, 'DeadTime', 2e-3);
%     end
%     [c, centres] = tickgen_bin(trains, 0.025, 2);
%     plot(centres, mean(c, 1) / 0.025, tt, rate);
%
%   Errors.  A malformed call ends with one of these errors, checked in
%   this order; each carries its identifier (ERR.identifier in a
%   TRY/CATCH), and Octave shows the message after 'tickgen_renewal: '.
%     tickgen_renewal:outputCount
%         Requires at most one output argument.
%     tickgen_renewal:argumentCount
%         Requires at least two input arguments.
%         (fewer than 2 arguments)
%   then the checks of TICKGEN on RATE and TEND or DT, with the messages and
%   identifiers of TICKGEN (see HELP TICKGEN: tickgen:badRate,
%   tickgen:badSecondArgument, tickgen:nonPositiveTime, ...); then the form
%   of the options, each message naming the option (examples below; a text
%   too long, with a NUL or not one row is shown as '...'):
%     tickgen_renewal:badOptionName
%         Argument 3 must be an option name.
%         (a number or another array where a name should be)
%     tickgen_renewal:unknownOption
%         Unknown option 'transform': the options are 'Interval', 'CV', 'DeadTime' and 'Start'.
%         (a method name too: a sampled rate is always rescaled)
%     tickgen_renewal:optionWithoutValue
%         The option 'CV' has no value.
%     tickgen_renewal:repeatedOption
%         The option 'CV' is given twice.
%   then their values, in this order whatever the order given:
%     tickgen_renewal:unknownInterval
%         The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'.
%     tickgen_renewal:badCV
%         The coefficient of variation must be a real double scalar from 0.001 to 1000.
%         (CV <= 0, NaN, Inf, complex, not one double (single too), or out of range)
%     tickgen_renewal:badDeadTime
%         The dead time must be a finite, non-negative real double scalar.
%     tickgen_renewal:unknownStart
%         The start must be 'equilibrium' or 'event'.
%   then, all options read:
%     tickgen_renewal:exponentialCV
%         The exponential law has a coefficient of variation of 1.
%         (a CV other than 1 with 'exponential')
%     tickgen_renewal:deadTimeTooLong
%         The rate times the dead time must be below 1 in every sample.
%     tickgen_renewal:freeRateTooLarge
%         The free rate, rate / (1 - rate times the dead time), must be finite in every sample.
%         (a rate near the largest double with a dead time)
%   Nothing is drawn before every check has passed.  A call that runs may
%   end as TICKGEN's do: tickgen:tooManyEvents, tickgen:outOfMemory,
%   tickgen:badRandResult or tickgen:randOutOfRange; and where Octave
%   cannot supply the memory it ends the call with its own error, which the
%   module cannot rename: "failed to allocate N bytes of memory" (no
%   identifier) or Octave:bad-alloc, as HELP TICKGEN says.
%
%   This file holds the help and tests of the compiled module
%   tickgen_renewal (tickgen_renewal.mex in Octave, tickgen_renewal.<mexext>
%   in MATLAB), which is called instead of it when both are in one folder.
%
%   See also tickgen, tickgen_trials, tickgen_bin, tickgen_raster, rand.

% Reached only when the module is not beside this file.
error('tickgen_renewal:moduleNotFound', ['tickgen_renewal: the compiled module is not in %s, ' ...
  'beside its help file.  Build it there (build_tickgen in a tickgen checkout), ' ...
  'or put the folder that holds it before this one on the path.'], ...
  fileparts(mfilename('fullpath')));
end

%!shared saved
%! saved = rand('state');

%!test
%! % The Poisson process is tickgen's, number for number, with either start,
%! % and the stream ends where tickgen leaves it.
%! unwind_protect
%!   dt = 1e-3;
%!   r = 30 + 25 * sin(2 * pi * 2 * (0:1999) * dt);
%!   forms = {{}, {'Interval', 'exponential'}, {'CV', 1, 'Start', 'event'}, {'DeadTime', 0}};
%!   for s = 1:25
%!     for f = 1:numel(forms)
%!       rate = 5 + 40 * mod(s, 7);
%!       rand('state', s);
%!       a = tickgen(rate, 2);
%!       b = tickgen(r, dt, 'transform');
%!       after = rand(1, 3);
%!       rand('state', s);
%!       c = tickgen_renewal(rate, 2, forms{f}{:});
%!       d = tickgen_renewal(r, dt, forms{f}{:});
%!       assert(isequal(c, a) && isequal(size(c), size(a)));
%!       assert(isequal(d, b) && isequal(size(d), size(b)));
%!       assert(rand(1, 3), after);
%!     end
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % Each law: a row in the window, in order, no interval below the dead
%! % time, and the same train again from the same state.
%! unwind_protect
%!   laws = {'gamma', 'lognormal', 'invgauss', 'exponential'};
%!   for k = 1:numel(laws)
%!     cv = 0.5 + (k < 4);
%!     if k == 4, cv = 1; end
%!     rand('state', k);
%!     t = tickgen_renewal(40, 10, 'Interval', laws{k}, 'CV', cv, 'DeadTime', 0.004);
%!     assert(size(t, 1), 1);
%!     assert(all(t > 0 & t < 10) && all(diff(t) >= 0.004 * (1 - 1e-12)));
%!     rand('state', k);
%!     assert(tickgen_renewal(40, 10, 'Interval', laws{k}, 'CV', cv, 'DeadTime', 0.004), t);
%!     u = tickgen_renewal(40 * ones(1, 1000), 0.01, 'interval', laws{k}, 'cv', cv, 'start', 'event');
%!     assert(all(u > 0 & u <= 10) && all(diff(u) >= 0));
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % No samples: [] and nothing drawn.
%! unwind_protect
%!   rand('state', 3);
%!   before = rand('state');
%!   assert(size(tickgen_renewal(zeros(1, 0), 0.1, 'CV', 2)), [0 0]);
%!   assert(rand('state'), before);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!error id=tickgen_renewal:argumentCount tickgen_renewal(20)
%!error id=tickgen_renewal:outputCount [t, k] = tickgen_renewal(20, 1)
%!error id=tickgen_renewal:optionWithoutValue tickgen_renewal(20, 1, 'CV')
%!error id=tickgen_renewal:unknownOption tickgen_renewal([1 2], 0.1, 'transform')
%!error id=tickgen_renewal:badOptionName tickgen_renewal(20, 1, 5, 1)
%!error <^tickgen_renewal: The option 'CV' is given twice\.$> tickgen_renewal(20, 1, 'CV', 2, 'cv', 2)
%!error id=tickgen_renewal:unknownOption tickgen_renewal(20, 1, 'Law', 'gamma')
%!error id=tickgen_renewal:repeatedOption tickgen_renewal(20, 1, 'CV', 2, 'cv', 2)
%!error id=tickgen_renewal:unknownInterval tickgen_renewal(20, 1, 'Interval', 'weibull')
%!error id=tickgen_renewal:badCV tickgen_renewal(20, 1, 'CV', 0)
%!error id=tickgen_renewal:badCV tickgen_renewal(20, 1, 'CV', NaN)
%!error id=tickgen_renewal:badCV tickgen_renewal(20, 1, 'CV', 1i)
%!error id=tickgen_renewal:badCV tickgen_renewal(20, 1, 'CV', single(2))
%!error id=tickgen_renewal:badDeadTime tickgen_renewal(20, 1, 'DeadTime', -1)
%!error id=tickgen_renewal:badDeadTime tickgen_renewal(20, 1, 'DeadTime', Inf)
%!error id=tickgen_renewal:unknownStart tickgen_renewal(20, 1, 'Start', 'now')
%!error id=tickgen_renewal:exponentialCV tickgen_renewal(20, 1, 'Interval', 'exponential', 'CV', 2)
%!error id=tickgen_renewal:deadTimeTooLong tickgen_renewal(20, 1, 'DeadTime', 0.05)
%!error id=tickgen_renewal:freeRateTooLarge tickgen_renewal(1e308, 1e-306, 'DeadTime', 5e-309)
%!error id=tickgen:nonPositiveTime tickgen_renewal(20, -1)
%!error <^tickgen_renewal: The coefficient of variation must be a real double scalar from 0\.001 to 1000\.$> tickgen_renewal(20, 1, 'CV', -2)

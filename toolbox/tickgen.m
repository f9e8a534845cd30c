function varargout = tickgen(varargin)
% Event times of a Poisson process (a spike train).
%   T = TICKGEN(RATE, TEND) simulates a Poisson process of constant
%   intensity RATE, a scalar, on the window (0, TEND).
%
%   T = TICKGEN(RATE, DT, METHOD) simulates a rate that changes over time,
%   a vector (row or column) of N samples taken every DT: sample k holds
%   for the bin [(k-1)*DT, k*DT), so the window is 0 to N*DT.  METHOD is
%     'transform'   exact for a rate that is constant inside each bin, the
%                   method to choose for a time-varying rate; negative
%                   samples count as 0.  Times lie in (0, N*DT].
%     'integ&fire'  as 'transform', but negative samples delay the next
%                   event: an integrate-and-fire neuron with a signed
%                   input.  Times lie in (0, N*DT].
%     'approx'      one event or none per bin, at the bin's start, with
%                   probability RATE(k)*DT: good only while RATE*DT is well
%                   below 1.
%   T = TICKGEN(RATE, DT) is T = TICKGEN(RATE, DT, 'approx').  A
%   one-element RATE always means a constant rate, and its second argument
%   is then TEND.
%
%   T is a 1-by-Nout row vector of event times in non-decreasing order, or
%   the 0-by-0 empty array [] when there is no event.  Times are in the
%   caller's unit of time; rates are events per that unit.
%
%   Examples:
%     rand('state', 3);
%     t = tickgen(20, 1)                      % 20 times in (0, 1), as many as expected
%
%     % 200 trials of a rate that rises and falls twice a second, its
%     % samples at the starts of 1 ms bins, (0:N-1)*DT:
%     dt = 1e-3;
%     tt = (0:1999) * dt;                     % 2 s
%     rate = 30 + 25 * sin(2 * pi * 2 * tt);  % events per second
%     C = tickgen_trials(200, rate, dt, 'transform');  % as 200 calls of tickgen
%     subplot(2, 1, 1);
%     tickgen_raster(C);                      % one row per trial
%     subplot(2, 1, 2);
%     [c, centres] = tickgen_bin(C, 0.025, 2);
%     plot(centres, mean(c, 1) / 0.025, tt, rate);  % the trials' average follows the rate
%
%     % Negative input delays events: 'integ&fire' must make it up first.
%     r = 10 + 40 * sin(2 * pi * 2 * tt);     % negative 42% of the time
%     rand('state', 1);
%     a = tickgen_trials(500, r, dt, 'transform');
%     b = tickgen_trials(500, r, dt, 'integ&fire');
%     round([mean(cellfun(@numel, a)), mean(cellfun(@numel, b))])
%     % ans = 36 24: events per trial
%
%   Which method.  A constant rate is exact.  'transform' is exact for a
%   rate that is constant inside each bin (piecewise constant), whatever
%   the rate.  'approx' is a Bernoulli approximation: a bin holds at most
%   one event, so the count saturates once RATE*DT reaches 1, and the
%   times sit on the bin starts, summed DT by DT from 0.  'transform'
%   fires an event each time the integral of the rate since the last one
%   reaches a fresh exponential threshold of mean 1, its time interpolated
%   inside its bin, so a bin may hold several events; 'integ&fire' does
%   the same with the signed integral, and equals 'transform' bit for bit
%   while no sample is negative.  A sampled rate with no samples,
%   ZEROS(1, 0), returns [] and draws nothing.
%
%   Many trials.  TICKGEN_TRIALS(K, ...) makes K trials in one call, far
%   faster than a loop for short trials, and returns exactly the trains of
%   K successive TICKGEN calls; with 'Seeds', S trial k is RNG(S(k))
%   followed by the call.  TICKGEN_BIN counts the events of many trials
%   per time bin, TICKGEN_RASTER draws them.
%
%   Reproducibility.  Every number comes from the host's own RAND, so
%   RAND('state', S) (or RNG(S), in Octave 7 and MATLAB) before a call
%   makes it reproducible.  A call takes its numbers in whole batches (one
%   per sample for 'approx', otherwise about the expected number of
%   events, at least 100, and a further batch whenever the result outgrows
%   it), so the stream it leaves depends on more than its events.  To make
%   trial k the same whatever ran before it, seed it: RNG(k) before the
%   call, or TICKGEN_TRIALS(K, ..., 'Seeds', 1:K).
%
%   A long call can be interrupted with Ctrl-C.  tickgen stops within a few
%   hundredths of a second, but what the host is doing at that moment
%   finishes first: zero-filling the call's store (about 0.7 s for 2e8
%   events), making a batch of random numbers in RAND (about 1.6 s for 2e8
%   numbers), freeing the call's memory, or copying the result.
%
%   More.  Two pages come with tickgen: methods.md, the methods at their
%   edges (bin times over very long windows and how to split such a window
%   into calls, memory, rates beyond single precision's range, what a RAND
%   of your own must return), and ensembles.md, large ensembles split over
%   the cores of one machine or many.  They are in the folder doc beside
%   tickgen_demo.m, in the installed package and in a build's Octave
%   folder (docs/ in the sources); this prints one:
%     type(fullfile(fileparts(which('tickgen_demo')), 'doc', 'methods.md'))
%
%   Errors.  A malformed call ends with one of these errors, checked in
%   this order; each carries its identifier (ERR.identifier in a
%   TRY/CATCH), and Octave shows the message after 'tickgen: '.
%     tickgen:argumentCount
%         Requires two or three input arguments.
%         (fewer than 2 or more than 3 arguments)
%     tickgen:badRate
%         The first argument must be a real, double-precision scalar or vector.
%         (RATE is not double, is complex or sparse, or is not one row or
%         one column, [] included)
%     tickgen:tooManySamples
%         The rate has too many samples.
%         (more than 2^31-1 samples)
%     tickgen:methodWithScalarRate
%         Exactly two input arguments required if 'rate' is a scalar.
%         (a scalar RATE with a third argument)
%     tickgen:badMethodArgument
%         The third argument argument must be a valid method string.
%         (METHOD is not a character array of 1 to 10 characters)
%     tickgen:unreadableMethod
%         Could not read the method type string.
%         (the characters of METHOD cannot be read as 8-bit text)
%     tickgen:unknownMethod
%         Invalid method type.
%         (METHOD is not exactly 'approx', 'transform' or 'integ&fire')
%     tickgen:badSecondArgument
%         The second argument must be a real, double-precision scalar.
%         (TEND or DT is not one real double)
%     tickgen:nonPositiveTime
%         The simulation time must be greater than zero.
%         (TEND <= 0 or NaN)
%     tickgen:infiniteTime
%         The simulation time must be finite.
%         (TEND is Inf, or N*DT overflows)
%     tickgen:nonPositivePeriod
%         The rate function sampling period must be greater than zero.
%         (DT <= 0 or NaN)
%     tickgen:infinitePeriod
%         The rate function sampling period must be finite.
%         (DT is Inf)
%     tickgen:nonFiniteRate
%         The rate must be finite.
%         (a sample is NaN or Inf)
%     tickgen:tooManyEvents
%         The expected number of events is too large.
%         (the expected count does not fit a 32-bit count)
%     tickgen:outOfMemory
%         Out of Memory
%         (the result cannot grow further)
%     tickgen:badRandResult
%         The host function rand must return a real double array of the requested size.
%         (a RAND of your own on the path returned something else)
%     tickgen:randOutOfRange
%         The host function rand must return numbers in the open interval (0, 1).
%         (a RAND of your own on the path returned 0, 1, NaN or a number
%         outside)
%   For a sampled rate the method is checked before the second argument.
%   Octave itself ends a call whose memory it cannot supply, with its own
%   error, which the module cannot rename: "failed to allocate N bytes of
%   memory" (after 'tickgen: ', no identifier) for the module's store, or
%   Octave:bad-alloc, "out of memory or dimension too large for Octave's
%   index type", for an array such as RAND's batch.
%
%   Warning.  Should the final shrink of the result to its exact size fail
%   (a host whose memory manager refuses it; Octave's does not), the call
%   still succeeds: it prints 'Nout = ...; NoutMax = ...', gives the warning
%     tickgen:shrinkFailed
%         Unable to deallocate the unused portion of memory in the output array.
%   and returns the full result, its unused tail set to NaN.
%
%   This file holds the help and tests of the compiled module tickgen
%   (tickgen.mex in Octave, tickgen.<mexext> in MATLAB), which is called
%   instead of it when both are in one folder.
%
%   See also tickgen_trials, tickgen_bin, tickgen_raster, tickgen_demo, rand,
%   rng.

% Reached only when the module is not beside this file.
error('tickgen:moduleNotFound', ['tickgen: the compiled module is not in %s, ' ...
  'beside its help file.  Build it there (build_tickgen in a tickgen checkout), ' ...
  'or put the folder that holds it before this one on the path.'], ...
  fileparts(mfilename('fullpath')));
end

%!shared saved
%! saved = rand('state');

%!test
%! % The constant rate: a row in (0, TEND), in order; the same state gives
%! % the same times, through rand('state') and through rng.
%! unwind_protect
%!   rand('state', 1);
%!   t = tickgen(20, 10);
%!   assert(isrow(t) && numel(t) > 100 && numel(t) < 300);
%!   assert(all(diff(t) >= 0) && t(1) > 0 && t(end) < 10);
%!   rand('state', 1);
%!   assert(tickgen(20, 10), t);
%!   rng(5);
%!   a = tickgen(50, 1);
%!   rng(5);
%!   assert(tickgen(50, 1), a);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % Each method of a sampled rate, from a row and from a column: a row of
%! % times in its window, 'approx' on the bin starts summed dt by dt.
%! unwind_protect
%!   dt = 1e-3;
%!   rate = 30 + 25 * sin(2 * pi * 2 * (0:1999) * dt);
%!   starts = cumsum([0, dt * ones(1, 1999)]);
%!   for m = {'approx', 'transform', 'integ&fire'}
%!     rand('state', 3);
%!     t = tickgen(rate, dt, m{1});
%!     rand('state', 3);
%!     assert(tickgen(rate.', dt, m{1}), t);
%!     assert(isrow(t) && numel(t) > 50 && numel(t) < 150);
%!     assert(all(diff(t) >= 0) && t(1) >= 0 && t(end) <= 2);
%!     if strcmp(m{1}, 'approx')
%!       assert(all(ismember(t, starts)));
%!     else
%!       assert(t(1) > 0);
%!     end
%!   end
%!   rand('state', 3);
%!   a = tickgen(rate, dt);
%!   rand('state', 3);
%!   assert(tickgen(rate, dt, 'approx'), a);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % No event is the 0-by-0 []; no samples draw nothing.
%! unwind_protect
%!   rand('state', 4);
%!   assert(size(tickgen(0, 1)), [0 0]);
%!   assert(size(tickgen(zeros(1, 100), 0.01, 'transform')), [0 0]);
%!   before = rand('state');
%!   assert(size(tickgen(zeros(1, 0), 0.01)), [0 0]);
%!   assert(rand('state'), before);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % A sample of rate*dt >= 1 fires its 'approx' bin every time; a
%! % negative one never.  'integ&fire' equals 'transform' while no sample
%! % is negative.
%! unwind_protect
%!   rand('state', 6);
%!   assert(tickgen([10 0 -5 20], 0.1, 'approx'), [0 0.3], eps);
%!   up = [40 * ones(1, 500), zeros(1, 500)];
%!   rand('state', 6);
%!   a = tickgen(up, 1e-3, 'transform');
%!   rand('state', 6);
%!   assert(tickgen(up, 1e-3, 'integ&fire'), a);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % The help's examples print what their comments say.
%! unwind_protect
%!   rand('state', 3);
%!   assert(numel(tickgen(20, 1)), 20);
%!   dt = 1e-3;
%!   r = 10 + 40 * sin(2 * pi * 2 * (0:1999) * dt);
%!   assert(mean(r < 0), 0.42, 0.005);
%!   rand('state', 1);
%!   a = tickgen_trials(500, r, dt, 'transform');
%!   b = tickgen_trials(500, r, dt, 'integ&fire');
%!   assert(round([mean(cellfun(@numel, a)), mean(cellfun(@numel, b))]), [36 24]);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!error <^tickgen: Requires two or three input arguments\.$> tickgen(1)
%!error <^tickgen: Requires two or three input arguments\.$> tickgen([1 2], 1, 'approx', 4)
%!error <^tickgen: The first argument must be a real, double-precision scalar or vector\.$> tickgen(single(5), 1)
%!error <^tickgen: The first argument must be a real, double-precision scalar or vector\.$> tickgen(ones(2), 1)
%!error <^tickgen: The first argument must be a real, double-precision scalar or vector\.$> tickgen([], 1)
%!error <^tickgen: The rate has too many samples\.$> tickgen(1:2^31, 1)
%!error <^tickgen: Exactly two input arguments required if 'rate' is a scalar\.$> tickgen(5, 1, 'approx')
%!error <^tickgen: The third argument argument must be a valid method string\.$> tickgen([1 2], 1, 3)
%!error <^tickgen: The third argument argument must be a valid method string\.$> tickgen([1 2], 1, 'integ&fire2')
%!error <^tickgen: Invalid method type\.$> tickgen([1 2], 1, 'Approx')
%!error <^tickgen: The second argument must be a real, double-precision scalar\.$> tickgen(5, [1 2])
%!error <^tickgen: The second argument must be a real, double-precision scalar\.$> tickgen([1 2], int8(1))
%!error <^tickgen: The simulation time must be greater than zero\.$> tickgen(5, -1)
%!error <^tickgen: The simulation time must be greater than zero\.$> tickgen(5, NaN)
%!error <^tickgen: The simulation time must be finite\.$> tickgen(5, Inf)
%!error <^tickgen: The simulation time must be finite\.$> tickgen([1 2], realmax)
%!error <^tickgen: The rate function sampling period must be greater than zero\.$> tickgen([1 2], 0)
%!error <^tickgen: The rate function sampling period must be finite\.$> tickgen([1 2], Inf)
%!error <^tickgen: The rate must be finite\.$> tickgen([1 NaN], 1)
%!error <^tickgen: The rate must be finite\.$> tickgen(Inf, 1)
%!error <^tickgen: The expected number of events is too large\.$> tickgen(1e10, 1)

%!demo
%! % 50 trials of a rate that rises and falls twice a second, as a raster
%! % above their average in 25 ms bins against the rate itself.
%! dt = 1e-3;
%! tt = (0:1999) * dt;                      % bin starts: 2 s
%! rate = 30 + 25 * sin(2 * pi * 2 * tt);   % events per second
%! trains = tickgen_trials(50, rate, dt, 'transform');   % 50 calls of tickgen at once
%! subplot(2, 1, 1);
%! tickgen_raster(trains);
%! ylabel('trial');
%! title('tickgen(rate, dt, ''transform''): 50 trials');
%! subplot(2, 1, 2);
%! [c, centres] = tickgen_bin(trains, 0.025, 2);
%! plot(centres, mean(c, 1) / 0.025, 'b', tt, rate, 'r');
%! xlabel('time (s)');
%! ylabel('events per second');
%! legend('average of 50 trials', 'rate');

%TICKGEN  Event times of a Poisson process (a spike train).
%   T = TICKGEN(RATE, TEND) with a scalar RATE simulates a homogeneous
%   Poisson process of intensity RATE on the open window (0, TEND):
%   exponential gaps of mean 1/RATE added one after another.
%
%   T = TICKGEN(RATE, DT) with a vector RATE reads its N samples (row or
%   column, in storage order) as a rate function sampled every DT, over the
%   window 0 to N*DT, with the method 'approx'.
%
%   T = TICKGEN(RATE, DT, METHOD) chooses the method for a sampled rate:
%     'approx'      the bin of sample k, [(k-1)*DT, k*DT), holds one event,
%                   stamped at its start, with probability RATE(k)*DT
%                   clipped to [0, 1].
%                   Good while RATE*DT is small; times are bin starts, from 0.
%     'transform'   time rescaling: an event fires each time the integral of
%                   the rate since the last event reaches a fresh exponential
%                   threshold of mean 1; its time is interpolated inside its
%                   bin, so a bin may hold several events.  Negative samples
%                   count as 0.  Times lie in (0, N*DT].
%     'integ&fire'  as 'transform', but negative samples lower the integral
%                   and so delay the next event (an integrate-and-fire neuron
%                   with a signed input).  Times lie in (0, N*DT].
%   A one-element RATE always means a constant rate, and its second argument
%   is then the simulation time TEND.
%
%   The result T is a 1-by-Nout row vector of event times in non-decreasing
%   order, or a 0-by-0 empty array when there is no event.  Times are in the
%   caller's unit of time; rates are events per that unit.
%
%   Every number comes from the host's own RAND, fetched in batches, so
%   rand('state', S) in Octave (rng(S) in MATLAB) makes a call reproducible,
%   and a call advances the stream by the numbers it drew.  A sampled rate
%   with no samples, ZEROS(1, 0), returns [] and draws nothing.
%
%   Messages.  A malformed call ends with one of these errors, checked in
%   this order (Octave shows them after 'tickgen: '):
%     Requires two or three input arguments.
%         fewer than 2 or more than 3 arguments
%     The first argument must be a real, double-precision scalar or vector.
%         RATE is not double, is complex or sparse, or is not one row or
%         one column ([] included)
%     The rate has too many samples.
%         more than 2^31-1 samples
%     Exactly two input arguments required if 'rate' is a scalar.
%         a scalar RATE with a third argument
%     The third argument argument must be a valid method string.
%         METHOD is not a character array of 1 to 10 characters
%     Could not read the method type string.
%         the characters of METHOD cannot be read as 8-bit text
%     Invalid method type.
%         METHOD is not exactly 'approx', 'transform' or 'integ&fire'
%     The second argument must be a real, double-precision scalar.
%         TEND or DT is not one real double
%     The simulation time must be greater than zero.
%         TEND <= 0 or NaN
%     The simulation time must be finite.
%         TEND is Inf, or N*DT overflows
%     The rate function sampling period must be greater than zero.
%         DT <= 0 or NaN
%     The rate function sampling period must be finite.
%         DT is Inf
%     The rate must be finite.
%         a sample is NaN or Inf
%     The expected number of events is too large.
%         the expected count does not fit a 32-bit count
%     Out of Memory
%         the event store cannot grow
%     The host function rand must return a real double array of the requested size.
%         a RAND of your own on the path returned something else
%     The host function rand must return numbers in the open interval (0, 1).
%         a RAND of your own returned a number outside (0, 1), or NaN
%   For a sampled rate the method is checked before the second argument.
%   Should the final shrink of the result to its exact size fail, the call
%   still succeeds: it prints 'Nout = ...; NoutMax = ...', warns
%     Unable to deallocate the unused portion of memory in the output array.
%   and returns the full store, its unused tail set to NaN.
%   Octave itself ends a call whose memory it cannot supply, with its own
%   message 'tickgen: failed to allocate ... bytes of memory'.  Ctrl-C stops
%   a long call like any other command: nothing is assigned.
%
%   Examples:
%     rand('state', 7);
%     t = tickgen(20, 1);                     % about 20 events in (0, 1)
%     dt = 1e-3;  tt = dt:dt:2;
%     r = 30 + 25 * sin(2 * pi * 2 * tt);     % sinusoidally modulated rate
%     t1 = tickgen(r, dt);                    % 'approx'
%     t2 = tickgen(r, dt, 'transform');
%     t3 = tickgen(r - 10, dt, 'integ&fire'); % negative input delays events
%
%   The compiled module (tickgen.mex in Octave, tickgen.<mexext> in MATLAB)
%   takes precedence over this file when tickgen is called; build it with
%   build_tickgen.
%
%   See also BUILD_TICKGEN, RAND.

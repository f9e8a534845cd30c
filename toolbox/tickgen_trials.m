%TICKGEN_TRIALS  Many trials of tickgen in one call: exactly the trains of a loop.
%   C = TICKGEN_TRIALS(K, RATE, TEND) and
%   C = TICKGEN_TRIALS(K, RATE, DT) and
%   C = TICKGEN_TRIALS(K, RATE, DT, METHOD) run K trials of TICKGEN with the
%   arguments after K, read exactly as TICKGEN reads them, and return a
%   K-by-1 cell array: C{k} is exactly what the k-th of K successive calls
%   TICKGEN(RATE, ...) returns, a 1-by-n row of event times or the 0-by-0
%   [] when the trial has no event.  K = 0 gives a 0-by-1 cell.
%
%   A RATE matrix of N rows and K columns (at least 2 of each) holds one
%   rate per trial: trial k is TICKGEN(RATE(:, k), DT, METHOD).  A row or
%   column vector is one rate shared by all K trials, as TICKGEN reads it.
%
%   [T, TRIAL] = TICKGEN_TRIALS(...) returns the events of all trials as
%   two columns instead: T holds the event times, trial after trial and in
%   order within each, and TRIAL the trial number (1 to K, a double) of
%   each.  Both are n-by-1, 0-by-1 when no trial has an event.  This is
%   the flat form TICKGEN_BIN and TICKGEN_RASTER accept.
%
%   TICKGEN_TRIALS(..., 'Seeds', S) seeds each trial: trial k is exactly
%   RNG(S(k)) followed by the TICKGEN call, whatever K and whatever the
%   order of the seeds, so an ensemble split into pieces (over workers or
%   machines) is the same ensemble.  S holds K integers from 0 to 2^32-1,
%   in any shape.  The generator state the caller had (S0 = RNG()) is put
%   back when the call ends, normally or by an error, through the guard
%   TICKGEN_RNG_GUARD, which must be on the path beside this module.  The
%   option name may be written in any case and must come last.
%
%   Without seeds the trials draw the same numbers from RAND, in the same
%   order, as K successive TICKGEN calls, and leave RAND where those calls
%   leave it: the module asks RAND for the numbers of many trials at once
%   and uses them in order.  That rests on a property of the host's
%   generator: RAND(1, A) followed by RAND(1, B) gives the numbers of
%   RAND(1, A + B).  Octave's generators have it (checked for both of
%   them, RAND('state', S) and RAND('seed', S)); check it in another host
%   before relying on equality with the loop there.  A RAND of
%   your own earlier on the path that lacks the property gives other
%   trains than the loop (valid trains of the same process, if your RAND
%   gives independent uniform numbers).  The module never asks for more
%   numbers than the loop would draw, so the stream ends where the loop's
%   ends, and it holds at most about 2^20 of them at a time.  With seeds
%   each trial asks for its own numbers, as the seeded call does.
%
%   In Octave, RNG() saves the state of the Mersenne Twister generator; a
%   caller who chose the old generator with RAND('seed', X) finds RAND on
%   the Twister again after a call with seeds.
%
%   Messages.  A malformed call ends with one of these errors, checked in
%   this order (Octave shows them after 'tickgen_trials: '); those of this
%   function carry identifiers:
%     Requires at most two output arguments.
%         (tickgen_trials:outputCount) three or more outputs
%     Requires at least three input arguments.
%         (tickgen_trials:argumentCount) fewer than 3 arguments
%     The number of trials must be an integer scalar from 0 to 2^31 - 1.
%         (tickgen_trials:badTrialCount) K is not one real double of that range
%     The seeds must be one integer from 0 to 2^32 - 1 for each trial.
%         (tickgen_trials:badSeeds) S is not a real double array of K such
%         integers
%     The rate matrix must have one column per trial.
%         (tickgen_trials:rateColumns) a RATE matrix with other than K columns
%   then TICKGEN's checks of the arguments after K (the option excluded),
%   with TICKGEN's messages and identifiers: see HELP TICKGEN.  The
%   argument count is then that of TICKGEN, "Requires two or three input
%   arguments.".  A rate that expects too many events in any trial ends the
%   call before any trial runs ("The expected number of events is too
%   large.").  Further errors:
%     The host functions rng and tickgen_rng_guard must return the generator state and its guard.
%         (tickgen_trials:badRngResult) with seeds, RNG() or TICKGEN_RNG_GUARD
%         of your own returned nothing
%     Out of Memory
%         a trial's store or the flat result cannot grow
%     The host function rand must return a real double array of the requested size.
%         a RAND of your own returned something else
%
%   Examples:
%     rand('state', 7);
%     C = tickgen_trials(1000, 20, 1);          % 1000 trains of rate 20 on (0, 1)
%     rand('state', 7);
%     D = cell(1000, 1);
%     for k = 1:1000, D{k} = tickgen(20, 1); end
%     isequal(C, D)                             % true
%
%     dt = 1e-3;  tt = dt:dt:2;
%     r = 30 + 25 * sin(2 * pi * 2 * tt);
%     [t, k] = tickgen_trials(200, r, dt, 'transform');
%     counts = tickgen_bin(t, k, dt, 2);        % 200-by-2000 counts
%
%     R = (30 + 25 * sin(2 * pi * 2 * tt))' * linspace(0.5, 2, 50);
%     C = tickgen_trials(50, R, dt, 'integ&fire', 'Seeds', 1:50);
%     % trial k is rng(k); tickgen(R(:, k), dt, 'integ&fire')
%
%   The compiled module (tickgen_trials.mex in Octave,
%   tickgen_trials.<mexext> in MATLAB) takes precedence over this file when
%   tickgen_trials is called; build_tickgen builds it with tickgen.
%
%   See also TICKGEN, TICKGEN_RNG_GUARD, TICKGEN_BIN, TICKGEN_RASTER, RNG.

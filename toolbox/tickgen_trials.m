function varargout = tickgen_trials(varargin)
% Many trials of tickgen in one call: exactly the trains of a loop.
%   C = TICKGEN_TRIALS(K, RATE, TEND) and
%   C = TICKGEN_TRIALS(K, RATE, DT) and
%   C = TICKGEN_TRIALS(K, RATE, DT, METHOD) run K trials of TICKGEN with the
%   arguments after K, read exactly as TICKGEN reads them, and return a
%   K-by-1 cell array: C{k} is exactly what the k-th of K successive calls
%   TICKGEN(RATE, ...) returns, a 1-by-n row of event times or the 0-by-0
%   [] when the trial has no event.  K = 0 gives a 0-by-1 cell.  K is an
%   integer from 0 to 2^31-1 of any real numeric class (double, int32,
%   uint32, single, ...); a logical is a truth value, not a count, and is
%   refused.
%
%   C = TICKGEN_TRIALS(K, R, TEND, 'PerTrial', true) gives each trial its
%   own constant rate: R is a row or column of K rates, and trial k is
%   TICKGEN(R(k), TEND).  Without the option a vector RATE is always one
%   rate sampled every DT and shared by all trials, as TICKGEN reads it;
%   so a RATE of exactly K samples with no METHOD warns
%   (tickgen_trials:ambiguousRate): name the method, or give
%   'PerTrial', true or 'PerTrial', false, to say which reading you mean.
%   The option is a name because no shape can say it: a row of K rates is
%   also a rate of K samples.
%
%   A RATE matrix of N rows and K columns (at least 2 of each) holds one
%   sampled rate per trial: trial k is TICKGEN(RATE(:, k), DT, METHOD).  A
%   row or column vector is one rate shared by all K trials, as TICKGEN
%   reads it.  A RATE of more than two dimensions is refused.
%
%   [T, TRIAL] = TICKGEN_TRIALS(...) returns the events of all trials as
%   two columns instead: T holds the event times, trial after trial and in
%   order within each, and TRIAL the trial number (1 to K, a double) of
%   each.  Both are n-by-1, 0-by-1 when no trial has an event.  This is
%   the flat form TICKGEN_BIN and TICKGEN_RASTER accept.
%
%   C = TICKGEN_TRIALS(K, RATE, TEND, NAME, VALUE, ...) and
%   C = TICKGEN_TRIALS(K, RATE, DT, NAME, VALUE, ...) with the options of
%   TICKGEN_RENEWAL ('Interval', 'CV', 'DeadTime', 'Start') run K trials of
%   TICKGEN_RENEWAL(RATE, ..., NAME, VALUE, ...) instead, in the same forms
%   (cell or flat, a rate per column, seeds): trial k is exactly the k-th
%   of K successive TICKGEN_RENEWAL calls.  A sampled rate is then always
%   rescaled: a method before the options may only be 'transform'.
%
%   TICKGEN_TRIALS(..., 'Seeds', S) seeds each trial: trial k is exactly
%   RNG(S(k)) followed by the TICKGEN call, whatever K and whatever the
%   order of the seeds, so an ensemble split into pieces (over workers or
%   machines) is the same ensemble.  S holds K integers from 0 to 2^32-1,
%   in any shape and of any real numeric class (uint32 holds them all;
%   logical is refused).  The generator state the caller had is put back
%   when the call ends, normally or by an error, through the guard
%   TICKGEN_RNG_GUARD, which must be on the path beside this module;
%   before any trial runs, the call checks that it is there and that it
%   puts a state back.
%
%   Options.  The options come after TICKGEN's arguments, as name-value
%   pairs, each at most once; a name may be written in any case, as a
%   character array or a one-element MATLAB string ("Seeds").  A text in
%   the place of T or of the method that is an option name or comes near
%   one ('Seed', 'seedss') is taken as an option, so that it is named in
%   the error; any other text there is TICKGEN's (a method name, checked
%   with TICKGEN's messages).
%
%   Without seeds the trials draw the same numbers from RAND, in the same
%   order, as K successive TICKGEN calls, and leave RAND where those calls
%   leave it: the module asks RAND for the numbers of many trials at once
%   and uses them in order.  That rests on a property of the host's
%   generator: RAND(1, A) followed by RAND(1, B) gives the numbers of
%   RAND(1, A + B).  Octave's generators have it (checked for both of
%   them, RAND('state', S) and RAND('seed', S)); check it in another host
%   before relying on equality with the loop there.  A RAND of your own
%   earlier on the path that lacks the property gives other trains than
%   the loop (valid trains of the same process, if your RAND gives
%   independent uniform numbers).  The module never asks for more numbers
%   than the loop would draw, so the stream ends where the loop's ends,
%   and it holds at most about 2^20 of them at a time beyond the batch
%   being drawn.  With seeds each trial asks for its own numbers, as the
%   seeded call does, after two numbers drawn and put back before the
%   first trial (in MATLAB to check the guard, in Octave to find out which
%   generator RAND is on).
%
%   Memory: the cell form needs no more memory than the loop: a large
%   trial's train is the block its events were written in, as in TICKGEN.
%   The flat form holds every event twice (its time and its trial).
%
%   A long ensemble can be interrupted with Ctrl-C, however short its
%   trials: the call counts the work of all of them together.  With seeds
%   the caller's generator is put back then too.
%
%   Seeds in Octave.  Octave's RNG(S) sets RAND('state', S) and
%   RANDN('state', S); TICKGEN draws from RAND alone, so a seeded trial
%   calls RAND('state', S(k)) itself, which gives the numbers of RNG(S(k))
%   for every seed, much faster.  Only RAND's state is saved and put
%   back; RANDN and RANDE are not touched.  A caller on the old generators
%   (RAND('seed', X)), which share one switch with RANDN and RANDE, keeps
%   them: the call finds that out by drawing one number and putting it
%   back, saves RAND('seed') too, and puts back RAND('state') and then
%   RAND('seed'), which turns the old generators on again at the state
%   they had.  In MATLAB each trial calls RNG(S(k)), and RNG() is saved
%   and put back.
%
%   Examples:
%     rand('state', 76);
%     C = tickgen_trials(3, [10 20 30], 1, 'PerTrial', true);
%     cellfun(@numel, C)'                       % 9 20 29: trial k is tickgen(r(k), 1)
%
%     rand('state', 7);
%     C = tickgen_trials(1000, 20, 1);          % 1000 trains of rate 20 on (0, 1)
%     rand('state', 7);
%     D = cell(1000, 1);
%     for k = 1:1000, D{k} = tickgen(20, 1); end
%     isequal(C, D)                             % true
%
%     dt = 1e-3;  tt = (0:1999) * dt;           % samples at the bin starts
%     r = 30 + 25 * sin(2 * pi * 2 * tt);
%     [t, k] = tickgen_trials(200, r, dt, 'transform');
%     counts = tickgen_bin(t, k, dt, 2, 'Trials', 200);   % 200-by-2000 counts
%     tickgen_raster(t, k, 'Trials', 200);      % all 200 rows, empty ones too
%
%     R = r' * linspace(0.5, 2, 50);            % one rate per column
%     C = tickgen_trials(50, R, dt, 'integ&fire', 'Seeds', uint32(1:50));
%     % trial k is rng(k); tickgen(R(:, k), dt, 'integ&fire')
%
%   Errors.  A malformed call ends with one of these errors, checked in
%   this order; each carries its identifier (ERR.identifier in a
%   TRY/CATCH), and Octave shows the message after 'tickgen_trials: '.
%     tickgen_trials:outputCount
%         Requires at most two output arguments.
%         (three or more outputs)
%     tickgen_trials:argumentCount
%         Requires at least three input arguments.
%         (fewer than 3 arguments)
%     tickgen_trials:badTrialCount
%         The number of trials must be an integer scalar from 0 to 2^31 - 1.
%         (K is not one real number of that range)
%   then the options, whose messages name the option, or the text or the
%   argument given in its place (a name longer than 31 characters, with a
%   NUL or not one row is shown as '...'):
%     tickgen_trials:misplacedOption
%         The option 'Seeds' must come after tickgen's arguments.
%         (an option in the place of T, or a method after the options)
%     tickgen_trials:badOptionName
%         Argument 6 must be an option name.
%         (a number or another array where a name should be)
%     tickgen_trials:unknownOption
%         Unknown option 'Seed': the options are 'Seeds', 'PerTrial', 'Interval', 'CV', 'DeadTime' and 'Start'.
%     tickgen_trials:optionWithoutValue
%         The option 'Seeds' has no value.
%     tickgen_trials:repeatedOption
%         The option 'Seeds' is given twice.
%   then their values and the rate:
%     tickgen_trials:badSeeds
%         The seeds must be one integer from 0 to 2^32 - 1 for each trial.
%         (S is not a real numeric array of K such integers)
%     tickgen_trials:badPerTrial
%         The value of the option 'PerTrial' must be true or false.
%         (not one logical, 0 or 1)
%     tickgen:badRate
%         The first argument must be a real, double-precision scalar or vector.
%         (a RATE of more than two dimensions; TICKGEN's own message)
%     tickgen_trials:perTrialRates
%         With 'PerTrial', the rate must be a vector of one rate for each trial.
%     tickgen_trials:rateColumns
%         The rate matrix must have one column per trial.
%         (a RATE matrix with other than K columns)
%     tickgen_trials:renewalMethod
%         With renewal options a sampled rate is rescaled: the method must be 'transform'.
%         (a method other than 'transform' with renewal options, checked
%         after TICKGEN's checks below; then the options' values as
%         TICKGEN_RENEWAL checks them, with its messages and identifiers
%         (tickgen_renewal:badCV, ...), every column's samples against the
%         dead time)
%   then the checks of TICKGEN on the arguments after K (the options
%   excluded), with the messages and identifiers of TICKGEN (see
%   HELP TICKGEN): the argument count is then tickgen:argumentCount,
%   "Requires two or three input arguments.", and with 'PerTrial' a
%   METHOD gets tickgen:methodWithScalarRate.  A rate that expects too
%   many events in any trial ends the call before any trial runs
%   (tickgen:tooManyEvents).  The warning
%     tickgen_trials:ambiguousRate
%         The rate holds one sample per trial and is read as one rate sampled every dt for every trial; give 'PerTrial', true for one constant rate per trial, or name the method.
%   comes after every check.  With seeds, before any trial runs:
%     tickgen_trials:noRngGuard
%         Seeded trials need the function tickgen_rng_guard on the path, beside tickgen_trials.
%     tickgen_trials:badRngResult
%         The host functions rng and tickgen_rng_guard must return the generator state and its guard.
%         (an RNG or RAND of your own returned no state)
%     tickgen_trials:badRngGuard
%         The function tickgen_rng_guard must return an onCleanup object that puts the saved generator state back.
%         (a TICKGEN_RNG_GUARD of your own earlier on the path)
%   During the trials: a RAND of your own that returns something else ends
%   the call with tickgen:badRandResult, or a number outside the open
%   interval (0, 1) in any trial's numbers with tickgen:randOutOfRange, as
%   that trial's TICKGEN call would.
%
%   Out of memory.  A trial's store or the flat result that the module
%   finds cannot grow (beyond a 32-bit count of events, or beyond what a
%   block can address, or a block the host's allocator declines to
%   enlarge) ends the call with tickgen:outOfMemory ("Out of Memory"), in
%   either form.  Where the host's own allocator fails, the host ends the
%   call with its own error, which the module cannot rename: in Octave
%   "failed to allocate N bytes" (no identifier) for a block, or
%   Octave:bad-alloc for an array (RAND's batch, a train, the cell).
%
%   This file holds the help and tests of the compiled module
%   tickgen_trials (tickgen_trials.mex in Octave, tickgen_trials.<mexext>
%   in MATLAB), which is called instead of it when both are in one folder.
%
%   See also tickgen, tickgen_renewal, tickgen_rng_guard, tickgen_bin, tickgen_raster, rng.

% Reached only when the module is not beside this file.
error('tickgen_trials:moduleNotFound', ['tickgen_trials: the compiled module is not in %s, ' ...
  'beside its help file.  Build it there (build_tickgen in a tickgen checkout), ' ...
  'or put the folder that holds it before this one on the path.'], ...
  fileparts(mfilename('fullpath')));
end

%!shared saved
%! saved = rand('state');

%!test
%! % Without seeds: the trains of a loop of tickgen, for a constant rate,
%! % each method of a shared rate and a rate matrix, cell and flat, and the
%! % stream left where the loop leaves it.  Rate 400 on (0, 1) outgrows
%! % its first batch in many trials.
%! unwind_protect
%!   dt = 1e-3;
%!   r = 30 + 25 * sin(2 * pi * 2 * (0:999) * dt);
%!   R = r' * [0.5, 1, 3];
%!   calls = {{400, 1}, {r, dt}, {r, dt, 'transform'}, {r', dt, 'integ&fire'}, {R, dt, 'transform'}};
%!   for c = 1:numel(calls)
%!     a = calls{c};
%!     K = 3;
%!     rand('state', c);
%!     loop = cell(K, 1);
%!     for k = 1:K
%!       b = a;
%!       if size(a{1}, 2) == K && size(a{1}, 1) > 1
%!         b{1} = a{1}(:, k);
%!       end
%!       loop{k} = tickgen(b{:});
%!     end
%!     after = rand(1, 3);
%!     rand('state', c);
%!     C = tickgen_trials(K, a{:});
%!     assert(isequal(C, loop) && isequal(size(C), [K 1]));
%!     assert(rand(1, 3), after);
%!     rand('state', c);
%!     [t, k] = tickgen_trials(K, a{:});
%!     assert(t, [loop{:}]');
%!     assert(k, repelem((1:K)', cellfun(@numel, loop)));
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % With seeds: trial k is rng(s(k)); tickgen(...), whatever the order of
%! % the seeds, and the caller's stream goes on as if nothing was drawn.
%! unwind_protect
%!   s = [11, 5, 4294967295, 0];
%!   rand('state', 2);
%!   after = rand(1, 3);
%!   rand('state', 2);
%!   C = tickgen_trials(4, 50, 1, 'Seeds', s);
%!   assert(rand(1, 3), after);
%!   for k = 1:4
%!     rng(s(k));
%!     assert(C{k}, tickgen(50, 1));
%!   end
%!   D = tickgen_trials(4, 50, 1, 'seeds', s([4 3 2 1])');
%!   assert(D, C([4 3 2 1]));
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % K = 0 draws nothing: a 0-by-1 cell, or two 0-by-1 columns; a trial
%! % without events is the 0-by-0 [] of tickgen.
%! unwind_protect
%!   rand('state', 3);
%!   before = rand('state');
%!   assert(size(tickgen_trials(0, 20, 1)), [0 1]);
%!   [t, k] = tickgen_trials(0, [1 2], 0.1, 'transform');
%!   assert(size(t), [0 1]);
%!   assert(size(k), [0 1]);
%!   assert(rand('state'), before);
%!   C = tickgen_trials(2, 0, 1);
%!   assert(size(C{1}), [0 0]);
%!   [t, k] = tickgen_trials(2, 0, 1);
%!   assert(size(t), [0 1]);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!error id=tickgen_trials:badTrialCount tickgen_trials(-1, 20, 1)
%!error id=tickgen_trials:badTrialCount tickgen_trials(1.5, 20, 1)
%!error id=tickgen_trials:argumentCount tickgen_trials(2, 20)
%!error id=tickgen_trials:rateColumns tickgen_trials(3, ones(4, 2), 0.1)
%!error id=tickgen_trials:renewalMethod tickgen_trials(3, [1 2], 0.1, 'approx', 'CV', 2)
%!error id=tickgen_renewal:badCV tickgen_trials(3, 20, 1, 'CV', 0)

%!test
%! % With renewal options: the trains of a loop of tickgen_renewal, and the
%! % stream left where the loop leaves it; seeded trials the seeded calls.
%! unwind_protect
%!   dt = 1e-3;
%!   r = 30 + 25 * sin(2 * pi * 2 * (0:999) * dt);
%!   calls = {{40, 2, 'CV', 0.5}, {r, dt, 'Interval', 'lognormal', 'CV', 2, 'DeadTime', 2e-3}, ...
%!            {r', dt, 'Interval', 'invgauss', 'CV', 0.3, 'Start', 'event'}};
%!   for c = 1:numel(calls)
%!     a = calls{c};
%!     rand('state', c);
%!     loop = cell(4, 1);
%!     for k = 1:4
%!       loop{k} = tickgen_renewal(a{:});
%!     end
%!     after = rand(1, 3);
%!     rand('state', c);
%!     assert(isequal(tickgen_trials(4, a{:}), loop));
%!     assert(rand(1, 3), after);
%!     S = tickgen_trials(2, a{:}, 'Seeds', [5 9]);
%!     rng(9);
%!     assert(S{2}, tickgen_renewal(a{:}));
%!   end
%!   rand('state', 4);
%!   x = tickgen_trials(3, r, dt, 'transform', 'CV', 0.5);
%!   rand('state', 4);
%!   assert(x, tickgen_trials(3, r, dt, 'CV', 0.5));
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%!error id=tickgen_trials:badSeeds tickgen_trials(2, 20, 1, 'Seeds', [1 -1])
%!error id=tickgen_trials:badSeeds tickgen_trials(2, 20, 1, 'Seeds', [true true])
%!error id=tickgen_trials:unknownOption tickgen_trials(3, 20, 1, 'Seed', 1:3)
%!error id=tickgen_trials:optionWithoutValue tickgen_trials(3, 20, 1, 'Seeds')
%!error id=tickgen_trials:misplacedOption tickgen_trials(3, [1 2], 0.1, 'Seeds', 1:3, 'transform')
%!error id=tickgen_trials:repeatedOption tickgen_trials(1, 20, 1, 'Seeds', 1, 'seeds', 2)
%!error id=tickgen:badRate tickgen_trials(4, ones(2, 3, 2), 0.01, 'transform')
%!error id=tickgen_trials:perTrialRates tickgen_trials(3, [10 20], 1, 'PerTrial', true)
%!error id=tickgen_trials:badPerTrial tickgen_trials(3, [1 2 3], 1, 'PerTrial', 2)
%!warning id=tickgen_trials:ambiguousRate tickgen_trials(3, [10 20 30], 1);

%!test
%! % 'PerTrial': trial k is tickgen(r(k), T); integer classes for K and seeds.
%! unwind_protect
%!   r = [10 20 30];
%!   rand('state', 6);
%!   C = tickgen_trials(int32(3), r', 1, 'PerTrial', true);
%!   rand('state', 6);
%!   for k = 1:3
%!     assert(C{k}, tickgen(r(k), 1));
%!   end
%!   % The help's first example, with the counts its comment gives.
%!   rand('state', 76);
%!   assert(cellfun(@numel, tickgen_trials(3, r, 1, 'PerTrial', true))', [9 20 29]);
%!   D = tickgen_trials(uint8(3), r, 1, 'perTrial', 1, 'Seeds', uint32([0 7 4294967295]));
%!   E = tickgen_trials(3, r, 1, 'PerTrial', true, 'Seeds', [0 7 4294967295]);
%!   assert(D, E);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%!error id=tickgen:nonPositiveTime tickgen_trials(2, 20, -1)
%!error <^tickgen_trials: The number of trials must be an integer scalar from 0 to 2\^31 - 1\.$> tickgen_trials(NaN, 20, 1)
%!error <^tickgen_trials: Invalid method type\.$> tickgen_trials(2, [1 2], 0.1, 'Approx')

%!test
%! % An error in a later trial's checks leaves the caller's stream as it was.
%! unwind_protect
%!   rand('state', 4);
%!   before = rand('state');
%!   id = '';
%!   try
%!     tickgen_trials(2, [1 1; 1 NaN], 0.1, 'Seeds', [1 2]);
%!   catch err
%!     id = err.identifier;
%!   end
%!   assert(id, 'tickgen:nonFiniteRate');
%!   assert(rand('state'), before);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

function varargout = tickgen_correlated(varargin)
% Correlated spike trains: N Poisson trains that share events (MIP, SIP, CPP).
%   C = TICKGEN_CORRELATED(N, RATE, TEND, 'Model', M, 'Correlation', CC) and
%   C = TICKGEN_CORRELATED(N, RATE, DT, 'Model', M, 'Correlation', CC) and
%   C = TICKGEN_CORRELATED(N, RATE, ..., 'Model', 'cpp', 'Amplitude', A)
%   return N spike trains whose events are partly the same events, each of
%   them a Poisson process of rate RATE, as an N-by-1 cell array: C{i} is a
%   1-by-n row of event times in increasing order, or the 0-by-0 [] when
%   train i has no event.  A scalar RATE holds on (0, TEND), as in
%   TICKGEN(RATE, TEND); samples every DT are read as TICKGEN's
%   'transform' (negative samples as 0, times in (0, NS*DT] for NS samples).
%   M is 'mip', 'sip' or 'cpp', in any case.  Option names may be written
%   in any case, as character arrays or MATLAB strings.
%
%   The models.  N trains, each of marginal rate RATE:
%     'mip'  (multiple interaction) CC in (0, 1]: one mother Poisson train
%            of rate RATE/CC; each of its events is copied into each train
%            independently with probability CC.  The counts of any two
%            trains in any window have correlation coefficient CC (with
%            jitter, only in windows long against S).
%     'sip'  (single interaction) CC in [0, 1]: each train is its own
%            Poisson train of rate (1-CC)*RATE plus one shared train of
%            rate CC*RATE whose every event goes into all N trains.  The
%            counts of two trains have correlation CC (with jitter, in
%            windows long against S).
%     'cpp'  (compound Poisson) A(1..N), A(j) the probability that a mother
%            event lands in exactly j trains (N numbers of at least 0 that
%            sum to 1, within 1e-9): a mother train of rate N*RATE/E[A],
%            E[A] = sum(j .* A(j)); each mother event goes into j trains
%            chosen uniformly at random without replacement, j drawn from
%            A.  A = [1 0 ... 0] gives N independent trains, A = [0 ... 0 1]
%            N identical ones.
%
%   'Jitter', S (all models, S >= 0, default 0): each copy of a shared
%   event is moved by its own shift, uniform on [-S, S].  The shared events
%   are the mother's (mip, cpp) and the shared train's (sip; its private
%   events do not move).  A copy moved outside the window is dropped: at a
%   time x the rate of the moved copies is the mean of their rate over
%   [x-S, x+S] within the window, so for a constant rate it falls linearly
%   to half at each end over the last S, and a train expects
%   RATE*(TEND - S/2) moved copies for S <= TEND (RATE*TEND^2/(2*S) beyond):
%   RATE*S/4 fewer at each end.  For 'sip' only the shared part, CC*RATE,
%   loses them.  The window is (0, TEND), or (0, NS*DT] for samples.  Two
%   copies of one event are then 2*S apart at most, and their lag has the
%   triangular density (2*S - |d|)/(4*S^2): the cross-correlogram's peak.
%
%   One rate per train ('mip' and 'sip'): a RATE matrix of at least 2 rows
%   and N columns holds train i's samples in column i.  A row or column of
%   N numbers is not one: it is one rate sampled N times, for every train
%   (no warning is given); for constant rates R(1..N) on (0, TEND) pass
%   REPMAT(R, 2, 1) with DT = TEND/2.  For 'mip' the
%   mother's rate in each bin is max_k RATE(b, k)/CC and train i takes a
%   mother event of bin b with probability CC*RATE(b, i)/max_k RATE(b, k);
%   for 'sip' the shared rate is CC*min_k RATE(b, k) and train i's private
%   rate RATE(b, i) less it.  Each train is then a Poisson process of its
%   own rate, but the counts of trains i and j no longer have correlation
%   CC unless their rates are equal: for rates constant in time it is
%   CC*SQRT(R(i)*R(j))/MAX(R) for 'mip' and CC*MIN(R)/SQRT(R(i)*R(j)) for
%   'sip', R the trains' rates.  'cpp' takes one rate for all trains.
%
%   [T, TRAIN] = TICKGEN_CORRELATED(...) returns all events as two columns
%   instead: T the event times, train after train and in order within
%   each, and TRAIN the train (1 to N, a double) of each; 0-by-1 when there
%   is no event.  This is the flat form TICKGEN_BIN and TICKGEN_RASTER take.
%
%   TICKGEN_CORRELATED(..., 'Seeds', S) makes the ensemble after RNG(S), S
%   one integer from 0 to 2^32-1, and puts the caller's generator state
%   back when the call ends, normally or by an error (Ctrl-C included),
%   through the guard TICKGEN_RNG_GUARD, as TICKGEN_TRIALS does: the same S
%   gives the same ensemble whatever came before.  The guard is checked
%   before anything is drawn.  In Octave the call seeds RAND alone with
%   RAND('state', S), which gives the numbers of RNG(S); only RAND's state
%   is saved and put back, RANDN and RANDE are not touched, and a caller on
%   the old generators (RAND('seed', X)) keeps them, as with
%   TICKGEN_TRIALS (see its "Seeds in Octave").  In MATLAB the call runs
%   RNG(S), and RNG() is saved and put back.
%
%   The numbers.  Every random choice is made from numbers of RAND, so
%   RAND('state', X) or RNG(X) before the call reproduces the ensemble, and
%   each step can be written again from the same numbers:
%     'mip'  the mother is TICKGEN(RATE/CC, TEND) (or its 'transform' form),
%            drawn exactly as that call draws it.  Then, train after train
%            and for each mother event in time order, a copy decision: a
%            uniform number read as hexadecimal digits, compared with the
%            digits of the probability P (CC; one rate per train:
%            RATE(b, i) over the mother's rate in the event's bin b).  The
%            first digit below P's takes the event, above it does not, and
%            equal digits go on to the next ones (P without digits left:
%            not taken).  The digits come six from each number U of RAND,
%            those of FLOOR(U*2^24) from the most significant, so a
%            decision takes 16/15 digits on average and one number about
%            5.6 decisions, and each is taken with probability exactly P.
%     'sip'  the shared train is TICKGEN(CC*RATE, TEND); then for each
%            train in turn its private train TICKGEN((1-CC)*RATE, TEND) and,
%            with jitter, one number per shared event for its shift.
%     'cpp'  the mother is TICKGEN(N*RATE/E[A], TEND); then per mother
%            event, in time order, one number U for its amplitude (the
%            least j with U <= (A(1)+...+A(j))/SUM(A)) and one number per
%            train it goes into: pick k = 0, 1, ... takes position
%            k + FLOOR(U*(N-k)) of the list of trains (1:N, each pick
%            swapped to position k, the list put back after each event).
%     Jitter ('mip', 'cpp'): after the copies, one number U per copy,
%     train after train and in time order within each, moving it by
%     S*(2*U - 1).
%   The numbers after the mother's (and the private trains') are read on
%   from RAND in batches of up to 2^20 without gaps; 'sip' asks for
%   exactly the numbers it uses, 'mip' and 'cpp' may leave some unused at
%   the end of their last batch.  A long call can be interrupted with
%   Ctrl-C.
%
%   Memory: the trains themselves, plus the mother train, a few blocks of
%   2^20 numbers, and for the flat form one more copy of all events.
%
%   Examples:
%     rand('state', 1);
%     C = tickgen_correlated(100, 10, 1, 'Model', 'sip', 'Correlation', 0.2);
%     tickgen_raster(C);                       % 100 trains; a few columns of ticks
%
%     % A cross-correlogram: pairs of coincident copies make a peak at lag
%     % 0, a triangle of half-width 2*S, over the flat floor of chance pairs.
%     rand('state', 1);
%     [t, k] = tickgen_correlated(2, 20, 100, 'Model', 'mip', ...
%                                 'Correlation', 0.2, 'Jitter', 0.005);
%     [cc, lags] = tickgen_xcorr(t, k, 1, 2, 0.05, 0.002, 'Trials', 2);
%     bar(lags, cc, 1);                        % about 150 near lag 0, 80 elsewhere
%
%     % A compound Poisson ensemble and the amplitudes it shows.
%     a = [0.6 0.25 0.1 0.05 zeros(1, 16)];
%     C = tickgen_correlated(20, 5, 100, 'Model', 'cpp', 'Amplitude', a, 'Seeds', 3);
%     t = [C{:}];
%     [u, ~, j] = unique(t);                   % each exact time, and its copies
%     reach = accumarray(j(:), 1);             % trains each mother event reached
%     disp([a(1:4); accumarray(reach, 1, [4 1])' / numel(reach)])
%
%   Errors.  A malformed call ends with one of these errors, checked in
%   this order, before anything is drawn; each carries its identifier
%   (ERR.identifier in a TRY/CATCH), and Octave shows the message after
%   'tickgen_correlated: '.
%     tickgen_correlated:outputCount
%         Requires at most two output arguments.
%     tickgen_correlated:argumentCount
%         Requires at least three input arguments.
%     tickgen_correlated:badTrainCount
%         The number of trains must be an integer scalar from 1 to 2^31 - 1.
%     then text in the place of RATE or TEND, RATE first:
%     tickgen_correlated:misplacedOption
%         The option 'Model' must come after N, the rate and T or dt.
%         (an option's name, in any case)
%     tickgen_correlated:unknownOption
%         (text of three letters or more that begins an option's name, as
%         'Mod', or that begins with a whole name, as 'Jitters'; the
%         message as below)
%     then the options' names, from left to right (in any case):
%     tickgen_correlated:badOptionName
%         Argument 4 must be an option name.
%         (a number or another array where a name should be)
%     tickgen_correlated:unknownOption
%         Unknown option 'Modle': the options are 'Model', 'Correlation', 'Amplitude', 'Jitter' and 'Seeds'.
%     tickgen_correlated:optionWithoutValue
%         The option 'Jitter' has no value.
%     tickgen_correlated:repeatedOption
%         The option 'Jitter' is given twice.
%     then their values, in this order:
%     tickgen_correlated:badModel
%         The model must be 'mip', 'sip' or 'cpp'.
%     tickgen_correlated:badCorrelation
%         The correlation must be a real number in (0, 1] for 'mip' and in [0, 1] for 'sip'.
%         (a CC outside [0, 1]; CC = 0 for 'mip' comes later)
%     tickgen_correlated:badJitter
%         The jitter must be a finite real number of at least 0.
%     tickgen_correlated:badSeeds
%         The seed must be one integer from 0 to 2^32 - 1.
%     then what the model needs:
%     tickgen_correlated:noModel
%         The option 'Model' must name the model.
%     tickgen_correlated:optionNotForModel
%         'Correlation' belongs to the models 'mip' and 'sip', 'Amplitude' to 'cpp'.
%     tickgen_correlated:missingParameter
%         The models 'mip' and 'sip' need 'Correlation', and 'cpp' needs 'Amplitude'.
%     tickgen_correlated:badCorrelation
%         (CC = 0 for 'mip', with the message above)
%     tickgen_correlated:badAmplitude
%         The amplitude distribution must be N doubles of at least 0 that sum to 1.
%     tickgen:badRate (as TICKGEN's message: a RATE of more than two dimensions)
%     tickgen_correlated:ratePerTrain
%         Only the models 'mip' and 'sip' take one rate per train.
%     tickgen_correlated:rateColumns
%         The rate matrix must have one column per train.
%   then the checks of TICKGEN on RATE and TEND or DT, with the messages
%   and identifiers of TICKGEN (see HELP TICKGEN); a mother, shared or
%   private train that expects too many events ends the call with
%   tickgen:tooManyEvents.  A train that cannot grow ends it with
%     tickgen:outOfMemory
%         Out of Memory
%   and RAND of your own that returns something else with
%   tickgen:badRandResult or tickgen:randOutOfRange, as TICKGEN would;
%   with seeds, before anything is drawn:
%     tickgen_correlated:noRngGuard
%         Seeded ensembles need the function tickgen_rng_guard on the path, beside tickgen_correlated.
%     tickgen_correlated:badRngResult
%         The host functions rng and tickgen_rng_guard must return the generator state and its guard.
%         (an RNG or RAND of your own returned no state)
%     tickgen_correlated:badRngGuard
%         The function tickgen_rng_guard must return an onCleanup object that puts the saved generator state back.
%         (a TICKGEN_RNG_GUARD of your own earlier on the path)
%   Where the host itself fails to allocate memory it ends the call with
%   its own error, which the module cannot rename.
%
%   This file holds the help and tests of the compiled module
%   tickgen_correlated (tickgen_correlated.mex in Octave,
%   tickgen_correlated.<mexext> in MATLAB), which is called instead of it
%   when both are in one folder.
%
%   See also tickgen, tickgen_trials, tickgen_xcorr, tickgen_bin, tickgen_raster, tickgen_rng_guard, rng.

% Reached only when the module is not beside this file.
error('tickgen_correlated:moduleNotFound', ['tickgen_correlated: the compiled module is not in %s, ' ...
  'beside its help file.  Build it there (build_tickgen in a tickgen checkout), ' ...
  'or put the folder that holds it before this one on the path.'], ...
  fileparts(mfilename('fullpath')));
end

%!shared saved
%! saved = rand('state');

%!test
%! % 'mip' with CC = 1 copies the mother train, TICKGEN(RATE, T), into every
%! % train; the same state gives the same ensemble; the flat form holds it.
%! unwind_protect
%!   r = 30 + 25 * sin(2 * pi * (0:999) * 1e-3);
%!   calls = {{20, 1}, {r, 1e-3}};
%!   mother = {{20, 1}, {max(r, 0), 1e-3, 'transform'}};
%!   for c = 1:2
%!     rand('state', 4);
%!     C = tickgen_correlated(5, calls{c}{:}, 'Model', 'mip', 'Correlation', 1);
%!     rand('state', 4);
%!     m = tickgen(mother{c}{:});
%!     assert(C, repmat({m}, 5, 1));
%!     rand('state', 4);
%!     C = tickgen_correlated(5, calls{c}{:}, 'Model', 'mip', 'Correlation', 0.3);
%!     rand('state', 4);
%!     [t, k] = tickgen_correlated(5, calls{c}{:}, 'Model', 'mip', 'Correlation', 0.3);
%!     assert(t, [C{:}]');
%!     assert(k, repelem((1:5)', cellfun(@numel, C)));
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % Jitter keeps every train sorted and inside (0, T); seeds reproduce the
%! % ensemble alone and put the caller's stream back.
%! unwind_protect
%!   rand('state', 2);
%!   after = rand(1, 3);
%!   rand('state', 2);
%!   a = [0.5 0.2 0.2 0.1];
%!   C = tickgen_correlated(4, 50, 1, 'Model', 'cpp', 'Amplitude', a, 'Jitter', 0.2, 'Seeds', 9);
%!   assert(rand(1, 3), after);
%!   rng(9);
%!   D = tickgen_correlated(4, 50, 1, 'Model', 'cpp', 'Amplitude', a, 'Jitter', 0.2);
%!   assert(D, C);
%!   for i = 1:4
%!     assert(issorted(C{i}) && all(C{i} > 0 & C{i} < 1));
%!   end
%!   S = tickgen_correlated(3, 40, 2, 'model', 'SIP', 'correlation', 1);
%!   assert(isequal(S{1}, S{2}, S{3}));
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % One rate per train: the events two trains share, the covariance of
%! % their counts, are CC*R(i)*R(j)/MAX(R) per unit time for 'mip' and
%! % CC*MIN(R) for 'sip', so the correlation falls below CC.
%! unwind_protect
%!   rand('state', 6);
%!   r = [5 20 40];
%!   pairs = [1 2; 1 3; 2 3];
%!   for m = {'mip', 'sip'}
%!     C = tickgen_correlated(3, repmat(r, 2, 1), 500, 'Model', m{1}, 'Correlation', 0.5);
%!     for p = 1:3
%!       i = pairs(p, 1);  j = pairs(p, 2);
%!       if strcmp(m{1}, 'mip'), shared = 0.5 * r(i) * r(j) / max(r); else shared = 0.5 * min(r); end
%!       n = numel(intersect(C{i}, C{j}));
%!       assert(abs(n - shared * 1000) < 5 * sqrt(shared * 1000));
%!       assert(abs(numel(C{i}) - r(i) * 1000) < 5 * sqrt(r(i) * 1000));
%!     end
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % A row of N rates is one rate sampled N times for every train; two rows
%! % of them are a rate per train.
%! unwind_protect
%!   rand('state', 8);
%!   C = tickgen_correlated(3, [0 0 50], 1, 'Model', 'mip', 'Correlation', 0.5);
%!   assert(all(cellfun(@(x) all(x > 2 & x <= 3), C)) && all(cellfun(@numel, C) > 10));
%!   C = tickgen_correlated(3, repmat([0 0 50], 2, 1), 0.5, 'Model', 'mip', 'Correlation', 0.5);
%!   assert(cellfun(@numel, C(1:2)), [0; 0]);
%!   assert(numel(C{3}) > 10 && all(C{3} > 0 & C{3} <= 1));
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!error id=tickgen_correlated:badTrainCount tickgen_correlated(0, 20, 1, 'Model', 'mip', 'Correlation', 0.5)
%!error id=tickgen_correlated:noModel tickgen_correlated(3, 20, 1)
%!error id=tickgen_correlated:unknownOption tickgen_correlated(3, 20, 1, 'Modle', 'mip')
%!error id=tickgen_correlated:misplacedOption tickgen_correlated(3, 20, 'Model', 'mip')
%!error id=tickgen_correlated:unknownOption tickgen_correlated(3, 'Mod', 1, 'Model', 'mip', 'Correlation', 0.5)
%!error id=tickgen_correlated:optionNotForModel tickgen_correlated(2, 20, 1, 'Model', 'mip', 'Correlation', 0, 'Amplitude', [1 0])
%!error id=tickgen_correlated:badCorrelation tickgen_correlated(3, 20, 1, 'Model', 'mip', 'Correlation', 0)
%!error id=tickgen_correlated:badAmplitude tickgen_correlated(3, 20, 1, 'Model', 'cpp', 'Amplitude', [1 1 1])
%!error id=tickgen_correlated:badAmplitude tickgen_correlated(3, 20, 1, 'Model', 'cpp', 'Amplitude', single([1 0 0]))
%!error id=tickgen_correlated:badJitter tickgen_correlated(3, 20, 1, 'Model', 'sip', 'Correlation', 0.5, 'Jitter', -1)
%!error id=tickgen_correlated:ratePerTrain tickgen_correlated(2, ones(5, 2), 0.1, 'Model', 'cpp', 'Amplitude', [1 0])
%!error id=tickgen:nonPositiveTime tickgen_correlated(3, 20, -1, 'Model', 'mip', 'Correlation', 0.5)
%!error id=tickgen:badRate tickgen_correlated(2, ones(3, 2, 2), 0.1, 'Model', 'mip', 'Correlation', 0.5)
%!error <^tickgen_correlated: The model must be 'mip', 'sip' or 'cpp'\.$> tickgen_correlated(3, 20, 1, 'Model', 'xyz')

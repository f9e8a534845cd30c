function [d, kd] = tickgen_isi(varargin)
% Intervals between successive events within each trial.
%
%   [D, KD] = TICKGEN_ISI(TIMES, TRIAL, 'Trials', K) takes K trials in flat
%   form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...) returns them: TIMES
%   holds the event times of all trials and TRIAL, of the same number of
%   elements, the trial of each, a whole number from 1 to K.  D holds the
%   intervals, trial after trial and in order within each, and KD the
%   trial of each interval: two columns, in the flat form again.  An
%   interval never spans two trials.  The intervals do not depend on K;
%   'Trials' is checked (K >= MAX(TRIAL)) as the other helpers check it,
%   and may be left out here.
%
%   D = TICKGEN_ISI(TRAINS) takes a cell array of trains and returns a cell
%   array of the same size: D{k} is the row of the intervals of TRAINS{k},
%   1-by-0 when it has fewer than two events.  D = TICKGEN_ISI(TRAIN), for
%   one numeric train, returns the row of its intervals.  A train is a row
%   or column vector of event times, or the 0-by-0 [] tickgen returns.  A
%   second output KD is the trial of each interval: for a cell array the
%   column of the flat form, for one train a row of ones beside D.
%
%   The intervals are those between successive events in time: the events
%   of each trial are taken in increasing order (sorted if they are not;
%   one numeric train out of order is refused, as the joined times of many
%   trials are).  NaN and infinite times are dropped first, so they neither
%   give nor split an interval.  Two events at one time give an interval
%   of 0.
%
%   All trials are handled at once: one DIFF over the joined events, the
%   differences across a trial boundary dropped, without a loop over
%   trials.
%
%   Errors carry identifiers: tickgen_isi:badArguments,
%   tickgen_isi:badTrains, tickgen_isi:unsortedTrain, tickgen_isi:badTrial,
%   tickgen_isi:badOption, tickgen_isi:badOptionValue.
%
%   Examples:
%     [d, kd] = tickgen_isi([0.1 0.3 0.6 0.2 0.5], [1 1 1 3 3], 'Trials', 4)
%     % d = [0.2; 0.3; 0.3], kd = [1; 1; 3]: trials 2 and 4 have no events
%
%     D = tickgen_isi({[0.1 0.3 0.6], [], [0.2 0.5], []})
%     % D = {[0.2 0.3], zeros(1, 0), 0.3, zeros(1, 0)}
%
%     rand('state', 3);
%     [t, k] = tickgen_trials(1000, 30, 2);     % 1000 trials, 30 per s
%     [d, kd] = tickgen_isi(t, k, 'Trials', 1000);
%     hist(d, 50);                             % about exponential, mean 1/30
%
%   See also tickgen_cv, tickgen_trials, tickgen_bin, diff.

[args, opts] = tickgen_options('tickgen_isi', varargin, {'Trials'});
if numel(args) < 1 || numel(args) > 2
  error('tickgen_isi:badArguments', ['Call as TICKGEN_ISI(TRAINS) or ' ...
    'TICKGEN_ISI(TIMES, TRIAL, ''Trials'', K).']);
end
[d, kd, K] = tickgen_intervals('tickgen_isi', args, opts.Trials, false);
if numel(args) == 2
  return;
end
trains = args{1};
if ~iscell(trains)
  d = d.';
  kd = kd.';   % as D: a row
  return;
end
n = accumarray(kd, 1, [K, 1]);
d = reshape(mat2cell(d.', 1, n.'), size(trains));
end

%!test
%! % Hand-made trains: empty trials, one event, a column, an unsorted train
%! % in a cell, NaN and infinite times dropped, ties.
%! tr = {[0.1 0.3 0.6], [], 0.4, [0.2; 0.5], [0.9 0.2 0.5], [0.1 NaN 0.4 Inf 0.45], [0.7 0.7]};
%! want = {[0.2 0.3], zeros(1, 0), zeros(1, 0), 0.3, [0.3 0.4], [0.3 0.05], 0};
%! D = tickgen_isi(tr);
%! assert(size(D), size(tr));
%! for i = 1:numel(tr)
%!   assert(D{i}, want{i}, 1e-15);
%! end
%! assert(size(tickgen_isi(reshape(tr(1:6), 2, 3))), [2 3]);
%! assert(tickgen_isi({}), cell(0, 0));
%! % The flat form of the same, in any order, and the help's example.
%! t = [0.6 0.3 0.1 0.5 0.2 0.4 0.1 NaN 0.4 Inf 0.45 0.5 0.9 0.2 0.7 0.7];
%! k = [1 1 1 4 4 3 6 6 6 6 6 5 5 5 7 7];
%! [d, kd] = tickgen_isi(t, k, 'Trials', 8);
%! assert(d, [0.2; 0.3; 0.3; 0.3; 0.4; 0.3; 0.05; 0], 1e-15);
%! assert(kd, [1; 1; 4; 5; 5; 6; 6; 7]);
%! [d, kd] = tickgen_isi([0.1 0.3 0.6 0.2 0.5], [1 1 1 3 3], 'Trials', 4);
%! assert(d, [0.2; 0.3; 0.3], 1e-15);
%! assert(kd, [1; 1; 3]);
%! [d, kd] = tickgen_isi([], []);
%! assert(size(d), [0 1]);
%! assert(size(kd), [0 1]);
%! % One numeric train: a row, whatever its shape.
%! assert(tickgen_isi([0.1; 0.3; 0.6]), [0.2 0.3], 1e-15);
%! assert(tickgen_isi([]), zeros(1, 0));
%! assert(tickgen_isi(0.5), zeros(1, 0));
%! [d, kd] = tickgen_isi([0.1; 0.3; 0.6]);
%! assert(size(kd), size(d));
%! assert(kd, [1 1]);
%! [D, kd] = tickgen_isi({[0.1 0.3 0.6], [], [0.2; 0.5]});
%! assert(kd, [1; 1; 3]);

%!test
%! % The flat form and the cell form give the same intervals; a seeded
%! % ensemble of tickgen's own, against the loop a user would write.
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 11);
%!   C = tickgen_trials(300, 5, 1);
%!   rand('state', 11);
%!   [t, k] = tickgen_trials(300, 5, 1);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! D = tickgen_isi(C);
%! [d, kd] = tickgen_isi(t, k, 'Trials', 300);
%! for i = 1:300
%!   want = diff(C{i});
%!   if isempty(want)
%!     want = zeros(1, 0);
%!   end
%!   assert(D{i}, want);
%!   assert(d(kd == i).', want);
%! end

%!error id=tickgen_isi:badArguments tickgen_isi()
%!error id=tickgen_isi:badArguments tickgen_isi(1, 1, 1)
%!error id=tickgen_isi:badTrains tickgen_isi({1, 'ab'})
%!error id=tickgen_isi:unsortedTrain tickgen_isi([0.5 0.1])
%!error id=tickgen_isi:badTrial tickgen_isi([0.1 0.2], [1 2 3])
%!error id=tickgen_isi:badOption tickgen_isi({0.1}, 'Trials', 1)
%!error id=tickgen_isi:badOption tickgen_isi([0.1 0.2], [1 1], 'Trial', 1)
%!error id=tickgen_isi:badOptionValue tickgen_isi([0.1 0.2], [1 2], 'Trials', 1)
%!error <Call as TICKGEN_ISI> tickgen_isi()
%!error <TRAINS\{2\} is not a train> tickgen_isi({1, 'ab'})
%!error <not in increasing order> tickgen_isi([0.5 0.1])
%!error <one trial number for each> tickgen_isi([0.1 0.2], [1 2 3])
%!error <not logical values> tickgen_isi([0.1 0.2], true(1, 2))
%!error <applies to the flat form> tickgen_isi({0.1}, 'Trials', 1)
%!error <Unknown option 'Trial'> tickgen_isi([0.1 0.2], [1 1], 'Trial', 1)
%!error <at least the largest trial number \(2\)> tickgen_isi([0.1 0.2], [1 2], 'Trials', 1)

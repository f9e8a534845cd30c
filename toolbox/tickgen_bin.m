function [counts, centres] = tickgen_bin(varargin)
% Counts of events per trial and time bin.
%   COUNTS = TICKGEN_BIN(TRAINS, EDGES) counts the events of each train in
%   the bins [EDGES(i), EDGES(i+1)); the last bin also holds the events at
%   its right edge, EDGES(end).  TRAINS is a cell array of K trains, read
%   in storage order whatever its shape (TRAINS{k} gives row k of the
%   K-by-(NUMEL(EDGES)-1) COUNTS), or one numeric train (one row).  A train
%   is a row or column vector of event times, or the 0-by-0 [] tickgen
%   returns when there is no event.  EDGES is a vector of two or more
%   increasing finite numbers.  Events outside [EDGES(1), EDGES(end)], and
%   NaN, are not counted.
%
%   COUNTS = TICKGEN_BIN(TRAINS, DT, T) uses bins of width DT from 0 to T.
%   Their starts are 0, DT, DT+DT, ..., summed one addition at a time just
%   as tickgen's 'approx' method sums its bin starts, so each event of
%   TICKGEN(RATE, DT, 'approx') lands in the bin of its own sample, which
%   edges (0:N)*DT would not ensure (nine additions of 0.1 give
%   0.8999999999999999, where 9*0.1 is 0.9).  There are N = CEIL(T/DT)
%   bins, where a T/DT less than a relative 1e-9 above a whole number
%   counts as that number, so T = N*DT gives N bins however it rounds.  The
%   last edge is T itself: an event at T (which 'transform' and
%   'integ&fire' can return) is counted, and the last bin is shorter when T
%   is not a whole number of steps.
%
%   COUNTS = TICKGEN_BIN(TIMES, TRIAL, EDGES, 'Trials', K) and
%   COUNTS = TICKGEN_BIN(TIMES, TRIAL, DT, T, 'Trials', K) take K trials in
%   flat form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...) returns them:
%   TIMES holds the event times of all trials and TRIAL, of the same
%   number of elements, the trial of each, a whole number from 1 to K (the
%   row of COUNTS).  Neither needs to be sorted.  The flat form cannot
%   show the trials at the end that have no event, so give K: without
%   'Trials' COUNTS has MAX(TRIAL) rows and the warning
%   tickgen_bin:trialCount says so.  With three numeric arguments, a
%   scalar third means (TRAINS, DT, T) and a vector third (TIMES, TRIAL,
%   EDGES).  One numeric train must be in increasing order (NaN aside):
%   the joined times of many trials are refused rather than counted as
%   one train (tickgen_bin:unsortedTrain).
%
%   Options, as name-value pairs after the other arguments (names in any
%   case):
%     'Sparse', true   COUNTS is a sparse matrix: for fine bins much
%                      smaller and faster to build than the full one.
%     'Trials', K      (flat form) the number of trials: COUNTS has K
%                      rows, K >= MAX(TRIAL), so trials at the end without
%                      events get their rows.
%
%   [COUNTS, CENTRES] = TICKGEN_BIN(...) also returns the centre of each
%   bin, as a row.
%
%   The events of all trials are joined once and binned together (by
%   HISTC, or for DT and T by T/DT set right against the edges), then
%   counted by one ACCUMARRAY (or SPARSE), without a loop over trials.
%
%   Errors carry identifiers: tickgen_bin:badArguments (the number or kind
%   of arguments), tickgen_bin:badTrains, tickgen_bin:badTrial,
%   tickgen_bin:unsortedTrain, tickgen_bin:badEdges,
%   tickgen_bin:badWidth (DT or T), tickgen_bin:badOption (an unknown or
%   unpaired name, or an argument after the options),
%   tickgen_bin:badOptionValue; the warning tickgen_bin:trialCount.
%
%   Examples:
%     c = tickgen_bin([0.1 0.2 0.9 1], [1 1 3 3], [0 0.5 1], 'Trials', 4)
%     % c = [2 0; 0 0; 0 2; 0 0]: four trials, the 2nd and 4th without
%     % events; the event at 1 is on the last bin's right edge
%
%     c = tickgen_bin({[0.1 0.2], [], [0.9; 1], []}, [0 0.5 1])  % the same
%
%     dt = 1e-3;
%     rate = 30 + 25 * sin(2 * pi * (0:1999) * dt);  % 2 s, samples at bin starts
%     trains = tickgen_trials(200, rate, dt, 'transform');  % 200 calls of tickgen
%     [c, centres] = tickgen_bin(trains, 0.025, 2);  % 200-by-80
%     plot(centres, mean(c, 1) / 0.025);             % PSTH, events per s
%     % (TICKGEN_RATE(trains, 0.025, 2) gives it, with its standard error)
%
%   See also tickgen, tickgen_trials, tickgen_raster, tickgen_rate, tickgen_fano,
%   histc, accumarray, sparse.

[args, opts] = tickgen_options('tickgen_bin', varargin, {'Sparse', 'Trials'});
useSparse = false;
if ~isempty(opts.Sparse)
  value = opts.Sparse;
  if ~((islogical(value) || isnumeric(value)) && isscalar(value) && (value == 0 || value == 1))
    error('tickgen_bin:badOptionValue', 'The ''Sparse'' option must be true or false.');
  end
  useSparse = logical(value);
end
[counts, edges] = tickgen_counts('tickgen_bin', args, useSparse, opts.Trials, 'DT');
if nargout > 1
  centres = (edges(1:end - 1) + edges(2:end)) / 2;
end
end

%!test
%! % Every call form on the same events: trial 2 has none, and the event at
%! % 1 lies on the last bin's right edge.
%! tr = {[0.1 0.6 1], [], [0.3; 0.4]};
%! t = [0.1 0.6 1 0.3 0.4];
%! k = [1 1 1 3 3];
%! want = [1 2; 0 0; 2 0];
%! cases = {{tr, [0 0.5 1]}, {tr', [0; 0.5; 1]}, {tr, 0.5, 1}, {t, k, [0 0.5 1], 'Trials', 3}, ...
%!          {t', k', 0.5, 1, 'Trials', 3}, {tr, [0 0.5 1], 'Sparse', false}};
%! for i = 1:numel(cases)
%!   assert(tickgen_bin(cases{i}{:}), want);
%! end

%!test
%! % A 2-by-2 cell is read in storage order; rows and columns, 0-by-0 and
%! % 1-by-0 trains; events before, after, on the edges, and NaN.
%! tr = {[0.1 0.2 0.5], [], ; [0.7; 1], [-0.1 1.5 NaN 0.5 0.4999]};
%! assert(tickgen_bin(tr, [0 0.5 1]), [2 1; 0 2; 0 0; 1 1]);
%! assert(tickgen_bin({zeros(1, 0), zeros(0, 1), []}, [0 1]), [0; 0; 0]);
%! assert(tickgen_bin({}, [0 1]), zeros(0, 1));

%!test
%! % One numeric train is one row, the empty train [] included.
%! assert(tickgen_bin([0.2; 0.9; 0.95], [0 0.5 1]), [1 2]);
%! assert(tickgen_bin([], [0 0.5 1]), [0 0]);
%! assert(tickgen_bin([], 0.25, 1), [0 0 0 0]);

%!test
%! % Flat form: 'Trials' gives the trailing empty trials their rows; the
%! % events need not be sorted.  Without it, MAX(TRIAL) rows and a warning.
%! t = [0.6 0.1 0.3];
%! k = [3 1 3];
%! w = warning('off', 'tickgen_bin:trialCount');
%! unwind_protect
%!   assert(tickgen_bin(t, k, [0 0.5 1]), [1 0; 0 0; 1 1]);
%!   assert(tickgen_bin([], [], [0 0.5 1]), zeros(0, 2));
%! unwind_protect_cleanup
%!   warning(w);
%! end_unwind_protect
%! assert(tickgen_bin(t, k, 0.5, 1, 'trials', 5), [1 0; 0 0; 1 1; 0 0; 0 0]);
%! assert(tickgen_bin(t, k, [0 0.5 1], 'TRIALS', 3, 'Sparse', true), sparse([1 0; 0 0; 1 1]));
%! assert(tickgen_bin([], [], [0 0.5 1], 'Trials', 0), zeros(0, 2));
%! assert(tickgen_bin([], [], [0 0.5 1], 'Trials', 2), zeros(2, 2));
%! % The help's first example, and the cell form it stands for.
%! c = tickgen_bin([0.1 0.2 0.9 1], [1 1 3 3], [0 0.5 1], 'Trials', 4);
%! assert(c, [2 0; 0 0; 0 2; 0 0]);
%! assert(tickgen_bin({[0.1 0.2], [], [0.9; 1], []}, [0 0.5 1]), c);
%! % Logical trial numbers are refused by what they are, not by their count.
%! try
%!   tickgen_bin([0.1 0.2], logical([1 1]), [0 1], 'Trials', 1);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'tickgen_bin:badTrial');
%!   assert(isempty(strfind(err.message, 'one trial number for each')));
%! end
%! % Options before the edges: the message names the argument by its place
%! % and class, never prints it as text.
%! try
%!   tickgen_bin({0.25}, 'Sparse', true, [0 1]);
%!   error('no error');
%! catch err
%!   assert(err.identifier, 'tickgen_bin:badOption');
%!   assert(err.message, ['Argument 4 (a double) comes after the option ''Sparse'': ' ...
%!     'options come last, as name-value pairs, after the other arguments.']);
%! end

%!test
%! % rate*dt = 2 puts an 'approx' event at every bin start, summed dt by dt:
%! % one count per bin.  Edges (0:N)*dt misplace some of them (the check
%! % below shows the case is one that tells them apart).
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 1);
%!   for dt = [0.1, 0.7, 1 / 3]
%!     N = 1000;
%!     tr = tickgen(2 / dt * ones(1, N), dt, 'approx');
%!     assert(numel(tr), N);
%!     assert(tickgen_bin(tr, dt, N * dt), ones(1, N));
%!     assert(tickgen_bin({tr, tr}, dt, N * dt, 'Sparse', true), sparse(ones(2, N)));
%!     assert(any(tickgen_bin(tr, (0:N) * dt) ~= 1));
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % The number of bins: T/DT rounded up, a hair above a whole number
%! % counting as it; the last edge is T.
%! cases = {0.1, 1, 10;  0.1, 1 + 1e-12, 10;  0.1, 1.0001, 11;  0.1, 1.05, 11;
%!          0.1, 0.05, 1;  1e-3, 2, 2000;  0.3, 3, 10};
%! for i = 1:rows(cases)
%!   [dt, T, N] = cases{i, :};
%!   [c, centres] = tickgen_bin(T, dt, T);
%!   assert(size(c), [1 N]);
%!   assert(c(end), 1);   % the event at T, on the right edge
%!   assert(size(centres), [1 N]);
%! end
%! [c, centres] = tickgen_bin([0.95 1.04 1.05 1.06], 0.1, 1.05);
%! assert(c, [zeros(1, 9), 1, 2]);
%! assert(centres([1 2 end]), [0.05, 0.15, (0.9999999999999999 + 1.05) / 2], 1e-15);
%! [~, centres] = tickgen_bin([], [0 1 3], 'Sparse', true);
%! assert(centres, [0.5 2]);

%!test
%! % Against the definition, on many trains of random lengths and shapes.
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 3);
%!   tr = cell(40, 3);
%!   for i = 1:numel(tr)
%!     tr{i} = 1.2 * rand(1, floor(30 * rand())) - 0.1;
%!     if rand() < 0.5
%!       tr{i} = tr{i}';
%!     end
%!   end
%!   tr{7} = [];
%!   e = cumsum([0, 0.05 * rand(1, 25)]);
%!   want = zeros(numel(tr), numel(e) - 1);
%!   for i = 1:numel(tr)
%!     for j = 1:numel(e) - 1
%!       want(i, j) = sum(tr{i} >= e(j) & (tr{i} < e(j + 1) | (j == numel(e) - 1 & tr{i} == e(end))));
%!     end
%!   end
%!   assert(tickgen_bin(tr, e), want);
%!   s = tickgen_bin(tr, e, 'Sparse', 1);
%!   assert(issparse(s) && isequal(full(s), want));
%!   t = cellfun(@(x) x(:), tr(:), 'UniformOutput', false);
%!   t = vertcat(t{:});
%!   k = repelem((1:numel(tr))', cellfun(@numel, tr(:)));
%!   assert(tickgen_bin(t, k, e, 'Trials', numel(tr)), want);
%!   % Joined without TRIAL they are no train: refused, not binned as one.
%!   assert(any(diff(t) < 0));
%!   try
%!     tickgen_bin(t, e);
%!     error('no error');
%!   catch err
%!     assert(err.identifier, 'tickgen_bin:unsortedTrain');
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % (DT, T) against the edges it stands for, with events on every edge and
%! % a rounding step either side of it, and outside.
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 5);
%!   cases = {0.1, 30, 3;  1 / 3, 300, 100;  1e-3, 2000, 2;  0.7, 8, 5.05};
%!   for i = 1:rows(cases)
%!     [dt, N, T] = cases{i, :};
%!     e = [cumsum([0, dt * ones(1, N - 1)]), T];
%!     tr = {e, e - eps(e), e + eps(e); (T + 0.2) * rand(1, 1000) - 0.1, [NaN, -1, T, 2 * T], []};
%!     assert(tickgen_bin(tr, dt, T), tickgen_bin(tr, e));
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect

%!test
%! % An empty option value is refused in every helper that reads options,
%! % not taken as the option left out ('Measure', '' is no CV).
%! cases = {{'tickgen_bin', {0.1}, [0 1], 'Sparse', []};
%!          {'tickgen_bin', 0.1, 1, [0 1], 'Trials', []};
%!          {'tickgen_isi', 0.1, 1, 'Trials', zeros(1, 0)};
%!          {'tickgen_cv', [1 2 4], 'Measure', ''};
%!          {'tickgen_fano', {0.1, 0.2}, [0 1], 'trials', []};
%!          {'tickgen_rate', {0.1}, [0 1], 'Kernel', []};
%!          {'tickgen_xcorr', {[0 1]}, 1, 1, 'Normalization', ''}};
%! for i = 1:numel(cases)
%!   try
%!     feval(cases{i}{:});
%!     error('no error');
%!   catch err
%!     assert(err.identifier, [cases{i}{1} ':badOptionValue']);
%!     assert(lower(err.message), lower(sprintf(['The ''%s'' option has an empty value: ' ...
%!       'give a value, or leave the option out for its default.'], cases{i}{end - 1})));
%!   end
%! end

%!error id=tickgen_bin:badArguments tickgen_bin({1})
%!error id=tickgen_bin:badTrains tickgen_bin({1, 'ab'}, [0 1])
%!error id=tickgen_bin:badTrial tickgen_bin([1 2], [0 1], [0 1])
%!error id=tickgen_bin:badEdges tickgen_bin(1, [1 0])
%!error id=tickgen_bin:badWidth tickgen_bin(1, 0, 1)
%!error id=tickgen_bin:badOption tickgen_bin(1, [0 1], 'Dense', true)
%!error id=tickgen_bin:badOptionValue tickgen_bin(1, [0 1], 'Sparse', 'yes')
%!error id=tickgen_bin:unsortedTrain tickgen_bin([0.5 0.2 0.7], 0.1, 1)
%!warning id=tickgen_bin:trialCount tickgen_bin([0.5 0.2], [1 2], 0.1, 1);
%!error <not in increasing order> tickgen_bin([0.5 NaN 0.2], [0 1])
%!error <not logical values> tickgen_bin([0.1 0.2], logical([1 1]), [0 1])
%!error <Argument 4 \(a double\) comes after the option 'Sparse'> tickgen_bin({0.25}, 'Sparse', true, [0 1])
%!error <Call as TICKGEN_BIN> tickgen_bin()
%!error <Call as TICKGEN_BIN> tickgen_bin({1})
%!error <Call as TICKGEN_BIN> tickgen_bin({1}, [0 1 2], [0 1])
%!error <Call as TICKGEN_BIN> tickgen_bin({1}, [1 2], 0.5, 2)
%!error <Call as TICKGEN_BIN> tickgen_bin(1, 2, 3, 4, 5)
%!error <TRAINS\{2\} is not a train> tickgen_bin({1, 'ab'}, [0 1])
%!error <TRAINS\{3\} is not a train> tickgen_bin({1, [], ones(2)}, [0 1])
%!error <TRAINS\{1\} is not a train> tickgen_bin({1i}, [0 1])
%!error <TRAINS\{1\} is not a train> tickgen_bin({int8(1)}, [0 1])
%!error <TRAINS must be a cell array> tickgen_bin(ones(2), [0 1])
%!error <not sparse> tickgen_bin({sparse(1)}, [0 1])
%!error <TIMES must be a real vector> tickgen_bin(ones(2), ones(2), [0 1])
%!error <one trial number for each> tickgen_bin([1 2], [1 2 3], [0 1])
%!error <positive whole trial numbers> tickgen_bin([1 2], [0 1], [0 1])
%!error <positive whole trial numbers> tickgen_bin([1 2], [1 1.5], [0 1])
%!error <EDGES must be a vector> tickgen_bin(1, [1 0])
%!error <EDGES must be a vector> tickgen_bin(1, 1)
%!error <EDGES must be a vector> tickgen_bin(1, [0 NaN 1])
%!error <EDGES must be a vector> tickgen_bin(1, [0 1; 2 3])
%!error <DT must be a positive> tickgen_bin(1, 0, 1)
%!error <T must be a positive> tickgen_bin(1, 0.1, -1)
%!error <T must be a positive> tickgen_bin(1, 0.1, Inf)
%!error <too many bins> tickgen_bin(1, 1e-300, 1)
%!error <Unknown option 'Dense'> tickgen_bin(1, [0 1], 'Dense', true)
%!error <'Sparse' has no value> tickgen_bin(1, [0 1], 'Sparse')
%!error <applies to the flat form> tickgen_bin({1}, [0 1], 'Trials', 2)
%!error <must be true or false> tickgen_bin(1, [0 1], 'Sparse', 'yes')
%!error <must be a whole number> tickgen_bin(1, 1, [0 1], 'Trials', -1)
%!error <must be a whole number> tickgen_bin(1, 1, [0 1], 'Trials', 1.5)
%!error <at least the largest trial number \(3\)> tickgen_bin(1, 3, [0 1], 'Trials', 2)

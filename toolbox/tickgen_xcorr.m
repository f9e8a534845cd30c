function [c, lags] = tickgen_xcorr(varargin)
% Cross-correlogram of trains: the lags of all pairs of events, binned.
%
%   [C, LAGS] = TICKGEN_XCORR(TIMES, TRIAL, I, J, MAXLAG, WIDTH, 'Trials', K)
%   takes K trains in flat form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...)
%   returns them: TIMES holds the event times of all trains and TRIAL, of
%   the same number of elements, the train of each, a whole number from 1
%   to K.  For every pair of an event of train I at time a and an event of
%   train J at time b, the lag b - a (positive: J's event comes later) is
%   counted in its lag bin.  LAGS are the bin centres, the multiples of
%   WIDTH from -MAXLAG to MAXLAG (MAXLAG rounded down to a multiple of
%   WIDTH, within a relative 1e-9), and bin m holds the lags in
%   [LAGS(m) - WIDTH/2, LAGS(m) + WIDTH/2); C and LAGS are rows.  The
%   counts do not depend on K: 'Trials' is checked (K >= MAX(TRIAL)) and
%   lets I and J name trains after the last one with an event; without it
%   they must be at most MAX(TRIAL).
%
%   I and J may be vectors of as many trains (or one of them a scalar):
%   C is then the sum of the correlograms of the pairs (I(p), J(p)), in one
%   step, for instance over the trials of an experiment with trains
%   I = 1:K of one neuron and J = K+1:2K of another.  Where I(p) = J(p)
%   the pair is an auto-correlogram: each event is paired with every other
%   event of its train, never with itself, so the zero-lag bin holds only
%   distinct events at (nearly) the same time.
%
%   [C, LAGS] = TICKGEN_XCORR(TIMES, TRIAL, MAXLAG, WIDTH, 'Trials', K) is
%   the sum of the auto-correlograms of all K trains (I = J = 1:K).
%
%   TICKGEN_XCORR(TRAINS, I, J, MAXLAG, WIDTH) and
%   TICKGEN_XCORR(TRAINS, MAXLAG, WIDTH) take a cell array of trains
%   (train k is TRAINS{k}, in storage order) or one numeric train (train
%   1), each a row or column vector of event times or the 0-by-0 []
%   tickgen returns.
%
%   TICKGEN_XCORR(..., 'Normalization', N) scales the counts:
%     'count'  (default) the number of pairs in each lag bin.
%     'rate'   C / (NI * WIDTH), where NI is the number of events of the
%              trains I (summed over the pairs): the rate of J's events at
%              each lag from an event of I, in events per unit of time.
%              For independent trains of rate r on a window of length T it
%              is about r * (1 - |lag| / T): the window's edges leave fewer
%              pairs at long lags, so keep MAXLAG well below T.
%     'coeff'  C / SQRT(NI * NJ), NJ that of the trains J: the scaling of
%              a correlation coefficient (as XCORR's 'coeff'): a train and
%              an exact copy of it under another number give 1 at lag 0.
%   NI = 0 (or NJ = 0) gives NaN.
%
%   NaN and infinite times are dropped.  No loop runs over trains or
%   pairs: the pairs of an auto-correlogram come from one pass over all
%   events per offset (the next event, the one after, ... while any is
%   within reach), those of other pairs from one HISTC of the reach of
%   every event of the trains I among the events of the trains J, each
%   reach then taken one offset per pass too.  The memory is a few times
%   that of the events.
%
%   Errors carry identifiers: tickgen_xcorr:badArguments,
%   tickgen_xcorr:badTrains, tickgen_xcorr:unsortedTrain,
%   tickgen_xcorr:badTrial, tickgen_xcorr:badPair (I or J),
%   tickgen_xcorr:badLag (MAXLAG or WIDTH), tickgen_xcorr:badOption,
%   tickgen_xcorr:badOptionValue.
%
%   Examples:
%     [c, lags] = tickgen_xcorr([0 1 3 0.5 1.2], [1 1 1 2 2], 1, 2, 2, 1, 'Trials', 3)
%     % lags -2:2, c = [2 0 2 2 0]: the lags 0.5, -0.5, -2.5 (on the left
%     % edge of the first bin, [-2.5, -1.5), which holds it), 1.2, 0.2 and
%     % -1.8 of train 2's events after train 1's
%
%     rand('state', 3);
%     [t, k] = tickgen_trials(400, 30, 2);      % 200 pairs of trains
%     [c, lags] = tickgen_xcorr(t, k, 1:2:399, 2:2:400, 0.1, 0.005, ...
%                               'Trials', 400, 'Normalization', 'rate');
%     bar(lags, c);                             % flat, about 30 per s
%
%   See also tickgen_isi, tickgen_rate, tickgen_trials, xcorr.

[args, opts] = tickgen_options('tickgen_xcorr', varargin, {'Normalization', 'Trials'});
norm = 'count';
if ~isempty(opts.Normalization)
  norm = opts.Normalization;
  if ~((ischar(norm) && size(norm, 1) == 1) || (isa(norm, 'string') && isscalar(norm))) || ...
     ~any(strcmpi(char(norm), {'count', 'rate', 'coeff'}))
    error('tickgen_xcorr:badOptionValue', ...
      'The ''Normalization'' option must be ''count'', ''rate'' or ''coeff''.');
  end
  norm = lower(char(norm));
end
nargs = numel(args);
flat = nargs == 4 || nargs == 6;
if nargs < 3 || nargs > 6 || (flat && iscell(args{1}))
  error('tickgen_xcorr:badArguments', ['Call as TICKGEN_XCORR(TRAINS, I, J, MAXLAG, WIDTH), ' ...
    'TICKGEN_XCORR(TRAINS, MAXLAG, WIDTH), TICKGEN_XCORR(TIMES, TRIAL, I, J, MAXLAG, WIDTH) ' ...
    'or TICKGEN_XCORR(TIMES, TRIAL, MAXLAG, WIDTH), then options such as ''Trials'', K.']);
end
if flat
  [t, k, K] = tickgen_events('tickgen_xcorr', args(1:2), opts.Trials, false);
  rest = args(3:end);
else
  [t, k, K] = tickgen_events('tickgen_xcorr', args(1), opts.Trials);
  rest = args(2:end);
end
if numel(rest) == 4
  [I, J] = pairs(rest{1}, rest{2}, K, flat && isempty(opts.Trials));
else
  I = (1:K).';
  J = I;
end
maxlag = rest{end - 1};
width = rest{end};
if ~(isnumeric(width) && isreal(width) && isscalar(width) && width > 0 && width < Inf)
  error('tickgen_xcorr:badLag', 'WIDTH, the width of a lag bin, must be a positive finite number.');
end
if ~(isnumeric(maxlag) && isreal(maxlag) && isscalar(maxlag) && maxlag >= 0 && maxlag < Inf)
  error('tickgen_xcorr:badLag', 'MAXLAG must be a finite number, 0 or more.');
end
width = double(width);
M = floor(double(maxlag) / width * (1 + 1e-9));
if ~(M < 2^30)
  error('tickgen_xcorr:badLag', 'MAXLAG/WIDTH gives too many lag bins (%g).', 2 * M + 1);
end
lags = (-M:M) * width;

% The events by train, in time order within each: train k holds the
% positions first(k) to first(k) + n(k) - 1.
keep = isfinite(t);
if ~all(keep)
  t = t(keep);
  k = k(keep);
end
dk = diff(k);
if any(dk < 0 | (dk == 0 & diff(t) < 0))
  [~, order] = sortrows([k, t]);
  t = t(order);
  k = k(order);
end
n = accumarray(k, 1, [K, 1]);
reach = (M + 0.5) * width;
auto = I == J;
% Auto pairs: each train once, its count weighted by how often it is
% paired with itself.
times_paired = accumarray(I(auto), 1, [K, 1]);
c = auto_counts(t, k, times_paired, reach, width, M);
if ~all(auto)
  c = c + cross_counts(t, k, n, I(~auto), J(~auto), reach, width, M);
end

if strcmp(norm, 'rate')
  c = c / (sum(n(I)) * width);
elseif strcmp(norm, 'coeff')
  c = c / sqrt(sum(n(I)) * sum(n(J)));
end
end

function [I, J] = pairs(I, J, K, untold)
ok = @(x) isnumeric(x) && isreal(x) && ~isempty(x) && all(x(:) >= 1 & x(:) == round(x(:)) & x(:) < Inf);
if ~(ok(I) && ok(J)) || ~(numel(I) == numel(J) || numel(I) == 1 || numel(J) == 1)
  error('tickgen_xcorr:badPair', ['I and J must be train numbers, whole numbers from 1: ' ...
    'as many of each, or one of them a single train.']);
end
I = double(I(:));
J = double(J(:));
if numel(I) == 1
  I = repmat(I, size(J));
elseif numel(J) == 1
  J = repmat(J, size(I));
end
if any([I; J] > K)
  if untold
    error('tickgen_xcorr:badPair', ['I and J must be at most %d, the largest trial number in ' ...
      'TRIAL; for trains after the last one with an event, give ''Trials'', K.'], K);
  end
  error('tickgen_xcorr:badPair', 'I and J must be at most %d, the number of trains.', K);
end
end

function c = auto_counts(t, k, weight, reach, width, M)
% The auto-correlograms of the trains with WEIGHT > 0, each times its
% weight, summed.  Each pair of events x < y of a train within reach
% gives the lags d and -d.
c = zeros(1, 2 * M + 1);
if ~any(weight)
  return;
end
use = weight(k) > 0;
if ~all(use)
  t = t(use);
  k = k(use);
end
N = numel(t);
if N < 2
  return;
end
[hi, wide] = reach_ends(k, t, k, t, reach, width);
w = weight(k);
if all(w == 1)
  w = [];
end
c = offset_passes(t, t, (1:N).', hi, w, width, M, true, wide);
end

function c = cross_counts(t, k, n, I, J, reach, width, M)
% The correlograms of the pairs (I(p), J(p)), I(p) ~= J(p), summed: the
% events of the trains I, pair after pair, and for each the range of the
% events of train J(p) within reach, found among all events.
first = cumsum([1; n(1:end - 1)]);
first = first(:);
[pa, ia] = tickgen_ranges(first(I), first(I) + n(I) - 1);
c = zeros(1, 2 * M + 1);
if isempty(ia) || isempty(t)
  return;
end
ta = t(ia);
[hi, wide, lo] = reach_ends(k, t, J(pa), ta, reach, width);
c = offset_passes(t, ta, lo, hi, [], width, M, false, wide);
end

function [hi, wide, lo] = reach_ends(kb, tb, ka, ta, reach, width)
% For each event (KA, TA), the positions LO+1 to HI of the events (KB, TB)
% (sorted by KB, then TB) with KB = KA and TB within REACH of TA, and a
% few more just beyond it: the pairs (k, t) get the increasing keys
% (k - 1)*S + (t - t0), S longer than the times' span with two reaches,
% the keys of TA plus and minus the reach (and a margin for the keys'
% rounding) are in order too, and HISTC places them among the others.
% WIDE says the margin may reach past the bin beyond the outer ones.
% The events TA are some of the events TB.
t0 = min(tb);
S = (max(tb) - t0) + 2 * reach + 1;
keyb = (kb - 1) * S + (tb - t0);
keya = (ka - 1) * S + (ta - t0);
last = keyb(end);
margin = reach * 1e-9 + 16 * eps(max(last, keya(end)) + S);
wide = margin >= width / 2;
% HISTC's 0 means before the first key or after the last.
q = keya + (reach + margin);
[~, hi] = histc(q, keyb);
hi(q > last) = numel(keyb);
if nargout > 2
  q = keya - (reach + margin);
  [~, lo] = histc(q, keyb);
  lo(q > last) = numel(keyb);
end
end

function c = offset_passes(tb, ta, lo, hi, w, width, M, both, wide)
% The lags TB(LO(x) + o) - TA(x), for o = 1 to HI(x) - LO(x), binned with
% weight W(x) (1 when W is []), and their negatives too when BOTH: one
% pass per offset o over the events still in reach, with no search and no
% list of the pairs.  Every lag is within the reach and its margin, so its bin is
% within one of the outer ones: counted in 2M+3 bins (clamped when WIDE),
% the two ends dropped.  The bin of -d is that of d mirrored, but for a
% d on a bin edge (d/WIDTH + 1/2 a whole number), whose mirror is the bin
% above: those are counted apart.
B = 2 * M + 3;
up = zeros(B, 1);
edge = zeros(B, 1);
x = find(hi > lo);
pos = lo(x);
hx = hi(x);
tx = ta(x);
ones_only = isempty(w);
if ~ones_only
  wx = w(x);
end
while ~isempty(pos)   % offsets, not trials: as many as the most events in one reach
  pos = pos + 1;
  y = (tb(pos) - tx) / width + 0.5;
  m = floor(y);
  if wide
    m(m < -M - 1) = -M - 1;
    m(m > M + 1) = M + 1;
  end
  if ones_only
    up = up + accumarray(m + M + 2, 1, [B, 1]);
  else
    up = up + accumarray(m + M + 2, wx, [B, 1]);
  end
  if both
    on = m == y;
    if any(on)
      if ones_only
        edge = edge + accumarray(m(on) + M + 2, 1, [B, 1]);
      else
        edge = edge + accumarray(m(on) + M + 2, wx(on), [B, 1]);
      end
    end
  end
  more = pos < hx;
  pos = pos(more);
  hx = hx(more);
  tx = tx(more);
  if ~ones_only
    wx = wx(more);
  end
end
c = up;
if both
  % Bin m holds index m + M + 2; the mirror of m is -m, or 1 - m on an edge.
  c = c + flipud(up - edge);
  c(2:end) = c(2:end) + flipud(edge(2:end));
end
c = c(2:end - 1).';
end

%!test
%! % Hand-computed: the help's example in every form.
%! want = [2 0 2 2 0];
%! [c, lags] = tickgen_xcorr([0 1 3 0.5 1.2], [1 1 1 2 2], 1, 2, 2, 1, 'Trials', 3);
%! assert(c, want);
%! assert(lags, -2:2);
%! tr = {[0 1 3], [0.5; 1.2]};
%! assert(tickgen_xcorr(tr, 1, 2, 2, 1), want);
%! assert(tickgen_xcorr([1.2 0 0.5 3 1], [2 1 2 1 1], 1, 2, 2.5, 1), want);
%! assert(tickgen_xcorr({[0 NaN 1 3], [0.5 Inf 1.2]}, 1, 2, 2, 1), want);
%! % The other way round: lags -0.5, 0.5, 2.5, -1.2, -0.2, 1.8; -0.5 and 0.5
%! % fall in the bins above them, so this is not WANT reversed.
%! assert(tickgen_xcorr(tr, 2, 1, 2, 1), [0 1 2 1 1]);
%! % The example's lag -2.5 is on the first bin's left edge and counted
%! % there; 2.5, on the last bin's right edge, is not.
%! assert(tickgen_xcorr({3, 0.5}, 1, 2, 2, 1), [1 0 0 0 0]);
%! assert(tickgen_xcorr({3, 5.5}, 1, 2, 2, 1), [0 0 0 0 0]);
%! % Normalised: 3 events in train 1, 2 in train 2.
%! assert(tickgen_xcorr(tr, 1, 2, 2, 1, 'Normalization', 'rate'), want / 3, 1e-15);
%! assert(tickgen_xcorr(tr, 1, 2, 2, 1, 'normalization', 'COEFF'), want / sqrt(6), 1e-15);
%! % An auto-correlogram: lags 1, 3, -1, 2, -3, -2 of the other events;
%! % never an event with itself, but two events at one time are a pair.
%! assert(tickgen_xcorr([0 1 3], 1, 1, 2, 1), [1 1 0 1 1]);
%! assert(tickgen_xcorr([1 1], 1, 1, 2, 1), [0 0 2 0 0]);
%! % Lags on a bin edge, both ways: 0.25 goes up to bin 1, -0.25 up to 0.
%! assert(tickgen_xcorr([0 0.25], 1, 1, 0.5, 0.5), [0 1 1]);
%! assert(tickgen_xcorr({[0 0.25], [0.5 0.75]}, [1 2], [1 2], 0.5, 0.5), [0 2 2]);
%! assert(tickgen_xcorr({[0 1 3], [1 1]}, 2, 1), [1 1 2 1 1]);
%! assert(tickgen_xcorr([0 1 3 1 1], [1 1 1 2 2], 2, 1, 'Trials', 4), [1 1 2 1 1]);
%! % Pairs summed; a scalar I with a vector J; an empty train; the edge of
%! % a lag bin belongs to the bin above.
%! assert(tickgen_xcorr({[0 1 3], [0.5; 1.2], []}, [1 1 1], [2 3 2], 2, 1), 2 * want);
%! assert(tickgen_xcorr({[0 1 3], [0.5; 1.2], []}, 1, [2 3 2], 2, 1), 2 * want);
%! assert(tickgen_xcorr({0, 0.25}, 1, 2, 0.5, 0.5), [0 0 1]);
%! assert(tickgen_xcorr({0.25, 0}, 1, 2, 0.5, 0.5), [0 1 0]);
%! [c, lags] = tickgen_xcorr({[], []}, 1, 2, 0.1, 0.03, 'Normalization', 'rate');
%! assert(lags, [-3 -2 -1 0 1 2 3] * 0.03, 1e-15);
%! assert(all(isnan(c)));
%! % Trains with no pair at all.
%! for tr = {{[], []}, NaN, {0.5, []}, {[], [NaN Inf]}}
%!   assert(tickgen_xcorr(tr{1}, 0.1, 0.05), [0 0 0 0 0]);
%! end
%! assert(tickgen_xcorr({[], 0.5}, 2, 1, 0.1, 0.05), [0 0 0 0 0]);
%! assert(tickgen_xcorr({0.5, 0.5}, 2, 1, 0.1, 0.05, 'Normalization', 'coeff'), [0 0 1 0 0]);
%! [c, lags] = tickgen_xcorr({}, 0, 1);
%! assert(c, 0);
%! assert(lags, 0);
%! % MAXLAG a multiple of WIDTH however it rounds.
%! [~, lags] = tickgen_xcorr({1}, 0.3, 0.1);
%! assert(numel(lags), 7);

%!test
%! % Against the pairs of a loop a user would write, on random trains.
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 6);
%!   tr = cell(1, 30);
%!   for i = 1:30
%!     tr{i} = sort(rand(1, floor(20 * rand())));
%!   end
%!   I = ceil(30 * rand(1, 50));
%!   J = ceil(30 * rand(1, 50));
%!   J(1:10) = I(1:10);
%!   want = zeros(1, 11);
%!   for p = 1:50
%!     a = tr{I(p)};
%!     b = tr{J(p)};
%!     d = bsxfun(@minus, b(:).', a(:));
%!     if I(p) == J(p)
%!       d(logical(eye(numel(a)))) = NaN;
%!     end
%!     m = floor(d(:) / 0.05 + 0.5);
%!     m = m(abs(m) <= 5);
%!     want = want + accumarray(m + 6, 1, [11 1]).';
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! assert(tickgen_xcorr(tr, I, J, 0.25, 0.05), want);

%!test
%! % Independent Poisson trains of tickgen's own, 300 pairs.  Given the
%! % counts n and m of a pair, the events are independent uniform points of
%! % (0, T), so a pair's count in a lag bin has mean n*m*P, P the bin's
%! % probability under the lag density (T - |u|)/T^2, and variance at most
%! % n*m*P*(1 + (n + m - 2)*WIDTH/T).  Every bin is within 6 of these
%! % standard errors (by chance a bin fails with probability below 1e-8).
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 8);
%!   [t, k] = tickgen_trials(600, 30, 2);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! T = 2;
%! w = 0.01;
%! [c, lags] = tickgen_xcorr(t, k, 1:2:599, 2:2:600, 0.1, w, 'Trials', 600);
%! n = accumarray(k, 1, [600 1]);
%! ni = n(1:2:599);
%! nj = n(2:2:600);
%! F = @(u) (u <= 0) .* (T + u) .^ 2 / (2 * T ^ 2) + (u > 0) .* (1 - (T - u) .^ 2 / (2 * T ^ 2));
%! P = F(lags + w / 2) - F(lags - w / 2);
%! expect = sum(ni .* nj) * P;
%! bound = sum(ni .* nj .* (1 + (ni + nj - 2) * w / T)) * P;
%! assert(max(abs(c - expect) ./ sqrt(bound)) < 6);
%! % The normalisations are the counts scaled: by the events of the trains
%! % I and the width, and by the root of both trains' events.
%! r = tickgen_xcorr(t, k, 1:2:599, 2:2:600, 0.1, w, 'Trials', 600, 'Normalization', 'rate');
%! assert(r, c / (sum(ni) * w), -1e-12);
%! q = tickgen_xcorr(t, k, 1:2:599, 2:2:600, 0.1, w, 'Trials', 600, 'Normalization', 'coeff');
%! assert(q, c / sqrt(sum(ni) * sum(nj)), -1e-12);

%!error id=tickgen_xcorr:badArguments tickgen_xcorr({1}, 1)
%!error id=tickgen_xcorr:badArguments tickgen_xcorr({1}, 1, 1, 1)
%!error id=tickgen_xcorr:badTrains tickgen_xcorr({1, 'ab'}, 1, 1)
%!error id=tickgen_xcorr:unsortedTrain tickgen_xcorr([0.5 0.1], 1, 1)
%!error id=tickgen_xcorr:badTrial tickgen_xcorr([0.1 0.2], [1 2 3], 1, 1)
%!error id=tickgen_xcorr:badPair tickgen_xcorr({1, 2}, 1, 3, 1, 1)
%!error id=tickgen_xcorr:badPair tickgen_xcorr({1, 2}, [1 2], [1 2 1], 1, 1)
%!error id=tickgen_xcorr:badPair tickgen_xcorr({1, 2}, 0, 1, 1, 1)
%!error id=tickgen_xcorr:badLag tickgen_xcorr({1}, 1, 0)
%!error id=tickgen_xcorr:badLag tickgen_xcorr({1}, -1, 1)
%!error id=tickgen_xcorr:badOption tickgen_xcorr({1}, 1, 1, 'Norm', 'rate')
%!error id=tickgen_xcorr:badOptionValue tickgen_xcorr({1}, 1, 1, 'Normalization', 'biased')
%!error id=tickgen_xcorr:badOptionValue tickgen_xcorr([0.1 0.2], [1 2], 1, 1, 'Trials', 1)
%!error <Call as TICKGEN_XCORR\(TRAINS, I, J, MAXLAG, WIDTH\)> tickgen_xcorr({1}, 1)
%!error <give 'Trials', K> tickgen_xcorr([0.1 0.2], [1 2], 1, 3, 1, 1)
%!error <at most 2, the number of trains> tickgen_xcorr({1, 2}, 1, 3, 1, 1)
%!error <as many of each> tickgen_xcorr({1, 2}, [1 2], [1 2 1], 1, 1)
%!error <WIDTH, the width of a lag bin> tickgen_xcorr({1}, 1, 0)
%!error <MAXLAG must be a finite number> tickgen_xcorr({1}, Inf, 1)
%!error <too many lag bins> tickgen_xcorr({1}, 1, 1e-300)
%!error <must be 'count', 'rate' or 'coeff'> tickgen_xcorr({1}, 1, 1, 'Normalization', 'biased')
%!error <not in increasing order> tickgen_xcorr([0.5 0.1], 1, 1)

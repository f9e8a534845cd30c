function [c, pooled] = tickgen_cv(varargin)
% Irregularity of the intervals of each trial: CV, CV2 or LV.
%
%   [C, POOLED] = TICKGEN_CV(TIMES, TRIAL, 'Trials', K) takes K trials in
%   flat form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...) returns them:
%   TIMES holds the event times of all trials and TRIAL, of the same
%   number of elements, the trial of each, a whole number from 1 to K.  C
%   is a K-by-1 column, C(k) the measure of the intervals of trial k, and
%   POOLED the measure of all trials' intervals taken together.  The flat
%   form cannot show the trials at the end that have no event, so give K:
%   without 'Trials' C has MAX(TRIAL) rows and the warning
%   tickgen_cv:trialCount says so.
%
%   [C, POOLED] = TICKGEN_CV(TRAINS) takes a cell array of K trains (read
%   in storage order: C(k) is TRAINS{k}'s) or one numeric train (K = 1).
%   A train is a row or column vector of event times, or the 0-by-0 []
%   tickgen returns.
%
%   TICKGEN_CV(..., 'Measure', M) chooses the measure, for the intervals
%   I(1), ..., I(n) of a trial (as TICKGEN_ISI gives them):
%     'cv'   (default) the coefficient of variation, STD(I) / MEAN(I), the
%            standard deviation with n - 1.  POOLED is that of all
%            intervals of all trials together.
%     'cv2'  (Holt et al. 1996) the mean over i = 1, ..., n-1 of
%            2 |I(i+1) - I(i)| / (I(i+1) + I(i)).
%     'lv'   (Shinomoto et al. 2003) 3/(n-1) times the sum over
%            i = 1, ..., n-1 of ((I(i) - I(i+1)) / (I(i) + I(i+1)))^2.
%   CV2 and LV compare neighbouring intervals only, so a slowly changing
%   rate barely moves them where it raises the CV.  For both, POOLED is the
%   mean of the terms of all trials together, each pair of neighbouring
%   intervals (within one trial) weighing the same.  All three are 1 for
%   a Poisson process, and 0 for a regular train.  C(k) is NaN when trial
%   k has fewer than two intervals (three events), POOLED when all trials
%   together have; a pair of zero intervals (three events at one time)
%   makes a CV2 or LV term 0/0, NaN.
%
%   Intervals never span two trials; NaN and infinite times are dropped
%   first, and each trial's events taken in increasing order, as
%   TICKGEN_ISI does.  The sums over trials are ACCUMARRAY calls over all
%   intervals at once, without a loop over trials.
%
%   Errors carry identifiers: tickgen_cv:badArguments, tickgen_cv:badTrains,
%   tickgen_cv:unsortedTrain, tickgen_cv:badTrial, tickgen_cv:badOption,
%   tickgen_cv:badOptionValue; the warning tickgen_cv:trialCount.
%
%   Examples:
%     [c, pooled] = tickgen_cv([0 1 3 6 0.5 2], [1 1 1 1 3 3], 'Trials', 3)
%     % c = [0.5; NaN; NaN]: intervals 1, 2, 3 in trial 1, one interval in
%     % trial 3; pooled = STD([1 2 3 1.5]) / MEAN([1 2 3 1.5])
%
%     rand('state', 3);
%     [t, k] = tickgen_trials(1000, 30, 2);
%     [c, pooled] = tickgen_cv(t, k, 'Trials', 1000, 'Measure', 'lv');
%     % pooled is close to 1, as for any Poisson process
%
%   See also tickgen_isi, tickgen_fano, tickgen_trials.

[args, opts] = tickgen_options('tickgen_cv', varargin, {'Measure', 'Trials'});
if numel(args) < 1 || numel(args) > 2
  error('tickgen_cv:badArguments', ['Call as TICKGEN_CV(TRAINS) or ' ...
    'TICKGEN_CV(TIMES, TRIAL, ''Trials'', K), then options such as ''Measure'', ''lv''.']);
end
measure = 'cv';
if ~isempty(opts.Measure)
  m = opts.Measure;
  if ~((ischar(m) && size(m, 1) == 1) || (isa(m, 'string') && isscalar(m))) || ...
     ~any(strcmpi(char(m), {'cv', 'cv2', 'lv'}))
    error('tickgen_cv:badOptionValue', 'The ''Measure'' option must be ''cv'', ''cv2'' or ''lv''.');
  end
  measure = lower(char(m));
end
[d, kd, K] = tickgen_intervals('tickgen_cv', args, opts.Trials, numel(args) == 2);

if strcmp(measure, 'cv')
  n = accumarray(kd, 1, [K, 1]);
  mu = accumarray(kd, d, [K, 1]) ./ n;
  dev = d - mu(kd);    % two passes: no cancellation in the variance
  c = sqrt(accumarray(kd, dev .^ 2, [K, 1]) ./ (n - 1)) ./ mu;
  c(n < 2) = NaN;
  if numel(d) < 2
    pooled = NaN;
  else
    pooled = std(d) / mean(d);
  end
  return;
end

% Neighbouring intervals of one trial: a = I(i), b = I(i+1).
pair = kd(2:end) == kd(1:end - 1);
a = d(1:end - 1);
a = a(pair);
b = d(2:end);
b = b(pair);
kp = kd(2:end);
kp = kp(pair);
if strcmp(measure, 'cv2')
  term = 2 * abs(b - a) ./ (b + a);
else
  term = 3 * ((a - b) ./ (a + b)) .^ 2;
end
% No term: 0/0, NaN.
c = accumarray(kp, term, [K, 1]) ./ accumarray(kp, 1, [K, 1]);
if isempty(term)
  pooled = NaN;
else
  pooled = mean(term);
end
end

%!test
%! % Hand-computed: intervals 1, 2, 3 give CV 1/2 (mean 2, STD 1), CV2
%! % (2/3 + 2/5)/2 = 8/15 and LV (3/2)(1/9 + 1/25) = 17/75; an empty trial,
%! % one event and one interval give NaN; NaN times are dropped.
%! tr = {[0 1 3 6], [], 5, [0.5 2], [0 NaN 1 3 NaN 6]};
%! want = {[0.5; NaN; NaN; NaN; 0.5], [8/15; NaN; NaN; NaN; 8/15], [17/75; NaN; NaN; NaN; 17/75]};
%! measures = {'cv', 'cv2', 'lv'};
%! all_i = [1 2 3 1.5 1 2 3];
%! pool = {std(all_i) / mean(all_i), 8/15, 17/75};
%! t = [0 1 3 6, 5, 0.5 2, 0 NaN 1 3 NaN 6];
%! k = [1 1 1 1, 3, 4 4, 5 5 5 5 5 5];
%! for i = 1:3
%!   [c, p] = tickgen_cv(tr, 'Measure', measures{i});
%!   assert(c, want{i}, 1e-15);
%!   assert(p, pool{i}, 1e-15);
%!   [c, p] = tickgen_cv(t, k, 'Trials', 6, 'measure', upper(measures{i}));
%!   assert(c, [want{i}; NaN], 1e-15);
%!   assert(p, pool{i}, 1e-15);
%! end
%! assert(tickgen_cv(tr), want{1}, 1e-15);
%! % A regular train: 0; one numeric train; the help's example.
%! assert(tickgen_cv(0:0.1:1), 0, 1e-12);
%! assert(tickgen_cv(0:0.1:1, 'Measure', 'lv'), 0, 1e-12);
%! [c, p] = tickgen_cv([0 1 3 6 0.5 2], [1 1 1 1 3 3], 'Trials', 3);
%! assert(c, [0.5; NaN; NaN]);
%! assert(p, std([1 2 3 1.5]) / mean([1 2 3 1.5]), 1e-15);
%! % Too few intervals anywhere: NaN pooled; no trial: 0-by-1.
%! [c, p] = tickgen_cv({[1 2], 3, []}, 'Measure', 'cv2');
%! assert(c, [NaN; NaN; NaN]);
%! assert(p, NaN);
%! [c, p] = tickgen_cv({});
%! assert(size(c), [0 1]);
%! assert(p, NaN);

%!test
%! % Poisson trains of tickgen's own.  For a Poisson process on a window,
%! % given the count, the intervals are the spacings of uniform points:
%! % each I(i)/(I(i) + I(i+1)) is uniform on (0, 1), so every CV2 term is
%! % uniform on (0, 2) (mean 1, variance 1/3) and every LV term 3 V^2 with V
%! % uniform (mean 1, variance 4/5): both are exactly 1 in expectation.
%! % Neighbouring terms share an interval; the variance of a sum of
%! % 1-dependent terms is at most 3 times that of independent ones, which
%! % bounds the standard error.  The CV of the spacings falls short of 1 by
%! % about 1/(2*rate*T) (allowed here), its standard error is about
%! % 1/SQRT(n).  6 standard errors: each check fails by chance with
%! % probability below 1e-8.
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 22);
%!   [t, k] = tickgen_trials(40, 30, 100);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! n = numel(t) - 40;
%! [~, cv] = tickgen_cv(t, k, 'Trials', 40);
%! [~, cv2] = tickgen_cv(t, k, 'Trials', 40, 'Measure', 'cv2');
%! [~, lv] = tickgen_cv(t, k, 'Trials', 40, 'Measure', 'lv');
%! assert(abs(cv2 - 1) < 6 * sqrt(3 * (1/3) / n));
%! assert(abs(lv - 1) < 6 * sqrt(3 * (4/5) / n));
%! assert(abs(cv - 1) < 6 * 1.1 / sqrt(n) + 1 / (30 * 100));
%! % To add once renewal trains can be generated: a Poisson process with a
%! % dead time d after each event has CV 1 - rate*d (rate: events per unit
%! % of time, dead time included), and CV2 and LV have known values too.

%!error id=tickgen_cv:badArguments tickgen_cv()
%!error id=tickgen_cv:badArguments tickgen_cv(1, 1, 1)
%!error id=tickgen_cv:badTrains tickgen_cv({1, 'ab'})
%!error id=tickgen_cv:unsortedTrain tickgen_cv([0.5 0.1])
%!error id=tickgen_cv:badTrial tickgen_cv([0.1 0.2], [1 2 3])
%!error id=tickgen_cv:badOption tickgen_cv({0.1}, 'Measures', 'cv')
%!error id=tickgen_cv:badOptionValue tickgen_cv({0.1}, 'Measure', 'fano')
%!error id=tickgen_cv:badOptionValue tickgen_cv([0.1 0.2], [1 2], 'Trials', 1)
%!warning id=tickgen_cv:trialCount tickgen_cv([0.1 0.2], [1 2]);
%!error <Call as TICKGEN_CV> tickgen_cv()
%!error <TRAINS\{2\} is not a train> tickgen_cv({1, 'ab'})
%!error <not in increasing order> tickgen_cv([0.5 0.1])
%!error <not logical values> tickgen_cv([0.1 0.2], true(1, 2))
%!error <must be 'cv', 'cv2' or 'lv'> tickgen_cv({0.1}, 'Measure', 'fano')
%!error <must be 'cv', 'cv2' or 'lv'> tickgen_cv({0.1}, 'Measure', 2)
%!error <'Measure' has no value> tickgen_cv({0.1}, 'Measure')
%!error <at least the largest trial number \(2\)> tickgen_cv([0.1 0.2], [1 2], 'Trials', 1)

function [t, k, K] = tickgen_events(who, data, nTrials, counted)
% All event times of many trials as one column, with the trial of each.
%   [T, K, NTRIALS] = TICKGEN_EVENTS(WHO, {TRAINS}) reads a cell array of
%   trains in storage order (trial k is TRAINS{k}) or one numeric train
%   (trial 1).  A train is a row or column vector of times or any empty
%   array, such as the 0-by-0 [] tickgen returns.  One numeric train must
%   be in increasing order (NaN aside): the joined times of many trials
%   are not, and reading them as one train would lose the trials.
%   [T, K, NTRIALS] = TICKGEN_EVENTS(WHO, {TIMES, TRIAL}, NT, COUNTED)
%   checks the flat form: event times and, element for element, their
%   trial numbers.  NTRIALS is NT, the caller's 'Trials' option, or when
%   NT is [] MAX(TRIAL) (0 when there is no event), with the warning
%   WHO:trialCount when COUNTED says the caller's result depends on it:
%   trials after the last one with an event would be lost unseen.
%   T and K are double columns.  Errors carry the caller's name WHO in
%   their identifier.  The trains are joined by one concatenation, without
%   a loop over trials, so 10^4 trains cost little more than one.
if nargin < 3
  nTrials = [];
end
if ~isempty(nTrials)
  nTrials = trial_count(who, nTrials);
end
if numel(data) == 2
  [t, k, K] = flat_events(who, data{1}, data{2});
  if ~isempty(nTrials)
    if nTrials < K
      error([who ':badOptionValue'], ...
        'The ''Trials'' option (%d) must be at least the largest trial number (%d).', nTrials, K);
    end
    K = nTrials;
  elseif nargin > 3 && counted
    warning([who ':trialCount'], ['The flat form without ''Trials'', K counts MAX(TRIAL) = %d ' ...
      'trials: trials after the last one with an event are left out.  Pass ''Trials'' and ' ...
      'the number of trials.'], K);
  end
  return;
end
if ~isempty(nTrials)
  error([who ':badOption'], ['The ''Trials'' option applies to the flat form ' ...
    '(TIMES, TRIAL, ...) only: a cell array holds its own number of trials.']);
end
trains = data{1};
if ~iscell(trains)
  if ~is_train(trains)
    error([who ':badTrains'], ['TRAINS must be a cell array of trains or one train: ' ...
      'a real vector of event times, or [].']);
  end
  t = double(trains(:));
  if any(diff(t(~isnan(t))) < 0)
    error([who ':unsortedTrain'], ['The train is not in increasing order, as the joined ' ...
      'times of many trials are: give the trial of each event too, (TIMES, TRIAL, ...) ' ...
      'with ''Trials'', K, or a cell array of trains (or SORT a train of your own).']);
  end
  k = ones(numel(t), 1);
  K = 1;
  return;
end

K = numel(trains);
n = cellfun('prodofsize', trains);
n = n(:);
c = trains(n > 0);
% A train is a vector: as many elements as its longer side (this also
% rules out N-d arrays); empty arrays of any shape are empty trains.
long = max(cellfun('size', c, 1), cellfun('size', c, 2));
dbl = cellfun('isclass', c, 'double');
if ~all(dbl)
  % The rare other classes: single is read as double, anything else refused.
  ok = cellfun(@(x) isfloat(x), c) & cellfun('isreal', c);
  if ~all(ok(:) & long(:) == n(n > 0))
    bad_train(who, trains, n);
  end
  c(~dbl) = cellfun(@double, c(~dbl), 'UniformOutput', false);
end
if ~all(long(:) == n(n > 0)) || ~all(cellfun('isreal', c(:)))
  bad_train(who, trains, n);
end
if isempty(c)
  t = zeros(0, 1);
elseif all(cellfun('size', c, 1) == 1)
  t = [c{:}].';
elseif all(cellfun('size', c, 2) == 1)
  t = vertcat(c{:});
else
  rows = cellfun('size', c, 1) == 1;
  c(rows) = cellfun(@transpose, c(rows), 'UniformOutput', false);
  t = vertcat(c{:});
end
if issparse(t)
  error([who ':badTrains'], 'The trains must be full arrays, not sparse.');
end
k = trial_index(n);
end

function k = trial_index(n)
% Trial k repeated n(k) times, as REPELEM((1:K).', n) but also for no event:
% a step at the first event of each train, summed.
nz = find(n > 0);
k = zeros(sum(n), 1);
if ~isempty(nz)
  k(cumsum([1; n(nz(1:end - 1))])) = diff([0; nz]);
  k = cumsum(k);
end
end

function ok = is_train(x)
ok = isfloat(x) && isreal(x) && ~issparse(x) && numel(x) == max(size(x, 1), size(x, 2));
ok = ok || (isnumeric(x) && isempty(x));
end

function bad_train(who, trains, n)
% Names the first offending cell, so a user can find it.
for i = 1:numel(trains)
  if n(i) > 0 && ~is_train(trains{i})
    break;
  end
end
error([who ':badTrains'], ['TRAINS{%d} is not a train: a train is a real vector ' ...
  'of event times, or [].'], i);
end

function [t, k, K] = flat_events(who, times, trial)
if ~(isfloat(times) && isreal(times) && ~issparse(times) && ...
     (isempty(times) || numel(times) == max(size(times, 1), size(times, 2))))
  error([who ':badTrains'], 'TIMES must be a real vector of event times.');
end
if islogical(trial)
  error([who ':badTrial'], ['TRIAL must hold trial numbers, not logical values: ' ...
    'for the events a mask selects, pass TIMES(MASK) and TRIAL(MASK).']);
end
if ~isnumeric(trial) || numel(trial) ~= numel(times)
  error([who ':badTrial'], 'TRIAL must hold one trial number for each event time in TIMES.');
end
t = double(times(:));
k = double(trial(:));
% MIN and MAX skip NaN, which K == ROUND(K) catches.
K = max(k);
if isempty(k)
  K = 0;
elseif ~isreal(k) || ~(min(k) >= 1 && K < Inf && all(k == round(k)))
  error([who ':badTrial'], 'TRIAL must hold positive whole trial numbers.');
end
end

function K = trial_count(who, value)
if ~(isnumeric(value) && isreal(value) && isscalar(value) && value >= 0 && ...
     value == round(value) && value < Inf)
  error([who ':badOptionValue'], 'The ''Trials'' option must be a whole number, 0 or more.');
end
K = double(value);
end

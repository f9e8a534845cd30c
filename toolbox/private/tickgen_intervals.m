function [d, kd, K] = tickgen_intervals(who, data, nTrials, counted)
% The intervals between successive events within each trial.
%   [D, KD, K] = TICKGEN_INTERVALS(WHO, DATA, NT, COUNTED) reads the trains
%   as TICKGEN_EVENTS does (DATA is {TRAINS} or {TIMES, TRIAL}), drops NaN
%   and infinite times, takes each trial's events in increasing order and
%   returns the intervals D, trial after trial, with the trial KD of each
%   (columns).  An interval never spans two trials.  K is the number of
%   trials.  Already ordered events (tickgen's trains, tickgen_trials'
%   flat form) are not sorted again.
[t, k, K] = tickgen_events(who, data, nTrials, counted);
keep = isfinite(t);
if ~all(keep)
  t = t(keep);
  k = k(keep);
end
dk = diff(k);
d = diff(t);
same = dk == 0;
d = d(same);
if any(dk < 0) || any(d < 0)
  [~, order] = sortrows([k, t]);
  t = t(order);
  k = k(order);
  dk = diff(k);
  d = diff(t);
  same = dk == 0;
  d = d(same);
end
kd = k(2:end);
kd = kd(same);
if isempty(d)
  d = zeros(0, 1);   % whatever shape the indexing of empty arrays gave
  kd = zeros(0, 1);
end
end

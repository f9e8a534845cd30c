function [counts, edges, K] = tickgen_counts(who, args, useSparse, nTrials, width)
% Counts of events per trial and time bin, for the helpers that bin.
%   [COUNTS, EDGES, K] = TICKGEN_COUNTS(WHO, ARGS, SPARSE, NT, WIDTH)
%   reads the positional arguments ARGS of the call forms (TRAINS, EDGES),
%   (TRAINS, W, T), (TIMES, TRIAL, EDGES) and (TIMES, TRIAL, W, T), the
%   last two with NT trials ([] for MAX(TRIAL), with a warning), and counts
%   as TICKGEN_BIN documents: K-by-(NUMEL(EDGES)-1), sparse when SPARSE.
%   WIDTH names W in messages ('DT' or 'WIDTH').  Errors carry WHO.
nargs = numel(args);
flat = nargs == 4 || (nargs == 3 && numel(args{3}) ~= 1);
if nargs < 2 || nargs > 4 || (flat && iscell(args{1}))
  name = upper(who);
  error([who ':badArguments'], ['Call as %s(TRAINS, EDGES), %s(TRAINS, %s, T), ' ...
    '%s(TIMES, TRIAL, EDGES) or %s(TIMES, TRIAL, %s, T), then options.'], ...
    name, name, width, name, name, width);
end
if flat
  [t, k, K] = tickgen_events(who, args(1:2), nTrials, true);
  binning = args(3:end);
else
  [t, k, K] = tickgen_events(who, args(1), nTrials);
  binning = args(2:end);
end

if numel(binning) == 2
  edges = step_edges(who, binning{1}, binning{2}, width);
else
  edges = binning{1};
  if ~(isnumeric(edges) && isreal(edges) && numel(edges) >= 2 && ...
       numel(edges) == max(size(edges, 1), size(edges, 2)) && ...
       all(isfinite(edges)) && all(diff(edges) > 0))
    error([who ':badEdges'], ['EDGES must be a vector of two or more increasing ' ...
      'finite numbers (for bins of width %s from 0 to T, give %s, T).'], width, width);
  end
  edges = double(full(edges(:).'));
end

M = numel(edges) - 1;
if numel(binning) == 2
  [bin, keep] = step_bins(t, binning{1}, edges);
else
  [~, bin] = histc(t, edges);
  bin(bin == M + 1) = M;   % an event on the last edge: last bin
  keep = bin > 0;
  if ~all(keep)
    bin = bin(keep);
  end
end
if ~all(keep)
  k = k(keep);
end
if useSparse
  counts = sparse(k, bin, 1, K, M);
else
  % One linear index per event: faster than a two-column subscript.
  counts = reshape(accumarray(k + (bin - 1) * K, 1, [K * M, 1]), K, M);
end
end

function edges = step_edges(who, dt, T, width)
% Bin starts by repeated addition, as the 'approx' method stamps events.
if ~(isnumeric(dt) && isreal(dt) && isscalar(dt) && dt > 0 && dt < Inf)
  error([who ':badWidth'], '%s must be a positive finite number.', width);
end
if ~(isnumeric(T) && isreal(T) && isscalar(T) && T > 0 && T < Inf)
  error([who ':badWidth'], 'T must be a positive finite number.');
end
dt = double(dt);
T = double(T);
N = ceil(T / dt * (1 - 1e-9));
if ~(N < 2^31)
  error([who ':badWidth'], 'T/%s gives too many bins (%g).', width, N);
end
starts = cumsum([0, dt * ones(1, N - 1)]);
% Past some 10^7 bins the sums can drift by more than the 1e-9 above; a
% start at or beyond T then gives no bin.
edges = [starts(starts < T), T];
end

function [bin, keep] = step_bins(t, dt, edges)
% The bins of HISTC(T, EDGES) for the summed edges of STEP_EDGES, without
% its binary search: T/DT is the bin or next to it, as the sums drift from
% multiples of DT by far less than DT, and a step down or up, repeated
% while any is needed, makes it exact.  BIN holds the bins of the events
% KEEP selects: those in [EDGES(1), EDGES(end)].
N = numel(edges) - 1;
keep = t >= edges(1) & t <= edges(end);   % NaN fails both
if ~all(keep)
  t = t(keep);
end
e = edges(:);
bin = floor(t / double(dt)) + 1;
bin(bin > N) = N;
while true
  down = t < e(bin);
  up = t >= e(bin + 1) & bin < N;
  if ~(any(down) || any(up))
    break;
  end
  bin = bin - down + up;
end
end

function [r, centres, se] = tickgen_rate(varargin)
% Trial-averaged rate in events per unit of time, with its standard error.
%
%   [R, CENTRES, SE] = TICKGEN_RATE(TIMES, TRIAL, EDGES, 'Trials', K) and
%   [R, CENTRES, SE] = TICKGEN_RATE(TIMES, TRIAL, WIDTH, T, 'Trials', K)
%   take K trials in flat form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...)
%   returns them: TIMES holds the event times of all trials and TRIAL, of
%   the same number of elements, the trial of each, a whole number from 1
%   to K.  The events of each trial are counted in the bins TICKGEN_BIN
%   makes of EDGES, or of WIDTH and T (bins of width WIDTH from 0 to T, the
%   last one ending at T).  R(j) is the mean over the K trials of the
%   count in bin j divided by the bin's width, in events per unit of time
%   (the PSTH); SE(j) is its standard error, the standard deviation of the
%   K trials' rates (normalised by K - 1) over SQRT(K); CENTRES are the
%   bin centres.  All three are rows.  The flat form cannot show the
%   trials at the end that have no event, and they count here (as zeros),
%   so give K: without 'Trials' only MAX(TRIAL) trials are averaged and
%   the warning tickgen_rate:trialCount says so.
%
%   TICKGEN_RATE(TRAINS, EDGES) and TICKGEN_RATE(TRAINS, WIDTH, T) take a
%   cell array of K trains (or one numeric train, K = 1), each a row or
%   column vector of event times or the 0-by-0 [] tickgen returns.
%
%   TICKGEN_RATE(..., 'Kernel', NAME, 'KernelWidth', W) smooths each
%   trial's counts before averaging, evaluating the kernel on the bin
%   centres c(j):
%     'none'      (default) no smoothing: the binned rate above.
%     'gaussian'  weights EXP(-u^2 / (2 W^2)) for a distance u = c(i) - c(j)
%                 of up to 5 W (within a relative 1e-9; W is the standard
%                 deviation).
%     'box'       weight 1 for |u| < W/2, and 1/2 for |u| = W/2 (within a
%                 relative 1e-9), so a box of width W over bins of width
%                 W/m is a moving average of width W exactly.
%   The smoothed rate at c(i) is SUM_j w(i,j) n(j) / SUM_j w(i,j) b(j),
%   where n(j) is a trial's count in bin j and b(j) the bin's width.  The
%   denominator is the kernel's weight over the bins that exist: away from
%   the edges it is the same everywhere (with equal bins), so the kernel
%   is normalised to 1 there; near an edge the kernel is cut by the edge
%   and this sum renormalises what is left.  A constant rate therefore
%   stays constant up to the edges, where the estimate averages over the
%   inner side only (a rate that changes there is smoothed towards its
%   inner values).  SE is that of the smoothed rates across trials.
%
%   The counts come from one sparse accumulation, their sums over trials
%   and, for SE, their sums of squares (with a kernel from the product of
%   the counts with themselves), without a loop over trials.  With a
%   kernel the cost grows with the square of the number of bins: a few
%   thousand bins are fine, 10^5 are not.
%
%   Errors carry identifiers: tickgen_rate:badArguments,
%   tickgen_rate:badTrains, tickgen_rate:unsortedTrain,
%   tickgen_rate:badTrial, tickgen_rate:badEdges, tickgen_rate:badWidth
%   (WIDTH or T), tickgen_rate:badOption, tickgen_rate:badOptionValue; the
%   warning tickgen_rate:trialCount.
%
%   Examples:
%     [r, centres, se] = tickgen_rate([0.1 0.2 0.7 0.6], [1 1 1 2], [0 0.5 1], 'Trials', 3)
%     % counts [2 1; 0 1; 0 0]: r = [4/3 4/3] per unit of time
%
%     dt = 1e-3;
%     rate = 30 + 25 * sin(2 * pi * 2 * (0:1999) * dt);
%     rand('state', 3);
%     [t, k] = tickgen_trials(200, rate, dt, 'transform');
%     [r, centres, se] = tickgen_rate(t, k, 0.025, 2, 'Trials', 200);
%     errorbar(centres, r, se);                % within SE of the true rate
%     s = tickgen_rate(t, k, 0.005, 2, 'Trials', 200, 'Kernel', 'gaussian', 'KernelWidth', 0.02);
%
%   See also tickgen_bin, tickgen_fano, tickgen_trials.

[args, opts] = tickgen_options('tickgen_rate', varargin, {'Kernel', 'KernelWidth', 'Trials'});
kernel = 'none';
if ~isempty(opts.Kernel)
  kernel = opts.Kernel;
  if ~((ischar(kernel) && size(kernel, 1) == 1) || (isa(kernel, 'string') && isscalar(kernel))) || ...
     ~any(strcmpi(char(kernel), {'none', 'gaussian', 'box'}))
    error('tickgen_rate:badOptionValue', ...
      'The ''Kernel'' option must be ''none'', ''gaussian'' or ''box''.');
  end
  kernel = lower(char(kernel));
end
w = opts.KernelWidth;
if strcmp(kernel, 'none')
  if ~isempty(w)
    error('tickgen_rate:badOption', ['The ''KernelWidth'' option needs ''Kernel'', ' ...
      '''gaussian'' or ''box''.']);
  end
elseif ~(isnumeric(w) && isreal(w) && isscalar(w) && w > 0 && w < Inf)
  error('tickgen_rate:badOptionValue', ['With ''Kernel'', ''%s'' give ''KernelWidth'', ' ...
    'a positive finite number in the unit of the times.'], kernel);
end
[counts, edges, K] = tickgen_counts('tickgen_rate', args, true, opts.Trials, 'WIDTH');
centres = (edges(1:end - 1) + edges(2:end)) / 2;
b = diff(edges);
M = numel(b);

if strcmp(kernel, 'none')
  % Whole numbers: K*Q - S^2 is exact, as in TICKGEN_FANO.
  s = full(sum(counts, 1));
  q = full(sum(counts .^ 2, 1));
  r = s ./ (K * b);
  v = (K * q - s .^ 2) / (K * (K - 1)) ./ b .^ 2;
else
  W = weights(centres, kernel, double(w));
  denom = (W * b(:)).';
  s = full(sum(counts, 1)) * W.';
  r = s ./ (K * denom);
  % The sum over trials of the squared smoothed counts of bin i is
  % W(i,:) * G * W(i,:)', G = COUNTS' * COUNTS.  Up to a few thousand
  % bins G and W are full, G summed over blocks of trials each made full
  % (about 2^20 counts at a time): dense products are several times
  % faster than sparse ones here.
  if M <= 4000
    Ct = counts.';
    G = zeros(M);
    step = max(1, floor(2 ^ 20 / M));
    for from = 1:step:K   % blocks of trials, for the memory
      block = full(Ct(:, from:min(K, from + step - 1)));
      G = G + block * block.';
    end
    W = full(W);
  else
    G = counts.' * counts;
  end
  q = full(sum((W * G) .* W, 2)).';
  v = (q - s .^ 2 / K) / (K - 1) ./ denom .^ 2;
  v = max(v, 0);   % rounding below 0 where all trials agree
end
if K < 2
  v = NaN(1, M);
end
se = sqrt(v / K);
end

function W = weights(c, kernel, w)
% The M-by-M sparse kernel weights of the bin centres C (increasing).
M = numel(c);
if strcmp(kernel, 'gaussian')
  reach = 5 * w * (1 + 1e-9);   % a centre 5 W away is in, however it rounds
else
  tol = 1e-9 * w;
  reach = w / 2 + tol;
end
lo = below(c, c - reach, true) + 1;
hi = below(c, c + reach, false);
[i, j] = tickgen_ranges(lo, hi);
u = abs(c(i) - c(j));
u = u(:);
if strcmp(kernel, 'gaussian')
  value = exp(-u .^ 2 / (2 * w ^ 2));
else
  value = ones(size(u));
  value(abs(u - w / 2) <= tol) = 0.5;
end
W = sparse(i, j, value, M, M);
end

function n = below(c, x, strict)
% For increasing C and X, the number of C(j) < X(i) (STRICT) or <= X(i),
% by one stable sort of both: on ties X first for <, C first for <=.
c = c(:);
x = x(:);
if strict
  [~, order] = sort([x; c]);
  isx = order <= numel(x);
else
  [~, order] = sort([c; x]);
  isx = order > numel(c);
end
pos = find(isx);
n = pos - (1:numel(x)).';
end

%!test
%! % Hand-computed, in every form: counts [2 1; 0 1; 0 0] over bins of 0.5.
%! [r, c, se] = tickgen_rate([0.1 0.2 0.7 0.6], [1 1 1 2], [0 0.5 1], 'Trials', 3);
%! assert(r, [4/3 4/3], 1e-15);
%! assert(c, [0.25 0.75]);
%! assert(se, [std([4 0 0]), std([2 2 0])] / sqrt(3), 1e-15);
%! tr = {[0.1 0.2 0.7], 0.6, []};
%! [r2, c2, se2] = tickgen_rate(tr, 0.5, 1);
%! assert({r2, c2, se2}, {r, c, se}, 1e-15);
%! assert(tickgen_rate({[0.1 NaN 0.2 0.7 1.5], 0.6, []}, [0 0.5 1]), r, 1e-15);
%! % Box of width 1 over those bins: weights [1 1/2; 1/2 1], weight sums
%! % 3/4.  Two trials [2 1] and [0 1] smooth to [10/3 8/3] and [2/3 4/3].
%! [r, c, se] = tickgen_rate({[0.1 0.2 0.7], 0.6}, [0 0.5 1], 'Kernel', 'box', 'KernelWidth', 1);
%! assert(r, [2 2], 1e-14);
%! assert(se, [4/3 2/3], 1e-14);
%! % One trial: no standard error.  No trial: NaN.
%! [r, ~, se] = tickgen_rate([0.1 0.6], [0 0.5 1]);
%! assert(r, [2 2]);
%! assert(se, [NaN NaN]);
%! [r, ~, se] = tickgen_rate({}, [0 1]);
%! assert(isnan(r) && isnan(se));
%! % One event in each bin: every kernel gives the same constant rate, at
%! % the edges too; the box of 3 bins is a moving average of 3 bins.
%! tr = repmat({0.005:0.01:1}, 1, 3);
%! for kern = {{'Kernel', 'none'}, {'Kernel', 'gaussian', 'KernelWidth', 0.03}, ...
%!             {'kernel', 'BOX', 'kernelwidth', 0.03}, {'Kernel', 'box', 'KernelWidth', 0.04}}
%!   [r, ~, se] = tickgen_rate(tr, 0.01, 1, kern{1}{:});
%!   assert(r, 100 * ones(1, 100), 1e-9);
%!   assert(se, zeros(1, 100), 1e-4);   % sums of squares: rounding of 1e-16 * 100^2, rooted
%! end
%! r = tickgen_rate({[0.005 0.015]}, 0.01, 0.05, 'Kernel', 'box', 'KernelWidth', 0.03);
%! assert(r, [100 200/3 100/3 0 0], 1e-9);

%!test
%! % A sinusoidal 'transform' ensemble of tickgen's own against the true
%! % rate averaged over each bin (and, smoothed, against the true rate
%! % smoothed the same way): every bin within 6 standard errors.  The
%! % trials are independent, so each bin's mean is about normal with the
%! % estimated SE; by chance one of 80 bins fails with probability about
%! % 1e-7.
%! dt = 1e-3;
%! rate = 30 + 25 * sin(2 * pi * 2 * (0:1999) * dt);
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 4);
%!   [t, k] = tickgen_trials(400, rate, dt, 'transform');
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! [r, c, se] = tickgen_rate(t, k, 0.025, 2, 'Trials', 400);
%! truth = mean(reshape(rate, 25, 80), 1);
%! assert(max(abs(r - truth) ./ se) < 6);
%! [r, c, se] = tickgen_rate(t, k, 0.025, 2, 'Trials', 400, 'Kernel', 'gaussian', 'KernelWidth', 0.03);
%! w = exp(-(c' - c) .^ 2 / (2 * 0.03 ^ 2));
%! w(abs(c' - c) > 0.15 + 1e-12) = 0;
%! smooth = (w * truth') ./ (w * 0.025 * ones(80, 1)) * 0.025;
%! assert(max(abs(r - smooth') ./ se) < 6);
%! % The smoothed SE is smaller than the binned one.
%! [~, ~, se0] = tickgen_rate(t, k, 0.025, 2, 'Trials', 400);
%! assert(all(se < se0));

%!error id=tickgen_rate:badArguments tickgen_rate({1})
%!error id=tickgen_rate:badTrains tickgen_rate({1, 'ab'}, [0 1])
%!error id=tickgen_rate:unsortedTrain tickgen_rate([0.5 0.1], [0 1])
%!error id=tickgen_rate:badTrial tickgen_rate([0.1 0.2], [1 2 3], [0 1])
%!error id=tickgen_rate:badEdges tickgen_rate({1}, [1 0])
%!error id=tickgen_rate:badWidth tickgen_rate({1}, 0, 1)
%!error id=tickgen_rate:badOption tickgen_rate({1}, [0 1], 'Width', 1)
%!error id=tickgen_rate:badOption tickgen_rate({1}, [0 1], 'KernelWidth', 1)
%!error id=tickgen_rate:badOptionValue tickgen_rate({1}, [0 1], 'Kernel', 'triangle')
%!error id=tickgen_rate:badOptionValue tickgen_rate({1}, [0 1], 'Kernel', 'box')
%!error id=tickgen_rate:badOptionValue tickgen_rate([0.1 0.2], [1 2], [0 1], 'Trials', 1)
%!warning id=tickgen_rate:trialCount tickgen_rate([0.1 0.2], [1 2], [0 1]);
%!error <Call as TICKGEN_RATE\(TRAINS, EDGES\)> tickgen_rate({1})
%!error <must be 'none', 'gaussian' or 'box'> tickgen_rate({1}, [0 1], 'Kernel', 'triangle')
%!error <give 'KernelWidth', a positive finite number> tickgen_rate({1}, [0 1], 'Kernel', 'gaussian', 'KernelWidth', -1)
%!error <needs 'Kernel', 'gaussian' or 'box'> tickgen_rate({1}, [0 1], 'KernelWidth', 1)
%!error <WIDTH must be a positive> tickgen_rate({1}, 0, 1)
%!error <not in increasing order> tickgen_rate([0.5 0.1], [0 1])
%!error <at least the largest trial number \(2\)> tickgen_rate([0.1 0.2], [1 2], [0 1], 'Trials', 1)

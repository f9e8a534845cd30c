function [f, centres, mu, v] = tickgen_fano(varargin)
% Fano factor of the counts across trials, per time window.
%
%   [F, CENTRES] = TICKGEN_FANO(TIMES, TRIAL, EDGES, 'Trials', K) and
%   [F, CENTRES] = TICKGEN_FANO(TIMES, TRIAL, WIDTH, T, 'Trials', K) take K
%   trials in flat form, as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...) returns
%   them: TIMES holds the event times of all trials and TRIAL, of the same
%   number of elements, the trial of each, a whole number from 1 to K.
%   The events of each trial are counted in the windows TICKGEN_BIN makes
%   of EDGES, or of WIDTH and T (windows of width WIDTH from 0 to T, the
%   last one ending at T), and F(j) is the variance of the K counts of
%   window j (normalised by K - 1) over their mean, a row with one value
%   per window; CENTRES are the windows' centres.  The flat form cannot
%   show the trials at the end that have no event, and they count here
%   (as zeros), so give K: without 'Trials' only MAX(TRIAL) trials are
%   counted and the warning tickgen_fano:trialCount says so.
%
%   TICKGEN_FANO(TRAINS, EDGES) and TICKGEN_FANO(TRAINS, WIDTH, T) take a
%   cell array of K trains (or one numeric train, K = 1), each a row or
%   column vector of event times or the 0-by-0 [] tickgen returns.
%
%   F(j) is NaN where the mean count is 0, and everywhere with fewer than
%   two trials.  [F, CENTRES, MU, V] = TICKGEN_FANO(...) also returns the
%   mean and the variance of the counts per window.  Events outside the
%   windows, and NaN, are not counted.  For a Poisson process F is 1 in
%   expectation (given the window's total count, exactly), whatever its
%   rate does in time.
%
%   The counts of all trials come from one sparse accumulation and their
%   sums and sums of squares from two column sums, without a loop over
%   trials; both sums are whole numbers, so the variance is exact.
%
%   Errors carry identifiers: tickgen_fano:badArguments,
%   tickgen_fano:badTrains, tickgen_fano:unsortedTrain,
%   tickgen_fano:badTrial, tickgen_fano:badEdges, tickgen_fano:badWidth
%   (WIDTH or T), tickgen_fano:badOption, tickgen_fano:badOptionValue; the
%   warning tickgen_fano:trialCount.
%
%   Examples:
%     [f, centres] = tickgen_fano([0.2 0.7 0.1 0.6 0.8], [1 1 2 2 2], [0 0.5 1], 'Trials', 3)
%     % counts [1 1; 1 2; 0 0]: f = [1/3 / (2/3), 1 / 1] = [0.5 1]
%
%     rand('state', 3);
%     [t, k] = tickgen_trials(500, 30, 2);
%     [f, centres] = tickgen_fano(t, k, 0.1, 2, 'Trials', 500);
%     plot(centres, f);                        % about 1: Poisson
%
%   See also tickgen_bin, tickgen_rate, tickgen_cv, tickgen_trials.

[args, opts] = tickgen_options('tickgen_fano', varargin, {'Trials'});
[counts, edges, K] = tickgen_counts('tickgen_fano', args, true, opts.Trials, 'WIDTH');
s = full(sum(counts, 1));
q = full(sum(counts .^ 2, 1));
mu = s / K;
% K*Q - S^2 is a whole number, exact while below 2^53.
v = (K * q - s .^ 2) / (K * (K - 1));
if K < 2
  v(:) = NaN;
end
f = v ./ mu;
f(s == 0) = NaN;
centres = (edges(1:end - 1) + edges(2:end)) / 2;
end

%!test
%! % Hand-computed: the help's example in every form; a window without
%! % events gives NaN; fewer than two trials give NaN.
%! want = [0.5 1];
%! [f, c, m, v] = tickgen_fano([0.2 0.7 0.1 0.6 0.8], [1 1 2 2 2], [0 0.5 1], 'Trials', 3);
%! assert(f, want, 1e-15);
%! assert(c, [0.25 0.75]);
%! assert(m, [2/3 1], 1e-15);
%! assert(v, [1/3 1], 1e-15);
%! tr = {[0.2 0.7], [0.1; 0.6; 0.8], []};
%! assert(tickgen_fano(tr, [0 0.5 1]), want, 1e-15);
%! assert(tickgen_fano(tr, 0.5, 1), want, 1e-15);
%! assert(tickgen_fano([0.7 0.2 0.8 0.6 0.1], [1 1 2 2 2], 0.5, 1, 'Trials', 3), want, 1e-15);
%! assert(tickgen_fano({[0.2 0.7 NaN], [0.1 0.6 0.8 1.5], []}, [0 0.5 1]), want, 1e-15);
%! assert(tickgen_fano({0.1, 0.2, []}, [0 0.5 1]), [0.5 NaN], 1e-15);
%! assert(tickgen_fano([0.1 0.6], 0.5, 1), [NaN NaN]);
%! assert(tickgen_fano({}, [0 1]), NaN);
%! [f, c] = tickgen_fano([], [], [0 1 3], 'Trials', 4);
%! assert(f, [NaN NaN]);
%! assert(c, [0.5 2]);

%!test
%! % Poisson trains of tickgen's own: given a window's total count S the
%! % K counts are multinomial, and then E[variance] = S/K = the mean, so
%! % every window's F is 1 in expectation.  The windows are independent:
%! % their mean is within 6 standard errors of 1 (estimated from the 200
%! % windows themselves; by chance it fails with probability about 1e-8).
%! saved = rand('state');
%! unwind_protect
%!   rand('state', 9);
%!   [t, k] = tickgen_trials(100, 30, 20);
%! unwind_protect_cleanup
%!   rand('state', saved);
%! end_unwind_protect
%! f = tickgen_fano(t, k, 0.1, 20, 'Trials', 100);
%! assert(numel(f), 200);
%! assert(abs(mean(f) - 1) < 6 * std(f) / sqrt(200));
%! % A regular train in every trial: no variance at all.
%! assert(tickgen_fano(repmat({0.05:0.1:1}, 1, 5), 0.1, 1), zeros(1, 10));

%!error id=tickgen_fano:badArguments tickgen_fano({1})
%!error id=tickgen_fano:badArguments tickgen_fano({1}, [1 2], 0.5, 2)
%!error id=tickgen_fano:badTrains tickgen_fano({1, 'ab'}, [0 1])
%!error id=tickgen_fano:unsortedTrain tickgen_fano([0.5 0.1], [0 1])
%!error id=tickgen_fano:badTrial tickgen_fano([0.1 0.2], [1 2 3], [0 1])
%!error id=tickgen_fano:badEdges tickgen_fano({1}, [1 0])
%!error id=tickgen_fano:badWidth tickgen_fano({1}, 0, 1)
%!error id=tickgen_fano:badOption tickgen_fano({1}, [0 1], 'Sparse', true)
%!error id=tickgen_fano:badOptionValue tickgen_fano([0.1 0.2], [1 2], [0 1], 'Trials', 1)
%!warning id=tickgen_fano:trialCount tickgen_fano([0.1 0.2], [1 2], [0 1]);
%!error <Call as TICKGEN_FANO\(TRAINS, EDGES\), TICKGEN_FANO\(TRAINS, WIDTH, T\)> tickgen_fano({1})
%!error <EDGES must be a vector> tickgen_fano({1}, [1 0])
%!error <WIDTH must be a positive> tickgen_fano({1}, 0, 1)
%!error <Unknown option 'Sparse'; the options are 'Trials'> tickgen_fano({1}, [0 1], 'Sparse', true)
%!error <not in increasing order> tickgen_fano([0.5 0.1], [0 1])
%!error <applies to the flat form> tickgen_fano({1}, [0 1], 'Trials', 2)
%!error <at least the largest trial number \(2\)> tickgen_fano([0.1 0.2], [1 2], [0 1], 'Trials', 1)

% The measures of the toolbox (tickgen_isi, tickgen_cv, tickgen_fano,
% tickgen_rate, tickgen_xcorr) against the per-trial loops a user would
% write instead, in one Octave process:
%
%   cd build/octave
%   octave-cli --no-history --no-init-file --quiet ../../bench/measures_bench.m
%
% Run from the folder of the build's module, so that its tickgen.mex comes
% before any other tickgen on the path; the toolbox folder is found from
% this file's place.  10^4 trials of 2 s at 30 events per second, made by
% tickgen_trials in both forms (a cell of trains, and the flat [t, k]).
% Each loop takes the cell of trains, the form a loop is written for.
% Every repetition runs the variants one after another and checks that
% they agree; times are medians over the repetitions, ratios medians of
% the per-repetition ratios.  Prints the table as Markdown.

root = fileparts(fileparts(mfilename('fullpath')));
addpath(fullfile(root, 'toolbox'));
if exist('tickgen') ~= 3
  error('Run from the folder that holds the build''s tickgen.mex (build/octave).');
end
reps = 5;
saved = rand('state');
rand('state', 15);
K = 1e4;
T = 2;
C = tickgen_trials(K, 30, T);
rand('state', 15);
[t, k] = tickgen_trials(K, 30, T);
events = numel(t);
width = 0.05;                      % fano and rate windows: 40 of 50 ms
edges = [0, cumsum(width * ones(1, round(T / width)))];
edges(end) = T;
sigma = 0.1;                       % kernel: 100 ms, on 5 ms bins
fine = 0.005;
maxlag = 0.1;                      % correlograms: +-100 ms in 2 ms bins
lagw = 0.002;
M = round(maxlag / lagw);

names = {};
times = zeros(reps, 0);
ratio = zeros(reps, 0);
for r = 1:reps
  row = {};
  % Intervals.
  tic; D = tickgen_isi(C); a = toc;
  tic; [d, kd] = tickgen_isi(t, k, 'Trials', K); b = toc;
  tic;
  L = cell(size(C));
  for i = 1:K
    L{i} = diff(C{i});
  end
  loop = toc;
  if ~all(cellfun(@(x, y) isequal(x(:), y(:)), D, L)) || ~isequal(d, [D{:}].')
    error('tickgen_isi and the loop disagree.');
  end
  tic;
  L = cell(K, 1);
  for i = 1:K
    L{i} = diff(t(k == i));
  end
  loop2 = toc;
  if ~isequal(vertcat(L{:}), d)
    error('tickgen_isi and the flat-form loop disagree.');
  end
  row(end + 1, :) = {'tickgen_isi(C), cell out', a, 'D{i} = diff(C{i})', loop};
  row(end + 1, :) = {'tickgen_isi(t, k), flat', b, 'D{i} = diff(C{i})', loop};
  row(end + 1, :) = {'tickgen_isi(t, k), flat', b, 'diff(t(k == i)), flat form', loop2};

  % CV, CV2, LV.
  tic; cv = tickgen_cv(t, k, 'Trials', K); a = toc;
  tic;
  lcv = NaN(K, 1);
  for i = 1:K
    x = diff(C{i});
    if numel(x) >= 2
      lcv(i) = std(x) / mean(x);
    end
  end
  loop = toc;
  if max(abs(cv - lcv)) > 1e-12 || ~isequal(isnan(cv), isnan(lcv))
    error('tickgen_cv and the loop disagree.');
  end
  row(end + 1, :) = {'tickgen_cv, ''cv''', a, 'std(diff) / mean(diff)', loop};
  tic; lv = tickgen_cv(t, k, 'Trials', K, 'Measure', 'lv'); a = toc;
  tic;
  llv = NaN(K, 1);
  for i = 1:K
    x = diff(C{i});
    if numel(x) >= 2
      llv(i) = 3 * mean(((x(1:end - 1) - x(2:end)) ./ (x(1:end - 1) + x(2:end))) .^ 2);
    end
  end
  loop = toc;
  if max(abs(lv - llv)) > 1e-12 || ~isequal(isnan(lv), isnan(llv))
    error('tickgen_cv ''lv'' and the loop disagree.');
  end
  row(end + 1, :) = {'tickgen_cv, ''lv''', a, 'the LV sum of diff', loop};

  % Fano factor and rate in 50 ms windows: the loop bins each trial.
  tic; f = tickgen_fano(t, k, edges, 'Trials', K); a = toc;
  tic; [rate, ~, se] = tickgen_rate(t, k, edges, 'Trials', K); b = toc;
  tic;
  counts = zeros(K, numel(edges) - 1);
  for i = 1:K
    if ~isempty(C{i})
      h = histc(C{i}, edges);
      counts(i, :) = [h(1:end - 2), h(end - 1) + h(end)];
    end
  end
  lf = var(counts) ./ mean(counts);
  loop = toc;
  tic;
  counts = zeros(K, numel(edges) - 1);
  for i = 1:K
    if ~isempty(C{i})
      h = histc(C{i}, edges);
      counts(i, :) = [h(1:end - 2), h(end - 1) + h(end)];
    end
  end
  lr = mean(counts) / width;
  lse = std(counts / width) / sqrt(K);
  loop2 = toc;
  if max(abs(f - lf)) > 1e-9 || max(abs(rate - lr)) > 1e-9 || max(abs(se - lse)) > 1e-9
    error('tickgen_fano or tickgen_rate and the loop disagree.');
  end
  row(end + 1, :) = {'tickgen_fano, 40 windows', a, 'histc per trial, var / mean', loop};
  row(end + 1, :) = {'tickgen_rate, 40 bins, SE', b, 'histc per trial, mean and std', loop2};

  % Rate smoothed by a gaussian: 400 bins of 5 ms, sigma 100 ms.
  tic; [srate, centres, sse] = tickgen_rate(t, k, fine, T, 'Trials', K, ...
                                            'Kernel', 'gaussian', 'KernelWidth', sigma); a = toc;
  tic;
  fedges = [0, cumsum(fine * ones(1, round(T / fine)))];
  fedges(end) = T;
  u = (-round(5 * sigma / fine):round(5 * sigma / fine)) * fine;
  g = exp(-u .^ 2 / (2 * sigma ^ 2));
  norm = conv(fine * ones(1, numel(centres)), g, 'same');
  smooth = zeros(K, numel(centres));
  for i = 1:K
    h = histc(C{i}, fedges);
    if isempty(h)
      h = zeros(1, numel(fedges));
    end
    h = [h(1:end - 2), h(end - 1) + h(end)];
    smooth(i, :) = conv(h, g, 'same') ./ norm;
  end
  lsr = mean(smooth);
  lsse = std(smooth) / sqrt(K);
  loop = toc;
  if max(abs(srate - lsr)) > 1e-9 || max(abs(sse - lsse)) > 1e-6
    error('The smoothed tickgen_rate and the loop disagree.');
  end
  row(end + 1, :) = {'tickgen_rate, gaussian, 400 bins', a, 'histc and conv per trial', loop};

  % Auto-correlograms of all trials, summed, and cross-correlograms of
  % 5000 pairs of trials: each loop takes all lags of a trial (or pair) at
  % once with BSXFUN, and bins them with HISTC, as one would write it, or
  % with FLOOR and ACCUMARRAY, as tickgen_xcorr bins them.
  lagedges = ((-M:M + 1) - 0.5) * lagw;
  tic; ac = tickgen_xcorr(t, k, maxlag, lagw, 'Trials', K); a = toc;
  tic;
  lac = zeros(1, 2 * M + 2);
  for i = 1:K
    x = C{i};
    dl = bsxfun(@minus, x, x.');
    dl(1:numel(x) + 1:end) = NaN;
    lac = lac + histc(dl(:).', lagedges);
  end
  loop = toc;
  tic;
  fac = zeros(1, 2 * M + 1);
  for i = 1:K
    x = C{i};
    dl = bsxfun(@minus, x, x.');
    dl(1:numel(x) + 1:end) = NaN;
    m = floor(dl(:) / lagw + 0.5);
    m = m(abs(m) <= M);
    fac = fac + accumarray(m + M + 1, 1, [2 * M + 1, 1]).';
  end
  loop2 = toc;
  if ~isequal(ac, fac) || ~isequal(ac, lac(1:end - 1))
    error('tickgen_xcorr and the loops disagree.');
  end
  row(end + 1, :) = {'tickgen_xcorr, 10^4 auto', a, 'bsxfun and histc per trial', loop};
  row(end + 1, :) = {'tickgen_xcorr, 10^4 auto', a, 'bsxfun, floor and accumarray per trial', loop2};
  tic; xc = tickgen_xcorr(t, k, 1:2:K, 2:2:K, maxlag, lagw, 'Trials', K); a = toc;
  tic;
  lxc = zeros(1, 2 * M + 2);
  for i = 1:2:K
    dl = bsxfun(@minus, C{i + 1}, C{i}.');
    lxc = lxc + histc(dl(:).', lagedges);
  end
  loop = toc;
  tic;
  fxc = zeros(1, 2 * M + 1);
  for i = 1:2:K
    dl = bsxfun(@minus, C{i + 1}, C{i}.');
    m = floor(dl(:) / lagw + 0.5);
    m = m(abs(m) <= M);
    fxc = fxc + accumarray(m + M + 1, 1, [2 * M + 1, 1]).';
  end
  loop2 = toc;
  if ~isequal(xc, fxc) || ~isequal(xc, lxc(1:end - 1))
    error('tickgen_xcorr and the loops disagree on the pairs.');
  end
  row(end + 1, :) = {'tickgen_xcorr, 5000 pairs', a, 'bsxfun and histc per pair', loop};
  row(end + 1, :) = {'tickgen_xcorr, 5000 pairs', a, 'bsxfun, floor and accumarray per pair', loop2};
  % The same pairs within +-20 ms: the loop still takes every lag.
  short = 10;
  shortedges = ((-short:short + 1) - 0.5) * lagw;
  tic; sxc = tickgen_xcorr(t, k, 1:2:K, 2:2:K, short * lagw, lagw, 'Trials', K); a = toc;
  tic;
  lsxc = zeros(1, 2 * short + 2);
  for i = 1:2:K
    dl = bsxfun(@minus, C{i + 1}, C{i}.');
    lsxc = lsxc + histc(dl(:).', shortedges);
  end
  loop = toc;
  if ~isequal(sxc, lsxc(1:end - 1))
    error('tickgen_xcorr and the loop disagree on the pairs within 20 ms.');
  end
  row(end + 1, :) = {'tickgen_xcorr, 5000 pairs, +-20 ms', a, 'bsxfun and histc per pair', loop};

  names = row(:, [1 3]);
  times(r, 1:2 * size(row, 1)) = reshape(cell2mat(row(:, [2 4])).', 1, []);
end
rand('state', saved);

fprintf('### Measures: %d trials of 2 s at 30 per s, %d events\n\n', K, events);
fprintf('| function | time (s) | per-trial loop | loop (s) | loop / function |\n');
fprintf('|---|---:|---|---:|---:|\n');
for i = 1:size(names, 1)
  mine = times(:, 2 * i - 1);
  theirs = times(:, 2 * i);
  fprintf('| %s | %.4f | %s | %.3f | %.1f |\n', names{i, 1}, median(mine), names{i, 2}, ...
          median(theirs), median(theirs ./ mine));
end

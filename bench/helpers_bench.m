% The toolbox helpers tickgen_bin and tickgen_raster against the loops a
% user would otherwise write, in one Octave process.
%
%   cd build/octave
%   octave-cli --no-history --no-init-file --quiet ../../bench/helpers_bench.m
%
% Run from the folder of the build's module, so that its tickgen.mex comes
% before any other tickgen on the path; the toolbox folder is found from
% this file's place.  Times are medians over repetitions, the variants of
% each repetition interleaved so that they see the same state of the
% machine; ratios are medians of the per-repetition ratios.  Prints the
% tables as Markdown.  The figure is invisible: no display is needed.

root = fileparts(fileparts(mfilename('fullpath')));
addpath(fullfile(root, 'toolbox'));
if exist('tickgen') ~= 3
  error('Run from the folder that holds the build''s tickgen.mex (build/octave).');
end
reps = 5;
saved = rand('state');
rand('state', 14);

%% Binning: 10^4 'transform' trains of 2 s into 1 ms bins.
K = 1e4;
dt = 1e-3;
N = 2000;
rate = 30 + 25 * sin(2 * pi * 1.5 * (0:N - 1) * dt);   % mean 30 per s
trains = cell(1, K);
tic;
for k = 1:K
  trains{k} = tickgen(rate, dt, 'transform');
end
t_generate = toc;
events = sum(cellfun('prodofsize', trains));
edges = cumsum([0, dt * ones(1, N)]);   % the edges tickgen_bin builds for (dt, N*dt)
edges(end) = N * dt;

names = {'tickgen_bin, full', 'tickgen_bin, sparse', 'zeros(K, N) alone', 'per-trial histc loop'};
times = zeros(reps, numel(names));
for r = 1:reps
  tic;
  full_counts = tickgen_bin(trains, dt, N * dt);
  times(r, 1) = toc;

  tic;
  sparse_counts = tickgen_bin(trains, dt, N * dt, 'Sparse', true);
  times(r, 2) = toc;

  tic;
  blank = zeros(K, N);
  times(r, 3) = toc;
  clear blank;

  tic;
  loop_counts = zeros(K, N);
  for k = 1:K
    if ~isempty(trains{k})
      h = histc(trains{k}, edges);
      loop_counts(k, :) = h(1:N);
      loop_counts(k, N) = loop_counts(k, N) + h(N + 1);   % an event at T
    end
  end
  times(r, 4) = toc;
  if ~isequal(full_counts, loop_counts) || ~isequal(sparse_counts, sparse(loop_counts))
    error('tickgen_bin and the loop disagree.');
  end
  clear full_counts sparse_counts loop_counts;
end

fprintf('### tickgen_bin: %d trains of 2 s, %d events, into %d bins of 1 ms\n\n', K, events, N);
fprintf('Generating the trains: %.2f s.\n\n', t_generate);
fprintf('| variant | time (s) | loop / variant |\n|---|---:|---:|\n');
for i = 1:numel(names)
  fprintf('| %s | %.3f | %.1f |\n', names{i}, median(times(:, i)), median(times(:, 4) ./ times(:, i)));
end
fprintf('\n');

%% Raster: 10^4 trials of about 100 events, one line against a plot per trial.
clear trains;
warning('off', 'Octave:gnuplot-graphics');   % its notice about the toolkit
fig = figure('visible', 'off');
K = 1e4;
trains = cell(1, K);
for k = 1:K
  trains{k} = tickgen(50, 2);
end
events = sum(cellfun('prodofsize', trains));

t_raster = zeros(reps, 1);
t_raster_small = zeros(reps, 1);
for r = 1:reps
  clf(fig);
  tic;
  h = tickgen_raster(trains);
  t_raster(r) = toc;
  clf(fig);
  tic;
  h = tickgen_raster(trains(1:1000));
  t_raster_small(r) = toc;
end

% The naive raster, one PLOT per trial (its ticks NaN-separated, so one
% line object per trial), once at each of a few sizes: it takes minutes at
% 10^4 trials.
sizes = [250 500 1000];
t_naive = zeros(size(sizes));
for i = 1:numel(sizes)
  clf(fig);
  ax = axes('Parent', fig);
  hold(ax, 'on');
  tic;
  for k = 1:sizes(i)
    t = trains{k};
    n = numel(t);
    x = [t; t; nan(1, n)];
    y = [(k - 0.4) * ones(1, n); (k + 0.4) * ones(1, n); nan(1, n)];
    plot(ax, x(:), y(:), 'k-');
  end
  t_naive(i) = toc;
end
close(fig);

fprintf('### tickgen_raster: %d trials, %d events (invisible figure, gnuplot toolkit, no rendering)\n\n', K, events);
fprintf('| variant | trials | time (s) |\n|---|---:|---:|\n');
fprintf('| tickgen_raster | %d | %.3f |\n', K, median(t_raster));
fprintf('| tickgen_raster | 1000 | %.3f |\n', median(t_raster_small));
for i = 1:numel(sizes)
  fprintf('| one plot per trial | %d | %.2f |\n', sizes(i), t_naive(i));
end
fprintf('\nAt 1000 trials one plot per trial takes %.0f times as long as tickgen_raster.\n', ...
  t_naive(end) / median(t_raster_small));
fprintf('At 10^4 trials it would take at least %.0f s (1000 trials times 10), %.0f times tickgen_raster.\n', ...
  10 * t_naive(end), 10 * t_naive(end) / median(t_raster));
rand('state', saved);

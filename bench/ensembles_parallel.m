1; % Seeded ensembles split over local workers with parcellfun, against one serial call.
%
%   octave --no-gui --norc -q bench/ensembles_parallel.m [folder ...] [quick]
%
% Each folder is put on the path (the one holding tickgen.mex and
% tickgen_trials.mex; Octave's parallel package must be installed).  Writes
% markdown tables to standard output:
%   start-up      parcellfun of a trivial function, one element per worker:
%                 what a call pays before any work (it starts its workers
%                 anew each time);
%   ensembles     10^5 trials of rate 20 over 1 s, and 10^4 trials of a
%                 2000-bin "transform" rate: the serial seeded call, then
%                 parcellfun over 1, 2, 4 and 8 workers, each worker with two
%                 chunks of consecutive seeds, returning the trains as cells,
%                 in the flat form [t, k] (also turned back into the cells
%                 of the serial call), or as counts in 20 ms bins
%                 (tickgen_bin when it is on the path, otherwise the same
%                 counts from accumarray);
%   chunks        the first ensemble in the flat form on 4 workers, from 4
%                 to 256 chunks;
%   transfer      results of the first ensemble's shapes made at no cost by
%                 the workers: what handing them back costs;
%   break-even    the first ensemble's rate with 10^2 to 10^5 trials, serial
%                 against 4 workers: where splitting starts to pay.
% Every time is the median of a few repetitions, each variant in turn within
% a repetition so that all see the same state of a shared machine.  Each
% parallel result is checked against the serial one.  quick: ensembles ten
% times smaller, fewer repetitions.

function s = median_time(f, reps)
  % Median wall-clock seconds of x = f() over reps calls, after one untimed
  % call.  The output is kept: parcellfun called for no output does not
  % collect the results.
  x = f();
  t = zeros(1, reps);
  for r = 1:reps
    tic;
    x = f();
    t(r) = toc;
  end
  s = median(t);
end

function [S, R, first] = split(seeds, rate, nchunks)
  % nchunks chunks of consecutive seeds with their rate columns (a matrix
  % rate has one column per trial), and each chunk's first trial minus one.
  K = numel(seeds);
  edges = round(linspace(0, K, nchunks + 1));
  S = cell(1, nchunks);
  R = cell(1, nchunks);
  first = edges(1:end - 1);
  for c = 1:nchunks
    trials = edges(c) + 1:edges(c + 1);
    S{c} = seeds(trials);
    if isvector(rate)
      R{c} = rate;
    else
      R{c} = rate(:, trials);
    end
  end
end

function f = binner(dt, T)
  % A function of a cell array of trains: events per trial and bin of width
  % dt on (0, T].  tickgen_bin, or for want of it the same counts from
  % accumarray.  Anonymous, since workers see no function defined in this
  % script.
  if exist('tickgen_bin', 'file')
    f = @(C) tickgen_bin(C, dt, T);
    return
  end
  nb = round(T / dt);
  f = @(C) accumarray([repelem((1:numel(C))', cellfun(@numel, C)), ...
                       min(max(ceil([C{:}]' / dt), 1), nb)], 1, [numel(C), nb]);
end

function C = cells_from_flat(t, k, K)
  % The cell array of the flat form [t, k]: each trial a row, 0-by-0 when
  % it has no event, as tickgen returns it.
  n = accumarray(k, 1, [K, 1]);
  C = mat2cell(t.', 1, n).';
  C(n == 0) = {[]};
end

function out = in_parallel(form, W, seeds, rate, args, nchunks, bin, T)
  % The ensemble from W workers in nchunks chunks, joined in trial order.
  [S, R, first] = split(seeds, rate, nchunks);
  switch form
    case 'cells'
      P = parcellfun(W, @(s, r) tickgen_trials(numel(s), r, args{:}, 'Seeds', s), S, R, ...
                     'UniformOutput', false);
      out = vertcat(P{:});
    case 'flat'
      [P, Q] = parcellfun(W, @(s, r) tickgen_trials(numel(s), r, args{:}, 'Seeds', s), S, R, ...
                          'UniformOutput', false);
      for c = 1:nchunks
        Q{c} = Q{c} + first(c);
      end
      out = {vertcat(P{:}), vertcat(Q{:})};
    case 'flat, cells rebuilt'
      flat = in_parallel('flat', W, seeds, rate, args, nchunks, bin, T);
      out = cells_from_flat(flat{1}, flat{2}, numel(seeds));
    case 'counts'
      count = binner(bin, T);
      P = parcellfun(W, @(s, r) count(tickgen_trials(numel(s), r, args{:}, 'Seeds', s)), S, R, ...
                     'UniformOutput', false);
      out = vertcat(P{:});
  end
end

function out = serially(form, seeds, rate, args, bin, T)
  K = numel(seeds);
  switch form
    case {'cells', 'flat, cells rebuilt'}
      out = tickgen_trials(K, rate, args{:}, 'Seeds', seeds);
    case 'flat'
      [t, k] = tickgen_trials(K, rate, args{:}, 'Seeds', seeds);
      out = {t, k};
    case 'counts'
      count = binner(bin, T);
      out = count(tickgen_trials(K, rate, args{:}, 'Seeds', seeds));
  end
end

function mb = megabytes(x)
  w = whos('x');
  mb = w.bytes / 1e6;
end

% ---- set-up -----------------------------------------------------------------
args = argv();
quick = any(strcmp(args, 'quick'));
for i = 1:numel(args)
  if ~strcmp(args{i}, 'quick')
    addpath(args{i});
  end
end
pkg('load', 'parallel');
reps = 5;
scale = 1;
if quick
  reps = 3;
  scale = 0.1;
end
load_avg = strtrim(fileread('/proc/loadavg'));
fprintf('## Machine\n\n- %d cores; load average at the start: %s\n', nproc(), load_avg);
fprintf('- tickgen_trials: %s\n', which('tickgen_trials'));
if exist('tickgen_bin', 'file')
  fprintf('- counts: tickgen_bin\n\n');
else
  fprintf('- counts: local binning (no tickgen_bin on the path)\n\n');
end
workers = [1, 2, 4, 8];
workers = workers(workers <= nproc());
bin = 0.02;

% ---- start-up ---------------------------------------------------------------
fprintf('## Start-up: parcellfun of a trivial function, one element per worker\n\n');
fprintf('| workers | ms per call |\n|---:|---:|\n');
for W = workers
  fprintf('| %d | %.0f |\n', W, 1e3 * median_time(@() parcellfun(W, @(x) x, num2cell(1:W)), reps));
end
fprintf('\n');

% ---- ensembles --------------------------------------------------------------
dt = 1e-3;
wave = 40 + 30 * sin(2 * pi * 3 * (1:2000) * dt);
ensembles = {
  % what                                    trials         rate   arguments           T
  'rate 20 over 1 s',                       round(1e5 * scale), 20,    {1},                1
  '2000-bin "transform" rate (mean 40)',    round(1e4 * scale), wave,  {dt, 'transform'},  2
};
forms = {'cells', 'flat', 'flat, cells rebuilt', 'counts'};
for e = 1:size(ensembles, 1)
  [what, K, rate, targs, T] = ensembles{e, :};
  seeds = 1:K;
  fprintf('## %d trials of %s\n\n', K, what);
  fprintf('| result | size (MB) | serial (s) |');
  fprintf(' %d workers (s) |', workers);
  fprintf(' best speed-up |\n|---|---:|---:|');
  fprintf('%s', repmat('---:|', 1, numel(workers)));
  fprintf('---:|\n');
  for f = 1:numel(forms)
    form = forms{f};
    reference = serially(form, seeds, rate, targs, bin, T);
    for W = workers
      ok = isequal(in_parallel(form, W, seeds, rate, targs, 2 * W, bin, T), reference);
      if ~ok
        error('%s, %s, %d workers: not the serial ensemble', what, form, W);
      end
    end
    secs = zeros(reps, 1 + numel(workers));
    for r = 1:reps
      tic;
      serially(form, seeds, rate, targs, bin, T);
      secs(r, 1) = toc;
      for w = 1:numel(workers)
        W = workers(w);
        tic;
        in_parallel(form, W, seeds, rate, targs, 2 * W, bin, T);
        secs(r, 1 + w) = toc;
      end
    end
    m = median(secs, 1);
    fprintf('| %s | %.1f | %.2f |', form, megabytes(reference), m(1));
    fprintf(' %.2f |', m(2:end));
    fprintf(' %.1f |\n', m(1) / min(m(2:end)));
  end
  fprintf('\n');
end

% ---- chunks -----------------------------------------------------------------
[what, K, rate, targs, T] = ensembles{1, :};
seeds = 1:K;
W = min(4, nproc());
fprintf('## Chunks: %d trials of %s on %d workers, flat form\n\n', K, what, W);
fprintf('| chunks | s |\n|---:|---:|\n');
for nchunks = [4, 16, 64, 256]
  fprintf('| %d | %.2f |\n', nchunks, median_time(@() in_parallel('flat', W, seeds, rate, targs, nchunks, bin, T), reps));
end
fprintf('\n');

% ---- result transfer --------------------------------------------------------
% Workers that make results of the first ensemble's shapes at no cost (20
% events per trial) and only hand them back: what the way back costs.
[what, K, rate, targs, T] = ensembles{1, :};
nchunks = 8;
n = num2cell(diff(round(linspace(0, K, nchunks + 1))));
shapes = {
  'cells',   @(n) num2cell(ones(n, 20), 2)
  'flat',    @(n) {ones(20 * n, 1), ones(20 * n, 1)}
  'counts',  @(n) zeros(n, round(T / bin))
};
fprintf('## Result transfer: results of %d trials of %s handed back in %d chunks\n\n', K, what, nchunks);
fprintf('| result | size (MB) |');
fprintf(' %d workers: ms, us per trial |', [1, W]);
fprintf('\n|---|---:|---:|---:|\n');
for f = 1:size(shapes, 1)
  make = shapes{f, 2};
  fprintf('| %s | %.1f |', shapes{f, 1}, megabytes(make(K)));
  for w = [1, W]
    s = median_time(@() parcellfun(w, make, n, 'UniformOutput', false), reps);
    fprintf(' %.0f, %.2f |', 1e3 * s, 1e6 * s / K);
  end
  fprintf('\n');
end
fprintf('\n');

% ---- break-even -------------------------------------------------------------
fprintf('## Break-even: trials of %s, serial against %d workers (8 chunks)\n\n', what, W);
fprintf('| trials | serial (ms) | %d workers, cells (ms) | %d workers, flat (ms) | speed-up, cells | speed-up, flat |\n', W, W);
fprintf('|---:|---:|---:|---:|---:|---:|\n');
for K = round([1e2, 1e3, 1e4, 1e5] * max(scale, 0.1))
  seeds = 1:K;
  secs = zeros(reps, 3);
  for r = 1:reps
    tic;
    serially('cells', seeds, rate, targs, bin, T);
    secs(r, 1) = toc;
    tic;
    in_parallel('cells', W, seeds, rate, targs, 8, bin, T);
    secs(r, 2) = toc;
    tic;
    in_parallel('flat', W, seeds, rate, targs, 8, bin, T);
    secs(r, 3) = toc;
  end
  m = 1e3 * median(secs, 1);
  fprintf('| %d | %.0f | %.0f | %.0f | %.2f | %.2f |\n', K, m, m(1) / m(2), m(1) / m(3));
end
fprintf('\n- load average at the end: %s\n', strtrim(fileread('/proc/loadavg')));

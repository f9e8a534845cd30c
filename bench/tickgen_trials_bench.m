1; % tickgen_trials against a loop of tickgen and against the host's own cost.
%
%   cd build/octave
%   octave-cli --no-history --no-init-file --quiet ../../bench/tickgen_trials_bench.m [quick]
%
% Run from the folder of the build's modules, so that its tickgen.mex and
% tickgen_trials.mex come first on the path; the seeds' guard
% tickgen_rng_guard.m lies beside them.  bench/cell_floor.cpp is
% compiled into a temporary folder with mkoctfile --mex.  In one Octave
% process, each repetition runs the variants of a case one after another,
% so that its ratios compare runs made under the same load; times are
% medians over the repetitions, ratios medians of the per-repetition
% ratios.  The peak memory of each form is then measured in Octave
% processes of their own (this script again, with 'peak' and a case).
% Prints every table as Markdown.  'quick' runs 10^5 instead of 10^6 short
% trials and fewer repetitions (a trial run, not the figures to quote).

function kb = high_water_kb()
  text = fileread('/proc/self/status');
  kb = sscanf(regexp(text, 'VmHWM:\s*\d+', 'match', 'once')(7:end), '%d');
end

function x = rand_in_chunks(n)
  % The host's own rand for n numbers, in requests of 10^7: the same cost
  % per number as one request (0.124 s per 10^7 here), without holding all
  % of them at once.
  chunk = 1e7;
  while n > 0
    x = rand(1, min(n, chunk));
    n = n - chunk;
  end
end

% The loops, with tickgen's arguments written out (a cs-list such as
% args{:} would add about 2 µs to each call): keeping each call's train,
% which gives the same trains, or dropping it, the least a loop costs.
function D = loop_kept(K, rate, T)
  D = cell(K, 1);
  for k = 1:K
    D{k} = tickgen(rate, T);
  end
end

function loop_dropped(K, rate, T)
  for k = 1:K
    x = tickgen(rate, T);
  end
end

function D = loop_kept_sampled(K, rate, dt, method)
  D = cell(K, 1);
  for k = 1:K
    D{k} = tickgen(rate, dt, method);
  end
end

function loop_dropped_sampled(K, rate, dt, method)
  for k = 1:K
    x = tickgen(rate, dt, method);
  end
end

function peak(what, K)
  % One case in a fresh process: the high-water mark after the call, with
  % its result kept, and the bytes of that result.
  rand('state', 1);
  x = tickgen_trials(2, 20, 1);  % loads the module: "idle" has everything but the work
  [t, k] = tickgen_trials(2, 20, 1);
  clear x t k;
  switch what
    case 'idle'
      bytes = 0;
      events = 0;
    case 'flat'
      [t, k] = tickgen_trials(K, 20, 1);
      events = numel(t);
      bytes = 16 * events;  % two columns of doubles
    case 'cell'
      C = tickgen_trials(K, 20, 1);
      events = sum(cellfun('prodofsize', C));
      bytes = 8 * events;   % the trains' numbers, as whos counts a cell
    case 'cell_floor'
      C = cell_floor(20 * ones(K, 1));  % the host's own cell of as many rows of 20
      events = 20 * K;
      bytes = 8 * events;
    otherwise
      error('unknown case %s', what);
  end
  fprintf('%s %d %d %d\n', what, events, bytes, high_water_kb());
end

args = argv();
if numel(args) >= 1 && strcmp(args{1}, 'peak')
  addpath(args{4});
  peak(args{2}, str2double(args{3}));
  return
end
quick = numel(args) >= 1 && strcmp(args{1}, 'quick');
if exist('tickgen_trials') ~= 3
  error('Run from the folder that holds the build''s tickgen_trials.mex (build/octave).');
end
here = fileparts(mfilename('fullpath'));
floorDir = tempname();
mkdir(floorDir);
mkoctfile('--mex', fullfile(here, 'cell_floor.cpp'), '-o', fullfile(floorDir, 'cell_floor'));
addpath(floorDir);

if quick
  Kshort = 1e5;
  reps = 2;
else
  Kshort = 1e6;
  reps = 3;
end
saved = rand('state');

%% 10^6 trials of 20 expected events: the loop, both forms, the host's cost.
rate = 20;
T = 1;
rand('state', 5);
C = tickgen_trials(Kshort, rate, T);
counts = cellfun('prodofsize', C);
if any(counts >= 100)
  error('a trial outgrew its first batch: count its growth in the numbers drawn');
end
drawn = 100 * Kshort;   % every trial draws its first batch of 100 and no more
names = {'loop of tickgen, trains kept in a cell', 'tickgen_trials, [t, k]', 'tickgen_trials, cell', ...
         'rand of the same numbers', 'cell_floor of the same shapes', 'loop of tickgen, trains dropped'};
secs = zeros(reps, numel(names));
for r = 1:reps
  rand('state', 5);
  tic; D = loop_kept(Kshort, rate, T); secs(r, 1) = toc;
  if r == 1 && ~isequal(C, D)
    error('the cells differ from the loop''s trains');
  end
  clear D;
  rand('state', 5);
  tic; [t, k] = tickgen_trials(Kshort, rate, T); secs(r, 2) = toc;
  clear t k;
  rand('state', 5);
  tic; E = tickgen_trials(Kshort, rate, T); secs(r, 3) = toc;
  clear E;
  tic; x = rand_in_chunks(drawn); secs(r, 4) = toc;
  clear x;
  tic; F = cell_floor(counts); secs(r, 5) = toc;
  clear F;
  rand('state', 5);
  tic; loop_dropped(Kshort, rate, T); secs(r, 6) = toc;
end
med = median(secs, 1);
ratio = @(a, b) median(secs(:, a) ./ secs(:, b));
cellOverHost = median(secs(:, 3) ./ (secs(:, 4) + secs(:, 5)));
fprintf('\n### %d trials of tickgen(20, 1): %d events, %d numbers drawn\n\n', Kshort, sum(counts), drawn);
fprintf('| variant | s | µs per trial |\n|---|---:|---:|\n');
for v = 1:numel(names)
  fprintf('| %s | %.3f | %.2f |\n', names{v}, med(v), 1e6 * med(v) / Kshort);
end
fprintf('| rand + cell_floor | %.3f | %.2f |\n', med(4) + med(5), 1e6 * (med(4) + med(5)) / Kshort);
fprintf('\n| ratio | trains kept | trains dropped | target |\n|---|---:|---:|---|\n');
fprintf('| loop / [t, k] | %.2f | %.2f | at least 5 |\n', ratio(1, 2), ratio(6, 2));
fprintf('| loop / cell | %.2f | %.2f | at least 3 |\n', ratio(1, 3), ratio(6, 3));
fprintf('| cell / (rand + cell_floor) | %.2f | | at most 1.3 |\n', cellOverHost);
fprintf('| [t, k] / rand | %.2f | | |\n', ratio(2, 4));
clear C;

%% 10^4 trials of a 2000-bin "transform" rate.
K = 1e4;
dt = 1e-3;
wave = 30 + 25 * sin(2 * pi * 1.5 * (0:1999) * dt);
secs = zeros(2 * reps + 1, 4);
for r = 1:size(secs, 1)
  rand('state', 6);
  tic; D = loop_kept_sampled(K, wave, dt, 'transform'); secs(r, 1) = toc;
  rand('state', 6);
  tic; [t, k] = tickgen_trials(K, wave, dt, 'transform'); secs(r, 2) = toc;
  rand('state', 6);
  tic; C = tickgen_trials(K, wave, dt, 'transform'); secs(r, 3) = toc;
  if r == 1 && ~isequal(C, D)
    error('the transform cells differ from the loop''s trains');
  end
  rand('state', 6);
  tic; loop_dropped_sampled(K, wave, dt, 'transform'); secs(r, 4) = toc;
end
med = median(secs, 1);
ratio = @(a, b) median(secs(:, a) ./ secs(:, b));
fprintf('\n### %d trials of tickgen(rate, 1e-3, ''transform''), 2000 bins: %d events\n\n', K, numel(t));
fprintf('| variant | s | µs per trial | kept loop / variant | dropped loop / variant |\n|---|---:|---:|---:|---:|\n');
fprintf('| loop of tickgen, trains kept in a cell | %.3f | %.2f | 1.00 | %.2f |\n', med(1), 1e6 * med(1) / K, ratio(4, 1));
fprintf('| loop of tickgen, trains dropped | %.3f | %.2f | %.2f | 1.00 |\n', med(4), 1e6 * med(4) / K, ratio(1, 4));
fprintf('| tickgen_trials, [t, k] | %.3f | %.2f | %.2f | %.2f |\n', med(2), 1e6 * med(2) / K, ratio(1, 2), ratio(4, 2));
fprintf('| tickgen_trials, cell | %.3f | %.2f | %.2f | %.2f |\n', med(3), 1e6 * med(3) / K, ratio(1, 3), ratio(4, 3));
clear C D t k;

%% With seeds: each trial pays the host's rng(s).
K = 1e4;
s = 1:K;
secs = zeros(reps, 3);
for r = 1:reps
  tic; D = cell(K, 1); for i = 1:K, rng(s(i)); D{i} = tickgen(20, 1); end; secs(r, 1) = toc;
  tic; C = tickgen_trials(K, 20, 1, 'Seeds', s); secs(r, 2) = toc;
  tic; for i = 1:K, rng(s(i)); end; secs(r, 3) = toc;
  if r == 1 && ~isequal(C, D)
    error('the seeded cells differ from the seeded loop''s trains');
  end
end
med = median(secs, 1);
fprintf('\n### %d seeded trials of tickgen(20, 1)\n\n', K);
fprintf('| variant | s | µs per trial |\n|---|---:|---:|\n');
fprintf('| loop of rng(s(k)); tickgen(20, 1) | %.3f | %.2f |\n', med(1), 1e6 * med(1) / K);
fprintf('| tickgen_trials(K, 20, 1, ''Seeds'', s) | %.3f | %.2f |\n', med(2), 1e6 * med(2) / K);
fprintf('| rng(s(k)) alone | %.3f | %.2f |\n', med(3), 1e6 * med(3) / K);
clear C D;
rand('state', saved);

%% Peak memory, each case in an Octave process of its own.
octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
rows = {};
for what = {'idle', 'flat', 'cell', 'cell_floor'}
  cmd = sprintf('"%s" --no-history --no-init-file --quiet "%s.m" peak %s %d "%s"', octave, mfilename('fullpath'), ...
                what{1}, Kshort, floorDir);
  [status, out] = system(cmd);
  if status ~= 0
    error('peak %s failed: %s', what{1}, out);
  end
  rows{end + 1} = sscanf(strtrim(regexp(out, ['(^|\n)' what{1} ' [0-9 ]+'], 'match', 'once')), [what{1} ' %d %d %d']).';
end
idle = rows{1}(3);
fprintf('\n### Peak memory of %d trials of tickgen(20, 1), above the idle process (%.0f MB)\n\n', Kshort, ...
        idle * 1024 / 1e6);
fprintf('| form | events | result (MB) | peak above idle (MB) | peak / result |\n|---|---:|---:|---:|---:|\n');
labels = {'', '[t, k]', 'cell', 'cell_floor, rows of 20 (the host''s own)'};
for i = 2:4
  above = (rows{i}(3) - idle) * 1024 / 1e6;
  result = rows{i}(2) / 1e6;
  fprintf('| %s | %d | %.1f | %.1f | %.2f |\n', labels{i}, rows{i}(1), result, above, above / result);
end
rmpath(floorDir);
confirm_recursive_rmdir(false);
rmdir(floorDir, 's');

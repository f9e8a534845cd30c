1; % tickgen against the host's floor and vectorized Octave code, in one process.
%
%   octave --no-gui --norc -q bench/tickgen_bench.m <module dir> <output dir> [quick]
%
% <module dir> holds tickgen.mex, module_floor.mex and module_poll.mex.  For each method and
% size it times four variants, interleaved in each repetition so that they
% see the same state of the machine:
%   tickgen       the module;
%   floor         what any correct implementation pays in this host: the
%                 host's rand for every number plus one logarithm per
%                 exponential, -log(rand(1, n)), or rand(1, N) alone for
%                 "approx";
%   module floor  the least a module pays for the same numbers: one batch
%                 from rand through mexCallMATLAB, one store, one result
%                 (module_floor.cpp);
%   vectorized    the best plain Octave code for the same process.
% Ratios are medians over repetitions of the per-repetition ratio.  Writes
% <output dir>/octave.csv (plotted by bench/plot.gp), <output dir>/octave.md
% (the table) and <output dir>/interface.md (the host's interface costs at
% the largest size, and the cost of one poll for Ctrl-C).

function t = vec_constant(r, T)
  % Exponential gaps summed at once: enough numbers to pass T all but
  % always (mean + 6 standard deviations), extended in the rare other case.
  n = r * T;
  m = ceil(n + 6 * sqrt(n) + 10);
  t = cumsum(-log(rand(1, m))) / r;
  while t(end) < T
    t = [t, t(end) + cumsum(-log(rand(1, m))) / r];
  end
  t = t(1:find(t >= T, 1) - 1);
end

function t = vec_approx(rate, dt)
  t = (find(rate * dt > rand(size(rate))) - 1) * dt;
end

function t = vec_rescaled(rate, dt, clip)
  % Time rescaling: the integral of the rate at the bin ends, cumulative
  % exponential thresholds, and linear interpolation to map each threshold
  % back to a time.  The benchmark's rates are positive, so the integral is
  % strictly increasing, as interp1 needs; "integ&fire" takes the running
  % maximum, where a threshold is first reached.
  if clip
    L = [0, cumsum(max(rate, 0))] * dt;
  else
    L = [0, cummax(cumsum(rate))] * dt;
  end
  n = L(end);
  m = ceil(n + 6 * sqrt(n) + 10);
  s = cumsum(-log(rand(1, m)));
  while s(end) < n
    s = [s, s(end) + cumsum(-log(rand(1, m)))];
  end
  s = s(1:find(s > n, 1) - 1);
  t = interp1(L, (0:numel(rate)) * dt, s);
end

function x = floor_exp(n)
  x = -log(rand(1, n));
end

function secs = time_loop(f, calls)
  % Seconds per call of f over `calls` calls.
  tic;
  for k = 1:calls
    x = f();
  end
  secs = toc / calls;
end

function row = measure(name, events, calls, fs, reps)
  % fs: tickgen, floor, module floor, vectorized.
  for v = 1:numel(fs)  % one untimed call of each, so that nothing is timed cold
    x = fs{v}();
  end
  clear x;
  secs = zeros(reps, numel(fs));
  for k = 1:reps
    for v = 1:numel(fs)
      secs(k, v) = time_loop(fs{v}, calls);
    end
  end
  row.method = name;
  row.events = events;
  row.calls = calls;
  row.secs = median(secs, 1);
  row.tick_over_floor = median(secs(:, 1) ./ secs(:, 2));
  row.tick_over_module = median(secs(:, 1) ./ secs(:, 3));
  row.module_over_floor = median(secs(:, 3) ./ secs(:, 2));
  row.vec_over_tick = median(secs(:, 4) ./ secs(:, 1));
  row.vec_over_module = median(secs(:, 4) ./ secs(:, 3));
  printf("%-11s %9d %6d calls  ns/event: tickgen %7.1f floor %7.1f module floor %7.1f vectorized %8.1f  tickgen/floor %5.2f  vectorized/tickgen %6.2f\n",
         name, events, calls, 1e9 * row.secs / events, row.tick_over_floor, row.vec_over_tick);
  fflush(stdout);
end

args = argv();
if numel(args) < 2
  error("usage: tickgen_bench.m <module dir> <output dir> [quick]");
end
moduleDir = args{1};
outDir = args{2};
quick = numel(args) >= 3 && strcmp(args{3}, "quick");
addpath(moduleDir);
if ! exist(outDir, "dir")
  mkdir(outDir);
end
rand("state", 1);

if quick
  sizes = [10, 1e3, 1e5];
  reps = 3;
else
  sizes = 10 .^ (1:7);
  reps = 7;
end
callsFor = @(n) max(1, min(2000, round(2e6 / n)));  % tiny calls are timed in bulk
perBin = 10;  % events per bin for the rescaling methods

rows = {};
for n = sizes
  % constant rate: n expected events on (0, T)
  r = 1000;
  T = n / r;
  rows{end + 1} = measure("constant", n, callsFor(n), {@() tickgen(r, T), @() floor_exp(n), ...
                          @() module_floor(n, n, 1), @() vec_constant(r, T)}, reps);
end
for n = sizes
  % "approx": n bins with rate * dt from 0 to 0.5, a quarter of them events
  dt = 1e-3;
  rate = 250 * (1 + sin((1:n) * 2 * pi / n));  % one whole period: mean rate * dt is 0.25
  kept = max(1, round(n / 4));
  rows{end + 1} = measure("approx", n, callsFor(n), {@() tickgen(rate, dt, "approx"), @() rand(1, n), ...
                          @() module_floor(n, kept, 0), @() vec_approx(rate, dt)}, reps);
end
for name = {"transform", "integ&fire"}
  for n = sizes
    % n expected events in n / perBin bins
    N = max(2, round(n / perBin));
    n = N * perBin;
    dt = 1e-3;
    rate = (perBin / dt) * (1 + 0.5 * sin((1:N) * 2 * pi / N));  % one whole period
    clip = strcmp(name{1}, "transform");
    rows{end + 1} = measure(name{1}, n, callsFor(n), {@() tickgen(rate, dt, name{1}), @() floor_exp(n), ...
                            @() module_floor(n, n, 1), @() vec_rescaled(rate, dt, clip)}, reps);
  end
end
% many small calls: 10^4 calls of 20 expected events each
rows{end + 1} = measure("small calls", 20, 1e4, {@() tickgen(1000, 0.02), @() floor_exp(20), ...
                        @() module_floor(20, 20, 1), @() vec_constant(1000, 0.02)}, reps);

% ---- the host's interface at the largest size --------------------------------
% What a module pays beyond the host's own arrays: the batch through
% mexCallMATLAB (module_floor(n, 1, 0) keeps one number), then a store of n
% numbers handed over as the result (module_floor(n, n, 0)).
n = sizes(end);
parts = {"rand(1, n)", @() rand(1, n); "batch through mexCallMATLAB", @() module_floor(n, 1, 0);
         "batch, store and result", @() module_floor(n, n, 0); "-log(rand(1, n))", @() floor_exp(n);
         "batch, -log into store, result", @() module_floor(n, n, 1)};
secs = zeros(reps, size(parts, 1));
for k = 1:reps
  for v = 1:size(parts, 1)
    secs(k, v) = time_loop(parts{v, 2}, 1);
  end
end
fid = fopen(fullfile(outDir, "interface.md"), "w");
fprintf(fid, "| at n = %d | ms | ns per number |\n|---|---:|---:|\n", n);
for v = 1:size(parts, 1)
  fprintf(fid, "| %s | %.1f | %.1f |\n", parts{v, 1}, 1e3 * median(secs(:, v)), 1e9 * median(secs(:, v)) / n);
end
% The poll that lets the host act on Ctrl-C: module_poll(m) makes m calls
% of mexEvalString(""), set against module_poll(0).
m = 1e5;
polls = zeros(reps, 1);
for k = 1:reps
  polls(k) = time_loop(@() module_poll(m), 1) - time_loop(@() module_poll(0), 1);
end
fprintf(fid, "\n| poll of the host | us per poll |\n|---|---:|\n");
fprintf(fid, "| mexEvalString(\"\"), %d in a row | %.2f |\n", m, 1e6 * median(polls) / m);
fclose(fid);
type(fullfile(outDir, "interface.md"));

% ---- results ---------------------------------------------------------------
fid = fopen(fullfile(outDir, "octave.csv"), "w");
fprintf(fid, "method,events,calls,tickgen_s,floor_s,module_floor_s,vectorized_s,tickgen_over_floor,tickgen_over_module_floor,module_floor_over_floor,vectorized_over_tickgen,vectorized_over_module_floor\n");
for k = 1:numel(rows)
  w = rows{k};
  fprintf(fid, "%s,%d,%d,%.6g,%.6g,%.6g,%.6g,%.4f,%.4f,%.4f,%.4f,%.4f\n", w.method, w.events, w.calls, w.secs, ...
          w.tick_over_floor, w.tick_over_module, w.module_over_floor, w.vec_over_tick, w.vec_over_module);
end
fclose(fid);

fid = fopen(fullfile(outDir, "octave.md"), "w");
fprintf(fid, "| method | events | calls | tickgen ns/event | floor ns/event | module floor ns/event | vectorized ns/event | tickgen / floor | module floor / floor | tickgen / module floor | vectorized / tickgen | vectorized / module floor |\n");
fprintf(fid, "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
for k = 1:numel(rows)
  w = rows{k};
  fprintf(fid, "| %s | %d | %d | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", w.method, w.events, w.calls, ...
          1e9 * w.secs / w.events, w.tick_over_floor, w.module_over_floor, w.tick_over_module, w.vec_over_tick, w.vec_over_module);
end
fclose(fid);

printf("wrote %s\n", outDir);

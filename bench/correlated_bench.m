1; % tickgen_correlated against its floor and against vectorized Octave code.
%
%   cd build/octave
%   octave-cli --no-history --no-init-file --quiet ../../bench/correlated_bench.m [quick]
%
% Run from the folder of the build's modules, so that its
% tickgen_correlated.mex comes first on the path.  bench/correlated_floor.cpp
% is compiled into a temporary folder with mkoctfile --mex.  Each
% repetition runs the variants of a case one after another, so that its
% ratios compare runs made under the same load; times are medians over the
% repetitions, ratios medians of the per-repetition ratios.  N = 100 trains
% of 10^5 events each ('quick': 10^4, fewer repetitions).  Prints Markdown.

function C = vectorized_mip(N, rate, T, c)
  % What a skilled user writes: the mother train, one column of coins per
  % train, and each train its mother events where the coin came up.
  m = tickgen(rate / c, T);
  M = rand(numel(m), N) < c;
  C = cell(N, 1);
  for i = 1:N
    C{i} = m(M(:, i));
  end
end

function C = vectorized_mip_jitter(N, rate, T, c, s)
  m = tickgen(rate / c, T);
  M = rand(numel(m), N) < c;
  C = cell(N, 1);
  for i = 1:N
    x = m(M(:, i));
    x = x + s * (2 * rand(size(x)) - 1);
    C{i} = sort(x(x > 0 & x < T));
  end
end

function t = seconds_of(f)
  tic;
  f();
  t = toc;
end

args = argv();
quick = any(strcmp(args, 'quick'));
reps = 7;
if any(strcmp(args, "three")), reps = 3; end
per_train = 1e5;
if quick
  reps = 3;
  per_train = 1e4;
end

here = pwd();
scratch = tempname();
mkdir(scratch);
source = fullfile(fileparts(mfilename('fullpath')), 'correlated_floor.cpp');
[status, out] = system(sprintf('cd "%s" && mkoctfile --mex "%s" -o correlated_floor.mex', scratch, source));
if status ~= 0
  error('correlated_bench: could not build the floor: %s', out);
end
addpath(scratch);

N = 100;
T = 100;
rate = per_train / T;
s = 1e-3;
a = [0.5 0.25 0.125 0.0625 0.0625 zeros(1, N - 5)];
printf('N = %d trains, rate %g on (0, %g): %g events per train; %d repetitions; medians in seconds\n\n', ...
       N, rate, T, per_train, reps);

printf('| case | module | floor | vectorized Octave | module / floor | vectorized / module |\n');
printf('|---|---:|---:|---:|---:|---:|\n');
for c = [0.5 0.25]
  for jitter = [0 s]
    tm = zeros(1, reps);
    tf = zeros(1, reps);
    tv = zeros(1, reps);
    for r = 1:reps
      rand('state', r);
      if jitter == 0
        tm(r) = seconds_of(@() tickgen_correlated(N, rate, T, 'Model', 'mip', 'Correlation', c));
        tv(r) = seconds_of(@() vectorized_mip(N, rate, T, c));
      else
        tm(r) = seconds_of(@() tickgen_correlated(N, rate, T, 'Model', 'mip', 'Correlation', c, 'Jitter', jitter));
        tv(r) = seconds_of(@() vectorized_mip_jitter(N, rate, T, c, jitter));
      end
      if jitter == 0
        tf(r) = seconds_of(@() correlated_floor(N, rate, T, c));
      else
        tf(r) = seconds_of(@() correlated_floor(N, rate, T, c, jitter));
      end
    end
    name = sprintf('mip c = %g', c);
    if jitter > 0
      name = sprintf('%s, jitter %g', name, jitter);
    end
    printf('| %s | %.3f | %.3f | %.3f | %.2f | %.1f |\n', name, median(tm), median(tf), median(tv), ...
           median(tm ./ tf), median(tv ./ tm));
  end
end

printf('\nThe other models, same trains (module alone):\n\n');
printf('| case | module (s) | events | ns per event |\n');
printf('|---|---:|---:|---:|\n');
calls = {{'sip c = 0.5', 'Model', 'sip', 'Correlation', 0.5}, ...
         {'sip c = 0.5, jitter 0.001', 'Model', 'sip', 'Correlation', 0.5, 'Jitter', s}, ...
         {'cpp a = 2^-j (j = 1..4)', 'Model', 'cpp', 'Amplitude', a}, ...
         {'cpp, jitter 0.001', 'Model', 'cpp', 'Amplitude', a, 'Jitter', s}};
for k = 1:numel(calls)
  t = zeros(1, reps);
  for r = 1:reps
    rand('state', r);
    tic;
    C = tickgen_correlated(N, rate, T, calls{k}{2:end});
    t(r) = toc;
  end
  events = sum(cellfun(@numel, C));
  printf('| %s | %.3f | %d | %.1f |\n', calls{k}{1}, median(t), events, median(t) / events * 1e9);
end

printf('\nThe host''s own rand for the numbers of mip c = 0.5 (%g): ', N * per_train / 0.5);
t = zeros(1, reps);
for r = 1:reps
  tic;
  x = rand(1, N * per_train / 0.5); %#ok<NASGU>
  t(r) = toc;
  clear x;
end
printf('%.3f s\n', median(t));

rmpath(scratch);
clear('correlated_floor');
confirm_recursive_rmdir(false, 'local');
rmdir(scratch, 's');
cd(here);

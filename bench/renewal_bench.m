1; % tickgen_renewal against the module floor and vectorized Octave code.
%
%   octave --no-gui --norc -q bench/renewal_bench.m <module dir> [quick]
%
% <module dir> holds tickgen_renewal.mex and module_floor.mex.  Prints three
% Markdown tables:
%   per law at 10^6 events per call: tickgen_renewal against module_floor
%     fetching the same count of numbers from rand in one batch and storing
%     the same count of events (-log of the first ones), the count measured
%     by a rand of its own in a first pass;
%   a sampled-rate gamma against the vectorized code a user would write:
%     the integral of the rate, gamma intervals from randg summed, and
%     interp1 back to real time;
%   a constant-rate gamma against randg's vectorized intervals.
% Each cell is the median over repetitions, the variants of a row
% interleaved in each repetition.

function [n, events] = numbers_drawn(f)
  % The numbers f() takes from rand, and the count of what it returns, counted by a rand of our own first on
  % the path that passes every call on to the built-in one.
  d = tempname();
  mkdir(d);
  fid = fopen(fullfile(d, 'rand.m'), 'w');
  fprintf(fid, ['function varargout = rand(varargin)\n' ...
                'global RENEWAL_BENCH_COUNT\n' ...
                '[varargout{1:max(nargout, 1)}] = builtin(''rand'', varargin{:});\n' ...
                'if nargin > 0 && isnumeric(varargin{1}), RENEWAL_BENCH_COUNT += numel(varargout{1}); end\n' ...
                'end\n']);
  fclose(fid);
  global RENEWAL_BENCH_COUNT
  RENEWAL_BENCH_COUNT = 0;
  addpath(d);
  rehash();
  events = numel(f());
  rmpath(d);
  delete(fullfile(d, 'rand.m'));
  rmdir(d);
  rehash();
  n = RENEWAL_BENCH_COUNT;
end

function t = vec_sampled_gamma(rate, dt, a)
  % The integral of the rate at the bin ends, gamma intervals of mean 1
  % summed past its end, and interp1 back to time (event start).
  L = [0, cumsum(rate)] * dt;
  n = L(end);
  m = ceil(n + 6 * sqrt(n / a) + 10);
  s = cumsum(randg(a, 1, m) / a);
  while s(end) < n
    s = [s, s(end) + cumsum(randg(a, 1, m) / a)];
  end
  s = s(1:find(s > n, 1) - 1);
  t = interp1(L, (0:numel(rate)) * dt, s);
end

function t = vec_constant_gamma(r, T, a)
  n = r * T;
  m = ceil(n + 6 * sqrt(n / a) + 10);
  t = cumsum(randg(a, 1, m)) / (a * r);
  while t(end) < T
    t = [t, t(end) + cumsum(randg(a, 1, m)) / (a * r)];
  end
  t = t(1:find(t >= T, 1) - 1);
end

function m = median_time(fs, reps)
  % Times each function of fs once per repetition, in turn.
  t = zeros(reps, numel(fs));
  for k = 1:reps
    for j = 1:numel(fs)
      tic;
      fs{j}();
      t(k, j) = toc;
    end
  end
  m = median(t, 1);
end

args = argv();
addpath(args{1});
quick = numel(args) > 1 && strcmp(args{2}, 'quick');
reps = 9;
if quick, reps = 3; end
rand('state', 1);
randg('state', 1);

r = 1e6;  % 10^6 events expected in (0, 1)
laws = {
  'exponential (Poisson)', {}
  'exponential, r d = 0.3', {'Interval', 'exponential', 'DeadTime', 0.3 / r}
  'gamma CV 0.5', {'CV', 0.5}
  'gamma CV 0.5, r d = 0.3', {'CV', 0.5, 'DeadTime', 0.3 / r}
  'gamma CV 2 (shape 1/4)', {'CV', 2}
  'lognormal CV 0.5', {'Interval', 'lognormal', 'CV', 0.5}
  'invgauss CV 0.5', {'Interval', 'invgauss', 'CV', 0.5}
};
printf('| law, 10^6 events per call | numbers per event | tickgen_renewal (ms) | module floor (ms) | ratio |\n');
printf('|---|---:|---:|---:|---:|\n');
for k = 1:rows(laws)
  o = laws{k, 2};
  [n, events] = numbers_drawn(@() tickgen_renewal(r, 1, o{:}));
  m = median_time({@() tickgen_renewal(r, 1, o{:}), @() module_floor(n, events, 1)}, reps);
  printf('| %s | %.3f | %.1f | %.1f | %.2f |\n', laws{k, 1}, n / events, 1e3 * m(1), 1e3 * m(2), m(1) / m(2));
end

printf('\n| sampled-rate gamma (CV 0.5), 10^5 bins | tickgen_renewal (ms) | vectorized randg + interp1 (ms) | speed-up |\n');
printf('|---|---:|---:|---:|\n');
dt = 1e-4;
tt = (0:99999) * dt;
for scale = [1, 0.1]
  rate = scale * 1e6 * (1 + 0.8 * sin(2 * pi * 5 * tt));
  m = median_time({@() tickgen_renewal(rate, dt, 'CV', 0.5, 'Start', 'event'), ...
                   @() vec_sampled_gamma(rate, dt, 4)}, reps);
  printf('| %.3g events | %.1f | %.1f | %.1f |\n', sum(rate) * dt, 1e3 * m(1), 1e3 * m(2), m(2) / m(1));
end

printf('\n| constant-rate gamma, 10^6 events | tickgen_renewal (ms) | vectorized randg (ms) | tickgen_renewal / randg |\n');
printf('|---|---:|---:|---:|\n');
for cv = [0.5, 2]
  a = 1 / cv^2;
  m = median_time({@() tickgen_renewal(r, 1, 'CV', cv, 'Start', 'event'), @() vec_constant_gamma(r, 1, a)}, reps);
  printf('| CV %g | %.1f | %.1f | %.2f |\n', cv, 1e3 * m(1), 1e3 * m(2), m(1) / m(2));
end

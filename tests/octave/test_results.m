function test_results()
%TEST_RESULTS  Shape, range and order of each method's result, for row and
%   column rates; the empty results; the caller's rate left as it was; and
%   results that stay valid once the call is over.
dt = 1e-3;
tt = (1:2000) * dt;
wave = 40 + 35 * sin(2 * pi * 3 * tt);
cases = {
  % what                                rate                         second  method
  'constant rate',                      80,                          2,      ''
  'constant rate, many events',         5000,                        1,      ''
  'approx by default',                  wave,                        dt,     ''
  'approx',                             wave,                        dt,     'approx'
  'approx, every bin certain',          [1000 2000 1e6 1000],        dt,     'approx'
  'approx, some bins certain',          [0 -5 1e4 3 0 2e3 -1 1e9],   dt,     'approx'
  'transform',                          wave,                        dt,     'transform'
  'transform, negative samples',        wave - 60,                   dt,     'transform'
  'transform, dense bins',              [5e3 -1e3 8e3 0 2e4],        dt,     'transform'
  'integ&fire',                         wave,                        dt,     'integ&fire'
  'integ&fire, negative samples',       wave - 30,                   dt,     'integ&fire'
  'integ&fire, dense bins',             [5e3 -1e3 8e3 0 2e4],        dt,     'integ&fire'
};
for i = 1:size(cases, 1)
  [what, rate, second, method] = cases{i, :};
  if numel(rate) == 1
    t = run_at(42, rate, second, method);
    check_times(t, rate, second, method, what);
    continue
  end
  row = run_at(42, rate(:).', second, method);
  col = run_at(42, rate(:), second, method);
  check_times(row, rate, second, method, [what ', row']);
  check_times(col, rate, second, method, [what ', column']);
  check(isequal(row, col), '%s: a column gives the same times as a row', what);
end

% Runs with no event give 0x0, never 1x0 or 0x1.
empties = {
  'zero constant rate',            0,                  1,   ''
  'negative constant rate',        -5,                 1,   ''
  'all-zero samples, approx',      zeros(1, 50),       0.1, 'approx'
  'all-zero samples, transform',   zeros(50, 1),       0.1, 'transform'
  'all-zero samples, integ&fire',  zeros(1, 50),       0.1, 'integ&fire'
  'negative samples, approx',      -ones(1, 50),       0.1, ''
  'negative samples, transform',   -ones(50, 1),       0.1, 'transform'
  'negative samples, integ&fire',  -ones(1, 50),       0.1, 'integ&fire'
  'tiny rate, approx',             1e-12 * ones(1, 9), 0.1, ''
};
for i = 1:size(empties, 1)
  [what, rate, second, method] = empties{i, :};
  t = run_at(1, rate, second, method);
  check(isa(t, 'double') && isequal(size(t), [0 0]), '%s: 0x0 result, got %dx%d', what, size(t, 1), size(t, 2));
end

% Rates beyond single precision's range, over windows short enough for a
% few events: valid results, with about the expected count over 200 calls.
wide = {
  % what                                  rate              second   method        expected
  'constant rate 1e39',                   1e39,             1e-39,   '',           1
  'constant rate 1e300',                  1e300,            1e-300,  '',           1
  'transform, samples 1e39',              [1e39 1e39],      1e-40,   'transform',  0.2
  'transform, samples 1e308',             [1e308 1e308],    1e-308,  'transform',  2
  'integ&fire, samples 1e308',            [1e308 1e308],    1e-308,  'integ&fire', 2
};
for i = 1:size(wide, 1)
  [what, rate, second, method, expected] = wide{i, :};
  T = second * numel(rate); % the constant rates' T is their second argument
  count = 0;
  ok = true;
  for k = 1:200
    t = run_at(k, rate, second, method);
    count = count + numel(t);
    ok = ok && (isequal(size(t), [0 0]) || (size(t, 1) == 1 && issorted(t) && t(1) > 0 && t(end) <= T));
  end
  check(ok, '%s: every result a sorted row in the window, or 0x0', what);
  per_call = count / 200;
  check(abs(per_call - expected) < 4 * sqrt(expected / 200), '%s: %.3f events a call, expected %g', ...
        what, per_call, expected);
end

% "transform" reads negative samples as 0 without writing them back: the
% caller's array, and a copy sharing its data, keep their values.
rate = [-10 20 -5 30 0 -1e3];
shared = rate;
col = rate(:);
tickgen(rate, 0.1, 'transform');
tickgen(col, 0.1, 'transform');
check(isequal(rate, [-10 20 -5 30 0 -1e3]) && isequal(shared, rate), 'transform leaves the caller''s row unchanged');
check(isequal(col, [-10; 20; -5; 30; 0; -1e3]), 'transform leaves the caller''s column unchanged');

% The result owns its data once the call is over: results kept from many
% calls, with other work in between, still hold the times of their run.
kept = cell(1, 40);
for i = 1:numel(kept)
  kept{i} = run_at(i, 300, 1, '');
  junk = ones(1, 1000 * i);
end
same = true;
for i = 1:numel(kept)
  same = same && isequal(kept{i}, run_at(i, 300, 1, ''));
  kept{i}(1) = -1;
end
check(same, 'results kept from earlier calls are unchanged');
end

function t = run_at(state, rate, second, method)
rand('state', state);
m = method_arg(method);
t = tickgen(rate, second, m{:});
end

function check_times(t, rate, second, method, what)
if isempty(method)
  if numel(rate) == 1
    method = 'homogeneous';
  else
    method = 'approx';
  end
end
N = numel(rate);
check(isa(t, 'double') && isreal(t) && size(t, 1) == 1 && numel(t) > 0, '%s: a nonempty real double row', what);
check(issorted(t), '%s: times in non-decreasing order', what);
switch method
  case 'homogeneous'
    check(all(t > 0 & t < second), '%s: every time in (0, T)', what);
  case 'approx'
    starts = cumsum([0, repmat(second, 1, N - 1)]); % bin starts, accumulated
    check(all(ismember(t, starts)), '%s: every time is a bin start', what);
    check(numel(unique(t)) == numel(t), '%s: at most one event per bin', what);
    held = ismember(starts, t);
    check(all(held(rate(:).' * second >= 1)), '%s: every bin with rate*dt >= 1 holds an event', what);
    check(~any(held(rate(:).' <= 0)), '%s: no bin with rate <= 0 holds an event', what);
  otherwise
    T = second * N;
    check(all(t > 0 & t <= T), '%s: every time in (0, T]', what);
    ends = cumsum(repmat(second, 1, N)); % bin ends, accumulated
    ok = true;
    for e = t
      k = find(e <= ends, 1);
      % an event lies in (end - dt, end] of a bin whose sample is positive
      ok = ok && (rate(k) > 0 || (e == ends(k) && k < N && rate(k + 1) > 0));
    end
    check(ok, '%s: events only in bins with positive samples', what);
end
end

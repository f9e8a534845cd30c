function test_stream()
%TEST_STREAM  tickgen and the host's rand: reproducible runs, a stream
%   advanced by exactly the numbers drawn, and the batch sizes asked of it.
dt = 1e-3;
tt = (1:3000) * dt;
wave = 300 + 250 * sin(2 * pi * tt);
% With rand('state', 8) the constant-rate and transform runs below outgrow
% their first estimate, so their batch sizes include a growth.
calls = {
  % what                          rate          second   method         grows
  'constant rate',                400,          3,       '',            true
  'constant rate, no event',      0,            1,       '',            false
  'approx',                       wave,         dt,      'approx',      false
  'transform',                    wave - 200,   dt,      'transform',   true
  'integ&fire',                   wave - 200,   dt,      'integ&fire',  false
  'integ&fire, no event',         -ones(1, 9),  dt,      'integ&fire',  false
};
generators = {'state', 'seed', 'twister'};

for i = 1:size(calls, 1)
  [what, rate, second, method, grows] = calls{i, :};
  args = [{rate, second}, method_arg(method)];

  % The same state gives the same times, whichever generator rand uses.
  for g = generators
    rand(g{1}, 11);
    a = tickgen(args{:});
    rand(g{1}, 11);
    b = tickgen(args{:});
    check(isequal(a, b), '%s: two calls after rand(''%s'', 11) agree', what, g{1});
  end

  % The sizes asked of rand are the ones the run rules give.
  rand('state', 8);
  use_rand('record');
  t = tickgen(args{:});
  K = rand_requests();
  use_rand('off');
  if isempty(method)
    rule = 'homogeneous';
  else
    rule = method;
  end
  expected = expected_batches(rate, second, rule, t);
  check(isequal(K, expected), '%s: batch sizes [%s], expected [%s]', what, num2str(K), num2str(expected));
  check(~grows || numel(K) > 1, '%s: the run grows its store', what);

  % The call moves the stream on by exactly the numbers it asked for: what
  % rand gives next is what it gives after drawing them.
  for g = generators
    rand(g{1}, 8);
    use_rand('record');
    tickgen(args{:});
    n = sum(rand_requests());
    use_rand('off');
    after = rand(1, 4);
    rand(g{1}, 8);
    rand(1, n);
    check(isequal(after, rand(1, 4)), '%s: the stream advances by the %d numbers drawn (rand ''%s'')', what, n, g{1});
  end
end

% Growth, forced with scripted numbers: gaps of 2 to 6 ms at rate 10 put
% about 250 events in (0, 1) where 100 were expected, so the store grows
% twice and each growth asks rand for its increment.  Each event takes the
% next number: the times are the running sums of the gaps -log(u)/rate.
rand('state', 4);
u = exp(-10 * (0.002 + 0.004 * rand(1, 1000)));
use_rand('script', u);
t = tickgen(10, 1);
K = rand_requests();
use_rand('off');
sums = cumsum(-log(u) / 10);
check(isequal(t, sums(sums < 1)), 'scripted constant rate: the times are the running sums of the gaps');
check(numel(t) >= 200 && numel(t) < 300 && isequal(K, expected_batches(10, 1, 'homogeneous', t)) && numel(K) == 3, ...
      'scripted constant rate: %d events, batch sizes [%s]', numel(t), num2str(K));
% The same for integ&fire: samples of 10 over 100 bins of 0.01, and
% thresholds of 0.2 to 0.6 (in rate*dt units).
use_rand('script', u);
t = tickgen(10 * ones(1, 100), 0.01, 'integ&fire');
K = rand_requests();
use_rand('off');
check(numel(t) >= 200 && numel(t) < 300 && isequal(K, expected_batches(10 * ones(1, 100), 0.01, 'integ&fire', t)) ...
      && numel(K) == 3, 'scripted integ&fire: %d events, batch sizes [%s]', numel(t), num2str(K));
% "approx" asks once for one number per sample, even when the store grows.
use_rand('record');
t = tickgen(2000 * ones(1, 300), dt, 'approx');
K = rand_requests();
use_rand('off');
check(numel(t) == 300 && isequal(K, 300), 'approx with every bin certain: one batch of 300, got [%s]', num2str(K));

% No samples: nothing is drawn.
for m = {'', 'approx', 'transform', 'integ&fire'}
  for r = {zeros(1, 0), zeros(0, 1)}
    use_rand('record');
    t = tickgen(r{1}, 0.1, method_arg(m{1}){:});
    K = rand_requests();
    use_rand('off');
    check(isequal(size(t), [0 0]) && isempty(K), 'no samples (%dx%d) ''%s'': 0x0 and no draw', ...
          size(r{1}, 1), size(r{1}, 2), m{1});
  end
end
end

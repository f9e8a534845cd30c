function test_trials()
%TEST_TRIALS  tickgen_trials against a loop of tickgen: the same trains bit
%   for bit, for many generator states and every method, growth included,
%   and rand left where the loop leaves it; with seeds, each trial the
%   seeded tickgen call whatever the order or chunking of the seeds, and
%   the caller's generator put back, also after an error in the middle.
dt = 1e-3;
tt = (1:2000) * dt;
wave = 40 + 35 * sin(2 * pi * 1.5 * tt);
bursts = 5 * ones(1, 2000);
for b = 300:400:2000
  bursts(b:b + 39) = 3000;                 % 40 ms bursts of 3000 events per s
end
R = wave' * linspace(0.2, 2, 12) - 15;     % one rate per trial, negative stretches
% Every number u as u^p: p < 1 shortens the gaps and thresholds, p > 1
% fires 'approx' bins more often, so every trial outgrows its store again
% and again.  Elementwise on the host's rand, so requests of any sizes give
% the numbers of the loop's requests.
short = @(p) @(varargin) builtin('rand', varargin{:}) .^ p;
cases = {
  % what                           K    rate            args                    numbers
  'constant rate',                 400, 20,             {1},                    []
  'constant rate 0',               5,   0,              {3},                    []
  'constant rate, gaps 4x short',  15,  50,             {10},                   short(0.25)
  'approx',                        60,  wave,           {dt},                   []
  'approx, 8x the bins fire',      8,   10 * ones(1, 1000), {1e-2, 'approx'},    short(10)
  'transform with bursts',         40,  bursts,         {dt, 'transform'},      []
  'transform, thresholds 3x short', 12, bursts,         {dt, 'transform'},      short(1 / 3)
  'integ&fire',                    50,  wave - 30,      {dt, 'integ&fire'},     []
  'transform, a rate per trial',   12,  R,              {dt, 'transform'},      []
  'integ&fire, a rate per trial',  12,  R,              {dt, 'integ&fire'},     short(1 / 3)
  'approx, a rate per trial',      12,  R,              {dt, 'approx'},         []
  'column rate',                   9,   wave.',         {dt, 'integ&fire'},     []
  'no samples',                    3,   zeros(1, 0),    {dt, 'transform'},      []
  'no trials',                     0,   20,             {1},                    []
};
generators = {'state', 'seed', 'twister'};
for i = 1:size(cases, 1)
  [what, K, rate, args, numbers] = cases{i, :};
  if isempty(numbers)
    states = 1:5;
  else
    states = 1:2;
  end
  for g = 1:numel(generators)
    for s = states
      label = sprintf('%s, rand(''%s'', %d)', what, generators{g}, s);
      % The loop, with what it asks of rand and where it leaves it.
      set_rand(numbers, generators{g}, s);
      loop = cell(K, 1);
      for k = 1:K
        loop{k} = tickgen(trial_rate(rate, k), args{:});
      end
      asked = rand_requests();
      use_rand('off');
      after = rand(1, 4);
      [t_loop, k_loop] = flatten(loop);

      set_rand(numbers, generators{g}, s);
      C = tickgen_trials(K, rate, args{:});
      asked_cells = rand_requests();
      use_rand('off');
      check(isequal(size(C), [K 1]) && iscell(C), '%s: a %dx1 cell', label, K);
      check(isequal(C, loop) && same_shapes(C, loop), '%s: the cells are the loop''s trains', label);
      check(isequal(rand(1, 4), after), '%s: rand goes on where the loop leaves it', label);
      check(sum(asked_cells) == sum(asked), '%s: %d numbers fetched, the loop draws %d', label, ...
            sum(asked_cells), sum(asked));

      set_rand(numbers, generators{g}, s);
      [t, k] = tickgen_trials(K, rate, args{:});
      use_rand('off');
      check(isequal(t, t_loop) && isequal(k, k_loop) && isequal(size(t), size(t_loop)) && ...
            isequal(size(k), size(k_loop)) && isa(k, 'double'), '%s: [t, k] is the loop''s trains in order', label);
      check(isequal(rand(1, 4), after), '%s: the flat form leaves rand where the loop does', label);
      if s == 1 && g == 1 && ~isempty(numbers)
        n = numel(t_loop);
        expected = expected_events(rate, args, K);
        check(n > 2 * expected, '%s: %d events where %g were expected, so the stores grow', what, n, expected);
      end
    end
  end
end

% Seeds: trial k is rng(s(k)) and the tickgen call, and the caller's
% generator state is put back.
seeds = [0, 1, 7, 2^32 - 1, 12345, 99, 3, 3, 2^31, 42, 5, 6];
for i = 1:size(cases, 1)
  [what, K, rate, args] = cases{i, 1:4};
  if K > numel(seeds)
    s = mod(2654435761 * (1:K), 2^32);
  else
    s = seeds(1:K);
  end
  loop = cell(K, 1);
  for k = 1:K
    rng(s(k));
    loop{k} = tickgen(trial_rate(rate, k), args{:});
  end
  for g = {'state', 'twister'}
    rand(g{1}, 5);
    before = rand('state');
    C = tickgen_trials(K, rate, args{:}, 'Seeds', s);
    check(isequal(rand('state'), before), '%s, seeded: the caller''s rand(''%s'') state is put back', what, g{1});
    check(isequal(C, loop) && same_shapes(C, loop), '%s, seeded: each trial is rng(s(k)); tickgen(...)', what);
    [t, k] = tickgen_trials(K, rate, args{:}, 'seeds', s(:));
    [t_loop, k_loop] = flatten(loop);
    check(isequal(t, t_loop) && isequal(k, k_loop), '%s, seeded: [t, k] is the seeded loop''s', what);
    check(isequal(rand('state'), before), '%s, seeded flat form: the caller''s state is put back', what);
  end
end

% Whatever the order and chunking of the seeds, each trial is its seed's.
s = 1000 + (1:40);
whole = tickgen_trials(40, bursts, dt, 'transform', 'Seeds', s);
parts = [tickgen_trials(7, bursts, dt, 'transform', 'Seeds', s(1:7)); ...
         tickgen_trials(1, bursts, dt, 'transform', 'Seeds', s(8)); ...
         tickgen_trials(32, bursts, dt, 'transform', 'Seeds', s(9:40))];
check(isequal(parts, whole), 'seeds in three chunks give the ensemble of one call');
backwards = tickgen_trials(40, bursts, dt, 'transform', 'Seeds', fliplr(s));
check(isequal(flipud(backwards), whole), 'seeds in reverse order give the trials in reverse order');
wide = tickgen_trials(12, R, dt, 'integ&fire', 'Seeds', s(1:12));
narrow = [tickgen_trials(5, R(:, 1:5), dt, 'integ&fire', 'Seeds', s(1:5)); ...
          tickgen_trials(7, R(:, 6:12), dt, 'integ&fire', 'Seeds', s(6:12))];
check(isequal(wide, narrow), 'a rate matrix split by columns with its seeds gives the same trials');

% An error in the middle of the seeded trials (a rand that fails at its
% n-th request) ends the call with that error, and the guard puts the
% caller's generator back.
global TICKGEN_TRIALS_FAIL
for failAt = [1 2 9 20]
  rand('twister', 77);
  before = rand('state');
  TICKGEN_TRIALS_FAIL = failAt;
  use_rand('reply', @failing_rand);
  try
    tickgen_trials(20, bursts, dt, 'transform', 'Seeds', 1:20);
    check(false, 'rand failing at request %d ends the call', failAt);
  catch err
    check(~isempty(strfind(err.message, 'rand: broken on purpose')), ...
          'rand failing at request %d: the error is rand''s, got "%s"', failAt, err.message);
  end
  use_rand('off');
  check(isequal(rand('state'), before), 'rand failing at request %d: the caller''s state is put back', failAt);
end

% Seeding rand alone: rand('state', s) gives the numbers of rng(s) for
% every seed (0, 2^32 - 1 and 300 others among them), and a seeded call
% leaves randn as it was, and rand too.
ok = true;
for s = [0, 1, 2, 7, 2^31 - 1, 2^31, 2^32 - 2, 2^32 - 1, mod(2654435761 * (1:300), 2^32)]
  rng(s);
  a = rand(1, 700);
  rand('state', s);
  ok = ok && isequal(rand(1, 700), a);
end
check(ok, 'rand(''state'', s) gives the numbers of rng(s)');
rand('twister', 8);
randn('twister', 9);
before = {rand('state'), randn('state')};
tickgen_trials(5, wave, dt, 'transform', 'Seeds', uint32(1:5));
check(isequal({rand('state'), randn('state')}, before), 'a seeded call leaves rand and randn as they were');
% A caller on the old generators (rand('seed', x)) keeps them: rand and
% randn go on after a seeded call, and after one that ends in an error,
% as if it had not been made.
for failing = [false, true]
  rand('seed', 5);
  randn('seed', 6);
  rand(1, 3);
  a = {rand(1, 5), randn(1, 4)};
  rand('seed', 5);
  randn('seed', 6);
  rand(1, 3);
  try
    if failing
      tickgen_trials(2, [1 1; 1 NaN], 0.1, 'Seeds', [1 2]);
    else
      tickgen_trials(2, 20, 1, 'Seeds', [1 2]);
    end
  catch
  end
  check(isequal({rand(1, 5), randn(1, 4)}, a), ...
        'the old generators'' caller (an error: %d) goes on where it was', failing);
end
% One that fails in the middle of the trials.
rand('seed', 5);
randn('seed', 6);
a = {rand(1, 5), randn(1, 4)};
rand('seed', 5);
randn('seed', 6);
global TICKGEN_TRIALS_FAIL
TICKGEN_TRIALS_FAIL = 6;
use_rand('reply', @failing_rand);
try
  tickgen_trials(20, bursts, dt, 'transform', 'Seeds', 1:20);
catch
end
use_rand('off');
check(isequal({rand(1, 5), randn(1, 4)}, a), 'the old generators'' caller goes on after rand fails in a trial');

% 'PerTrial': trial k is tickgen(r(k), T), seeded or not, for a row or a
% column, large trials after small ones included (their trains are the
% store's block itself).
r = [20, 2e6, 0, 3e5, 5];
for seeded = [false, true]
  for shape = {r, r'}
    rand('state', 4);
    loop = cell(5, 1);
    for k = 1:5
      if seeded
        rng(k);
      end
      loop{k} = tickgen(r(k), 1);
    end
    after = rand(1, 3);
    rand('state', 4);
    extra = {};
    if seeded
      extra = {'Seeds', int32(1:5)};
    end
    C = tickgen_trials(5, shape{1}, 1, 'PerTrial', true, extra{:});
    check(isequal(C, loop) && same_shapes(C, loop), '''PerTrial'' (seeded: %d): each trial tickgen(r(k), 1)', seeded);
    check(seeded || isequal(rand(1, 3), after), '''PerTrial'': rand goes on where the loop leaves it');
  end
end
% A rate of K samples and no method keeps its reading, with a warning.
lastwarn('');
C = tickgen_trials(3, [10 20 30], 1);
[~, id] = lastwarn();
check(strcmp(id, 'tickgen_trials:ambiguousRate'), 'a rate of K samples and no method warns, got "%s"', id);
check(all(cellfun(@(t) all(ismember(t, 0:2)), C)), 'a rate of K samples is read as a sampled rate');

% K = 0: an empty cell and empty columns, and nothing drawn.
use_rand('record');
C = tickgen_trials(0, 20, 1);
[t, k] = tickgen_trials(0, [1 2 3], 0.1, 'integ&fire');
D = tickgen_trials(0, 20, 1, 'Seeds', []);
asked = rand_requests();
use_rand('off');
check(isequal(size(C), [0 1]) && iscell(C) && isequal(size(D), [0 1]), 'K = 0 gives a 0x1 cell');
check(isequal(size(t), [0 1]) && isequal(size(k), [0 1]), 'K = 0 gives 0x1 columns');
check(isempty(asked), 'K = 0 draws nothing');
[t, k] = tickgen_trials(5, 0, 1);
check(isequal(size(t), [0 1]) && isequal(size(k), [0 1]), 'trials without events give 0x1 columns');
end

function r = trial_rate(rate, k)
% Trial k's rate: column k of a matrix, else the shared rate.
if size(rate, 1) > 1 && size(rate, 2) > 1
  r = rate(:, k);
else
  r = rate;
end
end

function n = expected_events(rate, args, K)
% The expected number of events of all K trials, by the positive parts of
% the samples.
if numel(rate) == 1
  n = K * max(rate, 0) * args{1};
elseif size(rate, 1) > 1 && size(rate, 2) > 1
  n = sum(max(rate(:), 0)) * args{1};
else
  n = K * sum(max(rate, 0)) * args{1};
end
end

function set_rand(numbers, generator, s)
% The generator at state s, and the suite's rand recording every request,
% its numbers transformed by NUMBERS when that is a function.
rand(generator, s);
if isempty(numbers)
  use_rand('record');
else
  use_rand('reply', numbers);
end
end

function [t, k] = flatten(trains)
% The flat form of a cell of trains: the times as one column, trial after
% trial, and the trial number of each.
t = zeros(0, 1);
k = zeros(0, 1);
for i = 1:numel(trains)
  t = [t; trains{i}(:)]; %#ok<AGROW>
  k = [k; i * ones(numel(trains{i}), 1)]; %#ok<AGROW>
end
end

function ok = same_shapes(a, b)
ok = isequal(cellfun(@size, a, 'UniformOutput', false), cellfun(@size, b, 'UniformOutput', false));
end

function u = failing_rand(varargin)
global TICKGEN_TRIALS_FAIL
TICKGEN_TRIALS_FAIL = TICKGEN_TRIALS_FAIL - 1;
if TICKGEN_TRIALS_FAIL == 0
  error('rand: broken on purpose');
end
u = builtin('rand', varargin{:});
end

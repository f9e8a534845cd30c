function test_correlated()
%TEST_CORRELATED  tickgen_correlated's seeds in Octave: with 'Seeds', S the
%   ensemble is the unseeded call's after rng(S), for every model, both
%   forms and seeds at both ends of their range, and the caller's rand
%   state comes back (randn untouched, a caller on the old generators
%   keeping them), also when a rand of the user's own fails in the middle
%   of the call; the guard is checked before anything is drawn: missing,
%   or a user's own that is no guard, ends the call with its identifier.
dt = 1e-3;
wave = 30 + 40 * sin(2 * pi * 2 * (0:999) * dt);      % negative troughs, read as 0
R = [wave; 2 * wave; 10 * ones(1, 1000)].';             % one rate per train
cases = {
  % what                          arguments
  'mip constant',                 {5, 20, 2, 'Model', 'mip', 'Correlation', 0.3}
  'mip sampled, jitter',          {4, wave, dt, 'Model', 'mip', 'Correlation', 0.5, 'Jitter', 0.003}
  'mip one rate per train',       {3, R, dt, 'Model', 'MIP', 'correlation', 0.4}
  'sip constant, jitter',         {4, 20, 3, 'Model', 'sip', 'Correlation', 0.25, 'Jitter', 0.02}
  'sip one rate per train',       {3, R, dt, 'Model', 'sip', 'Correlation', 0.5, 'Jitter', 0.004}
  'cpp constant, jitter',         {6, 20, 2, 'Model', 'cpp', 'Amplitude', [0.4 0.3 0 0.1 0.1 0.1], 'Jitter', 0.01}
  'cpp sampled',                  {5, wave, dt, 'Model', 'cpp', 'Amplitude', [0.2 0.2 0.2 0.2 0.2]}
};
seeds = [0, 1, 7, 2^31, 2^32 - 1];
for i = 1:size(cases, 1)
  what = cases{i, 1};
  args = cases{i, 2};
  for s = seeds
    rng(s);
    expected = tickgen_correlated(args{:});
    rng(s);
    [t_expected, k_expected] = tickgen_correlated(args{:});
    for g = {'state', 'twister'}
      rand(g{1}, 11);
      randn('state', 12);
      before = {rand('state'), randn('state')};
      C = tickgen_correlated(args{:}, 'Seeds', s);
      check(isequal(C, expected), '%s, seed %d: the ensemble is the unseeded call''s after rng(s)', what, s);
      check(isequal({rand('state'), randn('state')}, before), ...
            '%s, seed %d: the caller''s rand(''%s'') state comes back, randn untouched', what, s, g{1});
      [t, k] = tickgen_correlated(args{:}, 'seeds', uint32(s));
      check(isequal(t, t_expected) && isequal(k, k_expected), '%s, seed %d: [t, k] is the unseeded call''s', ...
            what, s);
      check(isequal(rand('state'), before{1}), '%s, seed %d, flat form: the caller''s state comes back', what, s);
    end
  end
end

% A rand of the user's own that fails at its n-th request -- the two
% numbers that tell which generator rand is on, the mother train, the
% copy decisions, the shifts -- ends the call with its error, and the
% caller's state comes back.
global TICKGEN_CORRELATED_FAIL
call = {40, 60, 20, 'Model', 'mip', 'Correlation', 0.25, 'Jitter', 0.001, 'Seeds', 5};
use_rand('record');
tickgen_correlated(call{:});
requests = numel(rand_requests());
use_rand('off');
check(requests >= 4, 'the failing call asks rand %d times', requests);
for failAt = unique([1 2 3 4 requests])
  rand('twister', 77);
  before = rand('state');
  TICKGEN_CORRELATED_FAIL = failAt;
  use_rand('reply', @failing_rand);
  try
    tickgen_correlated(call{:});
    check(false, 'rand failing at request %d ends the call', failAt);
  catch err
    check(~isempty(strfind(err.message, 'rand: broken on purpose')), ...
          'rand failing at request %d: the error is rand''s, got "%s"', failAt, err.message);
  end
  use_rand('off');
  check(isequal(rand('state'), before), 'rand failing at request %d: the caller''s state comes back', failAt);
end
% A rand that returns a 1 in the last request: tickgen's message, the
% caller's state back.
rand('state', 2);
before = rand('state');
use_rand('reply', @(sz) ones(sz));
try
  tickgen_correlated(call{:});
  check(false, 'rand returning ones: no error');
catch err
  check(strcmp(err.identifier, 'tickgen:randOutOfRange'), 'rand returning ones: got %s', err.identifier);
end
use_rand('off');
check(isequal(rand('state'), before), 'rand returning ones: the caller''s state comes back');

% A caller on the old generators (rand('seed', x)) keeps them: rand and
% randn go on after a seeded call, one that ends in an error, and one
% whose rand fails after the guard's check, as if it had not been made.
for failing = 0:2
  rand('seed', 5);
  randn('seed', 6);
  rand(1, 3);
  a = {rand(1, 5), randn(1, 4)};
  rand('seed', 5);
  randn('seed', 6);
  rand(1, 3);
  try
    switch failing
      case 0
        tickgen_correlated(3, 20, 1, 'Model', 'sip', 'Correlation', 0.5, 'Seeds', 2);
      case 1
        tickgen_correlated(3, 20, 1, 'Model', 'sip', 'Correlation', 0.5, 'Seeds', 2, 'Jitter', -1);
      case 2
        TICKGEN_CORRELATED_FAIL = 4;
        use_rand('reply', @failing_rand);
        tickgen_correlated(call{:});
    end
  catch
  end
  use_rand('off');
  check(isequal({rand(1, 5), randn(1, 4)}, a), 'the old generators'' caller (case %d) goes on where it was', ...
        failing);
end

% The guard: a user's own earlier on the path that returns 7, a struct or
% an onCleanup object that puts nothing back ends a seeded call before any
% train is made; the first two before anything is drawn, the third once
% its probe puts nothing back, after the two numbers that tell which
% generator rand is on.  Each lies in a folder of its own: Octave would
% keep a file rewritten within the same second.
guards = {
  'returns 7',                  'guard = 7;',                   0
  'returns a struct',           'guard = struct(''a'', 1);',    0
  'returns onCleanup(@() 1)',   'guard = onCleanup(@() 1);',    2
};
bad = {'tickgen_correlated:badRngGuard', ['The function tickgen_rng_guard must return an onCleanup object ' ...
       'that puts the saved generator state back.']};
for i = 1:size(guards, 1)
  folder = tempname();
  mkdir(folder);
  fid = fopen(fullfile(folder, 'tickgen_rng_guard.m'), 'w');
  fprintf(fid, 'function guard = tickgen_rng_guard(saved)\n%s\nend\n', guards{i, 2});
  fclose(fid);
  addpath(folder, '-begin');
  rehash();
  check(strcmp(which('tickgen_rng_guard'), fullfile(folder, 'tickgen_rng_guard.m')), 'the guard that %s is called', ...
        guards{i, 1});
  check_guard(sprintf('a guard that %s', guards{i, 1}), bad, guards{i, 3});
  rmpath(folder);
  delete(fullfile(folder, 'tickgen_rng_guard.m'));
  rmdir(folder);
end
% Without it: the module alone in a folder of its own (the guard may sit
% in another folder than the modules, as for the other complex API's).
alone = tempname();
mkdir(alone);
module = which('tickgen_correlated');
copyfile(module, alone);
original = {fileparts(module)};
if ~strcmp(fileparts(which('tickgen_rng_guard')), original{1})
  original{end + 1} = fileparts(which('tickgen_rng_guard'));
end
rmpath(original{:});
addpath(alone, '-begin');
rehash();
check_guard('no guard on the path', {'tickgen_correlated:noRngGuard', ...
            'Seeded ensembles need the function tickgen_rng_guard on the path, beside tickgen_correlated.'}, 0);
rmpath(alone);
for i = numel(original):-1:1               % the module's folder first again
  addpath(original{i}, '-begin');
end
check(strcmp(which('tickgen_correlated'), module), 'the module is %s again', module);
clear('tickgen_correlated');
confirm_recursive_rmdir(false, 'local');
rmdir(alone, 's');
rehash();
end

function check_guard(what, expected, drawn)
rand('state', 3);
before = rand('state');
use_rand('record');
try
  tickgen_correlated(3, 20, 1, 'Model', 'mip', 'Correlation', 0.5, 'Seeds', 1);
  check(false, '%s: no error', what);
catch err
  check(strcmp(err.identifier, expected{1}) && strcmp(err.message, ['tickgen_correlated: ' expected{2}]), ...
        '%s: got "%s" (%s)', what, err.message, err.identifier);
end
check(isequal(rand_requests(), ones(1, drawn)), '%s: %d numbers drawn', what, drawn);
use_rand('off');
check(isequal(rand('state'), before), '%s: the caller''s state is as it was', what);
end

function u = failing_rand(varargin)
global TICKGEN_CORRELATED_FAIL
TICKGEN_CORRELATED_FAIL = TICKGEN_CORRELATED_FAIL - 1;
if TICKGEN_CORRELATED_FAIL == 0
  error('rand: broken on purpose');
end
u = builtin('rand', varargin{:});
end

function test_trials_errors()
%TEST_TRIALS_ERRORS  tickgen_trials' own argument errors, with their exact
%   messages and identifiers as Octave shows them, checked before
%   tickgen's; tickgen's checks of the arguments after K with tickgen's own
%   messages and identifiers; no malformed call draws a number.
outputs = {'tickgen_trials:outputCount', 'Requires at most two output arguments.'};
inputs = {'tickgen_trials:argumentCount', 'Requires at least three input arguments.'};
trials = {'tickgen_trials:badTrialCount', 'The number of trials must be an integer scalar from 0 to 2^31 - 1.'};
seeds = {'tickgen_trials:badSeeds', 'The seeds must be one integer from 0 to 2^32 - 1 for each trial.'};
columns = {'tickgen_trials:rateColumns', 'The rate matrix must have one column per trial.'};

cases = {
  % what                                  outputs  arguments                                     error
  'three outputs',                        3,       {2, 5, 1},                                    outputs
  'no argument',                          1,       {},                                           inputs
  'K and a rate',                         1,       {2, 5},                                       inputs
  'K = -1',                               1,       {-1, 5, 1},                                   trials
  'K = 2.5',                              1,       {2.5, 5, 1},                                  trials
  'K = NaN',                              1,       {NaN, 5, 1},                                  trials
  'K = Inf',                              2,       {Inf, 5, 1},                                  trials
  'K = 2^31',                             1,       {2^31, 5, 1},                                 trials
  'K = [1 2]',                            1,       {[1 2], 5, 1},                                trials
  'K = int32(-2)',                        1,       {int32(-2), 5, 1},                            trials
  'K = single(2.5)',                      1,       {single(2.5), 5, 1},                          trials
  'K = true',                             1,       {true, 5, 1},                                 trials
  'K = 2i',                               1,       {2i, 5, 1},                                   trials
  'K = ''2''',                            1,       {'2', 5, 1},                                  trials
  'K checked before the rate',            1,       {-1, 'x', 1},                                 trials
  'one seed too few',                     1,       {3, 5, 1, 'Seeds', [1 2]},                    seeds
  'seed -1',                              1,       {2, 5, 1, 'Seeds', [1 -1]},                   seeds
  'seed 2^32',                            1,       {1, 5, 1, 'Seeds', 2^32},                     seeds
  'seed 0.5',                             1,       {1, 5, 1, 'seeds', 0.5},                      seeds
  'seed NaN',                             2,       {1, 5, 1, 'SEEDS', NaN},                      seeds
  'int32 seed -1',                        1,       {2, 5, 1, 'Seeds', int32([1 -1])},            seeds
  'logical seeds',                        1,       {2, 5, 1, 'Seeds', [true false]},             seeds
  'single seed 2^32',                     1,       {1, 5, 1, 'Seeds', single(2^32)},             seeds
  'seeds in a cell',                      1,       {2, 5, 1, 'Seeds', {1, 2}},                   seeds
  'seeds for no trial',                   1,       {0, 5, 1, 'Seeds', 1},                        seeds
  'seeds checked before the rate matrix', 1,       {3, ones(2), 1, 'Seeds', 1},                  seeds
  '2x2 rate for 3 trials',                1,       {3, ones(2), 0.1},                            columns
  'rate columns before tickgen''s checks', 1,      {1, ones(3, 2), -1, 'bad'},                   columns
};
% The options: each malformed one named in its own message.
opt = @(cause, text) {['tickgen_trials:' cause], text};
unknown = @(name) opt('unknownOption', sprintf(['Unknown option ''%s'': the options are ''Seeds'', ''PerTrial'', ' ...
                                                 '''Interval'', ''CV'', ''DeadTime'' and ''Start''.'], name));
cases = [cases; {
  '''Seed'' for ''Seeds''',               1,       {3, 20, 1, 'Seed', 1:3},                      unknown('Seed')
  '''seedss'' after the method',          1,       {1, [1 2], 0.1, 'approx', 'seedss', 1},       unknown('seedss')
  'an unknown name after the method',     1,       {1, [1 2], 0.1, 'approx', 'Colour', 1},       unknown('Colour')
  'a control character in the name',      1,       {1, 20, 1, 'Seeds', 1, ['Se' char(7)], 1},   unknown('Se?')
  'a name of 40 letters',                 1,       {1, 20, 1, 'Seeds', 1, repmat('a', 1, 40), 1}, unknown('...')
  '''Seeds'' before the method',          1,       {3, [1 2], 0.1, 'Seeds', 1:3, 'transform'},   opt('misplacedOption', 'The option ''Seeds'' must come after tickgen''s arguments.')
  '''Seeds'' in the place of T',          1,       {3, 20, 'Seeds', 1:3},                        opt('misplacedOption', 'The option ''Seeds'' must come after tickgen''s arguments.')
  '''Seeds'' with no value',              1,       {3, 20, 1, 'Seeds'},                          opt('optionWithoutValue', 'The option ''Seeds'' has no value.')
  '''PerTrial'' with no value',           1,       {3, [1 2 3], 1, 'pertrial'},                  opt('optionWithoutValue', 'The option ''PerTrial'' has no value.')
  '''Seeds'' twice',                      1,       {1, 20, 1, 'Seeds', 1, 'SEEDS', 2},           opt('repeatedOption', 'The option ''Seeds'' is given twice.')
  'a number for a name',                  1,       {1, 20, 1, 'Seeds', 1, 5},                    opt('badOptionName', 'Argument 6 must be an option name.')
  '''PerTrial'' of two values',           1,       {2, [1 2], 1, 'PerTrial', [true true]},       {'tickgen_trials:badPerTrial', 'The value of the option ''PerTrial'' must be true or false.'}
  '''PerTrial'' of 2',                    1,       {2, [1 2], 1, 'PerTrial', 2},                 {'tickgen_trials:badPerTrial', 'The value of the option ''PerTrial'' must be true or false.'}
  '''PerTrial'' of NaN',                  1,       {2, [1 2], 1, 'PerTrial', NaN},               {'tickgen_trials:badPerTrial', 'The value of the option ''PerTrial'' must be true or false.'}
  '''PerTrial'' rates one short',         1,       {3, [1 2], 1, 'PerTrial', true},              {'tickgen_trials:perTrialRates', 'With ''PerTrial'', the rate must be a vector of one rate for each trial.'}
  'a 3-d rate',                           1,       {4, ones(2, 3, 2), 0.01, 'transform'},        {'tickgen:badRate', 'The first argument must be a real, double-precision scalar or vector.'}
  'a 1x3x2 rate',                         1,       {2, ones(1, 3, 2), 0.01},                     {'tickgen:badRate', 'The first argument must be a real, double-precision scalar or vector.'}
  '''PerTrial'' and a method',            1,       {2, [1 2], 1, 'transform', 'PerTrial', true}, {'tickgen:methodWithScalarRate', 'Exactly two input arguments required if ''rate'' is a scalar.'}
}];
for i = 1:size(cases, 1)
  [what, nout, args, expected] = cases{i, :};
  use_rand('record');
  try
    out = cell(1, nout);
    [out{:}] = tickgen_trials(args{:});
    check(false, '%s: no error, expected "%s"', what, expected{2});
  catch err
    check(strcmp(err.message, ['tickgen_trials: ' expected{2}]) && strcmp(err.identifier, expected{1}), ...
          '%s: got "%s" (%s), expected "tickgen_trials: %s" (%s)', what, err.message, err.identifier, ...
          expected{2}, expected{1});
  end
  check(isempty(rand_requests()), '%s: nothing drawn', what);
  use_rand('off');
end

% tickgen's checks on the arguments after K (and the seeds after them):
% the message and identifier tickgen gives for the same arguments.
shared = {
  'four arguments',                 {[1 2], 0.1, 'approx', 1}
  'complex rate',                   {[1 2i], 0.1}
  'int32 rate',                     {int32([1 2]), 0.1}
  'sparse rate',                    {sparse([1 0 2]), 0.1}
  'complex 2x2 rate',               {[1 2; 3 4i], 0.1}
  'empty rate',                     {[], 0.1}
  'scalar rate and a method',       {5, 1, 'approx'}
  'numeric method',                 {[1 2], 0.1, 3}
  'empty method',                   {[1 2], 0.1, ''}
  'capital letter',                 {[1 2], 0.1, 'Approx'}
  'NUL after a valid name',         {[1 2], 0.1, ['approx' char(0)]}
  '1x2 T',                          {5, [1 2]}
  'T = 0',                          {5, 0}
  'T = Inf',                        {5, Inf}
  'dt = 0',                         {[1 2], 0}
  'dt = Inf',                       {[1 2], Inf}
  'N * dt overflows',               {[1 2], 1e308}
  'NaN sample',                     {[1 NaN 2], 0.1, 'transform'}
  'Inf scalar rate',                {Inf, 1}
  'expected count 1e10',            {1e10, 1}
  'sampled, expected count 6e9',    {[3e9 3e9], 1, 'transform'}
};
for i = 1:size(shared, 1)
  [what, args] = shared{i, :};
  try
    tickgen(args{:});
    check(false, '%s: tickgen gave no error', what);
    continue
  catch mine
  end
  for tail = {{}, {'Seeds', [4 5]}}
    use_rand('record');
    try
      tickgen_trials(2, args{:}, tail{1}{:});
      check(false, '%s: no error from tickgen_trials', what);
    catch err
      check(strcmp(err.message, strrep(mine.message, 'tickgen: ', 'tickgen_trials: ')) && ...
            strcmp(err.identifier, mine.identifier), '%s: got "%s" (%s), tickgen gives "%s" (%s)', ...
            what, err.message, err.identifier, mine.message, mine.identifier);
    end
    check(isempty(rand_requests()), '%s: nothing drawn', what);
    use_rand('off');
  end
end
% A matrix rate whose trials expect too many events fails before any trial.
use_rand('record');
try
  tickgen_trials(2, [1 3e9; 1 3e9], 1, 'transform');
  check(false, 'a matrix of too many events: no error');
catch err
  check(~isempty(strfind(err.message, 'The expected number of events is too large.')), ...
        'a matrix of too many events: got "%s"', err.message);
end
check(isempty(rand_requests()), 'a matrix of too many events: nothing drawn');
use_rand('off');

% The guard: missing, or one of the user's own earlier on the path that
% returns 7, a struct or an onCleanup object that puts nothing back, ends
% a seeded call before any trial, and the caller's state stays as it was.
% Each guard lies in a folder of its own: Octave would keep a file
% rewritten within the same second.  The first two are refused before
% anything is drawn; the third once its probe puts nothing back, after the
% two numbers that tell which generator rand is on.
guards = {
  'returns 7',                  'guard = 7;',                   0
  'returns a struct',           'guard = struct(''a'', 1);',    0
  'returns onCleanup(@() 1)',   'guard = onCleanup(@() 1);',    2
};
bad = {'tickgen_trials:badRngGuard', ['The function tickgen_rng_guard must return an onCleanup object that ' ...
       'puts the saved generator state back.']};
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
% Without it: the modules alone in a folder of their own.
alone = tempname();
mkdir(alone);
module = which('tickgen_trials');
copyfile(module, alone);
copyfile(which('tickgen'), alone);
% The guard may sit in another folder than the modules (the modules of
% the other complex API are run beside the build's toolbox folder).
original = {fileparts(module)};
if ~strcmp(fileparts(which('tickgen_rng_guard')), original{1})
  original{end + 1} = fileparts(which('tickgen_rng_guard'));
end
rmpath(original{:});
addpath(alone, '-begin');
rehash();
check_guard('no guard on the path', {'tickgen_trials:noRngGuard', ...
            'Seeded trials need the function tickgen_rng_guard on the path, beside tickgen_trials.'}, 0);
rmpath(alone);
for i = numel(original):-1:1               % the modules' folder first again
  addpath(original{i}, '-begin');
end
check(strcmp(which('tickgen_trials'), module), 'the module is %s again', module);
clear('tickgen_trials', 'tickgen');
confirm_recursive_rmdir(false, 'local');
rmdir(alone, 's');
rehash();

% A rand of the user's own that returns the wrong thing is refused as
% tickgen refuses it; the guard still puts the generator back.
rand('state', 2);
before = rand('state');
use_rand('reply', @(sz) single(builtin('rand', sz)));
try
  tickgen_trials(3, 20, 1, 'Seeds', 1:3);
  check(false, 'rand returning singles: no error');
catch err
  check(strcmp(err.message, ['tickgen_trials: The host function rand must return a real double array ' ...
                             'of the requested size.']), 'rand returning singles: got "%s"', err.message);
end
use_rand('off');
check(isequal(rand('state'), before), 'rand returning singles: the caller''s state is put back');

% A rand of the user's own that returns a number outside (0, 1) ends the
% call with tickgen's message and identifier, here in the last trial (the
% last number of each request is 1, left undrawn at the end of the batch
% it falls in); with seeds the guard still puts the generator back.
outside = 'tickgen_trials: The host function rand must return numbers in the open interval (0, 1).';
for seeded = [false, true]
  rand('state', 2);
  before = rand('state');
  call = {50, 20, 1};
  if seeded
    call = [call, {'Seeds', 1:50}];
  end
  use_rand('reply', @(sz) [builtin('rand', [1, sz(2) - 1]), 1]);
  try
    tickgen_trials(call{:});
    check(false, 'rand returning a 1 (seeds: %d): no error', seeded);
  catch err
    check(strcmp(err.message, outside) && strcmp(err.identifier, 'tickgen:randOutOfRange'), ...
          'rand returning a 1 (seeds: %d): got "%s" (%s)', seeded, err.message, err.identifier);
  end
  use_rand('off');
  check(~seeded || isequal(rand('state'), before), 'rand returning a 1: the caller''s state is put back');
end
end

function check_guard(what, expected, drawn)
rand('state', 3);
before = rand('state');
use_rand('record');
try
  tickgen_trials(3, 20, 1, 'Seeds', 1:3);
  check(false, '%s: no error', what);
catch err
  check(strcmp(err.identifier, expected{1}) && strcmp(err.message, ['tickgen_trials: ' expected{2}]), ...
        '%s: got "%s" (%s)', what, err.message, err.identifier);
end
check(isequal(rand_requests(), ones(1, drawn)), '%s: %d numbers drawn', what, drawn);
use_rand('off');
check(isequal(rand('state'), before), '%s: the caller''s state is as it was', what);
end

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
  'K = int32(2)',                         1,       {int32(2), 5, 1},                             trials
  'K = 2i',                               1,       {2i, 5, 1},                                   trials
  'K = ''2''',                            1,       {'2', 5, 1},                                  trials
  'K checked before the rate',            1,       {-1, 'x', 1},                                 trials
  'one seed too few',                     1,       {3, 5, 1, 'Seeds', [1 2]},                    seeds
  'seed -1',                              1,       {2, 5, 1, 'Seeds', [1 -1]},                   seeds
  'seed 2^32',                            1,       {1, 5, 1, 'Seeds', 2^32},                     seeds
  'seed 0.5',                             1,       {1, 5, 1, 'seeds', 0.5},                      seeds
  'seed NaN',                             2,       {1, 5, 1, 'SEEDS', NaN},                      seeds
  'int32 seeds',                          1,       {2, 5, 1, 'Seeds', int32([1 2])},             seeds
  'seeds in a cell',                      1,       {2, 5, 1, 'Seeds', {1, 2}},                   seeds
  'seeds for no trial',                   1,       {0, 5, 1, 'Seeds', 1},                        seeds
  'seeds checked before the rate matrix', 1,       {3, ones(2), 1, 'Seeds', 1},                  seeds
  '2x2 rate for 3 trials',                1,       {3, ones(2), 0.1},                            columns
  'rate columns before tickgen''s checks', 1,      {1, ones(3, 2), -1, 'bad'},                   columns
};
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

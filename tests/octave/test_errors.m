function test_errors()
%TEST_ERRORS  Every argument error, with its identifier and its exact
%   message as Octave shows it, and the order in which the checks run.
nargs = {'tickgen:argumentCount', 'Requires two or three input arguments.'};
first = {'tickgen:badRate', 'The first argument must be a real, double-precision scalar or vector.'};
many = {'tickgen:tooManySamples', 'The rate has too many samples.'};
scalar3 = {'tickgen:methodWithScalarRate', 'Exactly two input arguments required if ''rate'' is a scalar.'};
mstring = {'tickgen:badMethodArgument', 'The third argument argument must be a valid method string.'};
mtype = {'tickgen:unknownMethod', 'Invalid method type.'};
second = {'tickgen:badSecondArgument', 'The second argument must be a real, double-precision scalar.'};
tpos = {'tickgen:nonPositiveTime', 'The simulation time must be greater than zero.'};
tfin = {'tickgen:infiniteTime', 'The simulation time must be finite.'};
dtpos = {'tickgen:nonPositivePeriod', 'The rate function sampling period must be greater than zero.'};
dtfin = {'tickgen:infinitePeriod', 'The rate function sampling period must be finite.'};
finite = {'tickgen:nonFiniteRate', 'The rate must be finite.'};
large = {'tickgen:tooManyEvents', 'The expected number of events is too large.'};
badrand = {'tickgen:badRandResult', ...
           'The host function rand must return a real double array of the requested size.'};

cases = {
  % what                                   arguments                          message
  'no argument',                           {},                                 nargs
  'one argument',                          {5},                                nargs
  'four arguments',                        {[1 2], 0.1, 'approx', 1},          nargs
  '2x2 rate',                              {ones(2), 0.1},                     first
  'complex rate',                          {[1 2i], 0.1},                      first
  'complex scalar with zero imaginary',    {complex(5, 0), 1},                 first
  'int32 rate',                            {int32([1 2]), 0.1},                first
  'single rate',                           {single(5), 1},                     first
  'logical rate',                          {true, 1},                          first
  'char rate',                             {'ab', 0.1},                        first
  'cell rate',                             {{1, 2}, 0.1},                      first
  'sparse rate',                           {sparse([1 0 2]), 0.1},             first
  '0x0 rate',                              {[], 0.1},                          first
  '2x0 rate',                              {zeros(2, 0), 0.1},                 first
  '2^31 samples (a lazy range)',           {1:2^31, 0.1},                      many
  'scalar rate and a valid method',        {5, 1, 'approx'},                   scalar3
  'scalar rate and a bad method',          {5, -1, 'nonsense'},                scalar3
  'numeric method',                        {[1 2], 0.1, 3},                    mstring
  'empty method',                          {[1 2], 0.1, ''},                   mstring
  '11-character method',                   {[1 2], 0.1, 'integ&fire1'},        mstring
  'cell method',                           {[1 2], 0.1, {'approx'}},           mstring
  'capital letter',                        {[1 2], 0.1, 'Approx'},             mtype
  'trailing blank',                        {[1 2], 0.1, 'approx '},            mtype
  'prefix',                                {[1 2], 0.1, 'integ'},              mtype
  '2x3 char matrix',                       {[1 2], 0.1, ['app'; 'rox']},       mtype
  'NUL after a valid name',                {[1 2], 0.1, ['approx' char(0)]},   mtype
  'method checked before dt',              {[1 2], -1, 'bad'},                 mtype
  'method checked before the rate values', {[1 NaN], 0.1, 'bad'},              mtype
  'valid method, then a 1x2 dt',           {[1 2], [0.1 0.2], 'transform'},    second
  '1x2 T',                                 {5, [1 2]},                         second
  'empty T',                               {5, []},                            second
  'int32 T',                               {5, int32(1)},                      second
  'complex T',                             {5, 1i},                            second
  'char dt',                               {[1 2], 'a'},                       second
  'T = 0',                                 {5, 0},                             tpos
  'T = -1',                                {5, -1},                            tpos
  'T = NaN',                               {5, NaN},                           tpos
  'T = -Inf',                              {5, -Inf},                          tpos
  'T = Inf',                               {5, Inf},                           tfin
  'dt = 0',                                {[1 2], 0},                         dtpos
  'dt = NaN',                              {[1 2], NaN, 'integ&fire'},         dtpos
  'dt = Inf',                              {[1 2], Inf},                       dtfin
  'N * dt overflows',                      {[1 2], 1e308},                     tfin
  'dt checked before the rate values',     {[1 NaN], 0},                       dtpos
  'NaN sample',                            {[1 NaN 2], 0.1, 'transform'},      finite
  'Inf sample',                            {[Inf; 1], 0.1},                    finite
  '-Inf sample',                           {[1 -Inf], 0.1, 'integ&fire'},      finite
  'NaN scalar rate',                       {NaN, 1},                           finite
  'Inf scalar rate',                       {Inf, 1},                           finite
  'expected count 1e10',                   {1e10, 1},                          large
  'expected count 2^31',                   {2^31, 1},                          large
  'sampled, expected count 6e9',           {[3e9 3e9], 1, 'transform'},        large
};
for i = 1:size(cases, 1)
  expect_error(cases{i, 3}, cases{i, 2}, cases{i, 1});
end

% The identifier and the message as a user's catch block sees them, and
% the next call works.
try
  tickgen(1, 0);
  check(false, 'tickgen(1, 0) is an error');
catch err
  check(strcmp(err.identifier, 'tickgen:nonPositiveTime') && ...
        strcmp(err.message, 'tickgen: The simulation time must be greater than zero.'), ...
        'tickgen(1, 0): got "%s" "%s"', err.identifier, err.message);
end
check(isequal(size(tickgen(5, 1e-9)), [0 0]), 'a call after an error runs normally');

% Double quotes make a character array in Octave, so "transform" is the
% same method as 'transform'; a double-quoted bad name is a bad name.
rand('state', 4);
a = tickgen([50 0 200 10], 0.01, 'transform');
rand('state', 4);
b = tickgen([50 0 200 10], 0.01, "transform");
check(ischar("transform") && isequal(a, b), 'a double-quoted method name is the same method');
expect_error(mtype, {[1 2], 0.1, "Transform"}, 'double-quoted bad name');

% A rand of the user's own that returns anything but a real double array
% of the requested size is refused before its numbers are read.
rands = {
  'single numbers',        @(sz) single(builtin('rand', sz))
  'complex numbers',       @(sz) complex(builtin('rand', sz), 0)
  'one number too few',    @(sz) builtin('rand', [1, sz(2) - 1])
  'one number too many',   @(sz) builtin('rand', [1, sz(2) + 1])
  'int32 array',           @(sz) int32(ones(sz))
  'sparse array',          @(sz) sparse(builtin('rand', sz))
  'char array',            @(sz) repmat('a', sz)
  'cell array',            @(sz) num2cell(builtin('rand', sz))
};
for i = 1:size(rands, 1)
  use_rand('reply', rands{i, 2});
  expect_error(badrand, {20, 1}, ['rand returning ' rands{i, 1}]);
  use_rand('off');
end
% A rand of the user's own that returns numbers outside (0, 1) ends the
% call at once with its message, whatever the method and wherever the
% number sits in the batch.
inside = {'tickgen:randOutOfRange', 'The host function rand must return numbers in the open interval (0, 1).'};
values = {
  'ones',              @(sz) ones(sz)
  'twos',              @(sz) 2 * ones(sz)
  'Inf',               @(sz) Inf(sz)
  'NaN',               @(sz) NaN(sz)
  'zeros',             @(sz) zeros(sz)
  'minus ones',        @(sz) -ones(sz)
  'a single 1 first',  @(sz) with_one(sz, 1)
  'a single 1 last',   @(sz) with_one(sz, sz(2))
};
forms = {
  'constant rate',     {100, 1}
  'approx',            {100 * ones(1, 50), 0.01}
  'transform',         {100 * ones(1, 50), 0.01, 'transform'}
  'integ&fire',        {100 * ones(1, 50), 0.01, 'integ&fire'}
};
for i = 1:size(values, 1)
  for j = 1:size(forms, 1)
    use_rand('reply', values{i, 2});
    t0 = tic;
    expect_error(inside, forms{j, 2}, sprintf('%s: rand returning %s', forms{j, 1}, values{i, 1}));
    check(toc(t0) < 1, '%s: rand returning %s ends at once (%.1f s)', forms{j, 1}, values{i, 1}, toc(t0));
    use_rand('off');
  end
end
% The number nearest 1 that the built-in rand can give stays valid.
use_rand('script', [repmat(1 - 2^-53, 1, 3), builtin('rand', 1, 400)]);
check(numel(tickgen(20, 1)) >= 3, 'rand returning 1 - 2^-53: a valid number');
use_rand('off');

% The requested count in another shape is accepted: only the count matters.
use_rand('reply', @(sz) builtin('rand', [sz(2), 1]));
check(size(tickgen(20, 1), 1) <= 1, 'rand returning a column of the requested count');
use_rand('off');
% An error inside the user's rand ends the call with that error, its
% identifier included.
use_rand('reply', @(sz) error('myrand:broken', 'myrand: broken'));
try
  tickgen(20, 1);
  check(false, 'an error in rand ends the call');
catch err
  check(~isempty(strfind(err.message, 'myrand: broken')), 'an error in rand ends the call, got "%s"', err.message);
  check(strcmp(err.identifier, 'myrand:broken'), 'the error in rand keeps its identifier, got "%s"', ...
        err.identifier);
end
use_rand('off');
end

function u = with_one(sz, k)
% rand's numbers for the size vector SZ, with a 1 in place K.
u = builtin('rand', sz);
u(k) = 1;
end

function test_renewal()
%TEST_RENEWAL  tickgen_renewal in Octave: the Poisson process is tickgen's,
%   bit for bit, with the same requests to rand and the stream left where
%   tickgen leaves it, over many states, rates and option forms; a random
%   attack of calls with good and bad options of every class, each ending
%   as a model of the checks says (the message, nothing drawn), and each
%   train that runs in its window, in order, with the dead time between
%   events; and a rand that returns numbers outside (0, 1), the wrong size
%   or class, ends every law's call with tickgen's message.

% ---- The Poisson process is tickgen's -----------------------------------
dt = 1e-3;
wave = 30 + 25 * sin(2 * pi * 2 * (0:1999) * dt);
steps = [0 0 5 5 20 0 -10 -10 -30 40 2 0 2000 -1 80 0.5 300 0 -5 10];
forms = {{}, {'Interval', 'exponential'}, {'interval', 'GAMMA', 'cv', 1}, {'Start', 'event'}, ...
         {'DeadTime', 0, 'Start', 'equilibrium'}};
calls = 0;
for s = 1:120
  rate = [0.5, 3, 20, 150, 1000](mod(s, 5) + 1);
  T = [0.37, 1, 4](mod(s, 3) + 1);
  f = forms{mod(s, numel(forms)) + 1};
  sampled = {wave, steps}{mod(s, 2) + 1};
  period = [dt, 0.05](mod(s, 2) + 1);
  use_rand('record');
  rand('state', s);
  a = tickgen(rate, T);
  b = tickgen(sampled, period, 'transform');
  after = rand(1, 3);
  global TICKGEN_RAND
  requests = TICKGEN_RAND.calls;
  use_rand('record');
  rand('state', s);
  c = tickgen_renewal(rate, T, f{:});
  d = tickgen_renewal(sampled, period, f{:});
  check(isequal(rand(1, 3), after), 'state %d: the stream is not where tickgen leaves it', s);
  check(isequal(TICKGEN_RAND.calls, requests), 'state %d: other requests than tickgen''s', s);
  use_rand('off');
  check(isequal(c, a) && isequal(size(c), size(a)), 'state %d: the constant rate is not tickgen''s', s);
  check(isequal(d, b) && isequal(size(d), size(b)), 'state %d: the sampled rate is not transform''s', s);
  calls = calls + 2;
end
fprintf('test_renewal: %d calls equal to tickgen''s\n', calls);

% ---- A random attack of calls ------------------------------------------------
rand('state', 77);
pick = @(c) c{randi(numel(c))};
names = {'Interval', 'CV', 'DeadTime', 'Start', 'interval', 'DEADTIME', 'Interval', 'CV', 'DeadTime', ...
         'Start', 'Law', 'Dead', '', 5, {'CV'}, "CV", 'cv '};
values = {'gamma', 'lognormal', 'invgauss', 'exponential', 'Gamma', 'weibull', 'event', 'equilibrium', ...
          'Event', 'now', 0, 1, 0.3, 2, 1e-3, 1e3, 1001, -1, NaN, Inf, -Inf, 1i, [1 2], single(2), int32(1), ...
          true, {}, struct(), 'x', 0.001, 0.01, 5e-3, -0, []};
ran = 0;
refused = 0;
for k = 1:1500
  if rand() < 0.5
    rate = pick({20, 0, -3, 200, 5e4, 20, 20});
    second = pick({1, 3, 0.5, -1, 1, 1});
  else
    rate = pick({wave, steps, [1 2 3], zeros(1, 0), [1; 5; 9]});
    second = pick({dt, 0.01, 0.1, 0, dt, dt});
  end
  args = {rate, second};
  n = randi([0 4]);
  for j = 1:n
    name = pick(names);
    args{end + 1} = name;
    if j < n || rand() < 0.9
      args{end + 1} = pick(values);
      if rand() < 0.7 && ischar(name)  % mostly a value that fits the name
        switch lower(name)
          case 'interval', args{end} = pick({'gamma', 'lognormal', 'invgauss', 'exponential', 'InvGauss'});
          case 'cv', args{end} = pick({0.3, 1, 2, 0.001, 1000, 0.7});
          case 'deadtime', args{end} = pick({0, 1e-3, 2e-3, 0.01, -0});
          case 'start', args{end} = pick({'event', 'equilibrium', 'EVENT'});
        end
      end
    end
  end
  expected = model(args);
  use_rand('record');
  try
    t = tickgen_renewal(args{:});
    got = '';
    ident = '';
  catch err
    got = err.message;
    ident = err.identifier;
  end
  global TICKGEN_RAND
  drew = numel(TICKGEN_RAND.calls);
  use_rand('off');
  if ~isempty(expected)
    refused = refused + 1;
    check(strcmp(got, ['tickgen_renewal: ' expected{2}]), 'call %d: got "%s", expected "%s"', k, got, expected{2});
    check(strcmp(ident, expected{1}), 'call %d: identifier "%s", expected "%s"', k, ident, expected{1});
    check(drew == 0, 'call %d: drew numbers before an argument error', k);
    continue
  end
  check(isempty(got), 'call %d: failed with "%s"', k, got);
  if ~isempty(got), continue; end
  ran = ran + 1;
  [d, window, closed] = run_facts(args);
  check(isempty(t) && isequal(size(t), [0 0]) || size(t, 1) == 1, 'call %d: not a row or []', k);
  check(all(t > 0) && (all(t < window) || (closed && all(t <= window))), 'call %d: outside the window', k);
  check(all(diff(t) >= d * (1 - 1e-12)), 'call %d: an event inside the dead time or out of order', k);
end
fprintf('test_renewal: %d random calls ran, %d refused as the model says\n', ran, refused);

% ---- A rand of its own ------------------------------------------------------
laws = {{}, {'CV', 0.5}, {'CV', 2, 'DeadTime', 0.01}, {'Interval', 'lognormal', 'CV', 2}, ...
        {'Interval', 'invgauss', 'CV', 0.3, 'Start', 'event'}, {'Interval', 'exponential', 'DeadTime', 0.01}};
replies = {@(sz) [1, 0.5 * ones(1, prod(sz) - 1)], @(sz) [0.5 * ones(1, prod(sz) - 1), 0], ...
           @(sz) NaN(sz), @(sz) 0.5 * ones(1, prod(sz) + 1), @(sz) single(0.5 * ones(sz))};
messages = {'The host function rand must return numbers in the open interval (0, 1).', ...
            'The host function rand must return numbers in the open interval (0, 1).', ...
            'The host function rand must return numbers in the open interval (0, 1).', ...
            'The host function rand must return a real double array of the requested size.', ...
            'The host function rand must return a real double array of the requested size.'};
for i = 1:numel(laws)
  for j = 1:numel(replies)
    for r = {{20, 1}, {wave, dt}}
      use_rand('reply', replies{j});
      try
        tickgen_renewal(r{1}{:}, laws{i}{:});
        got = '';
      catch err
        got = err.message;
      end
      use_rand('off');
      check(strcmp(got, ['tickgen_renewal: ' messages{j}]), 'law %d, reply %d: got "%s"', i, j, got);
    end
  end
end
end

function e = model(args)
% The error the checks must end with, {identifier, message}, or {} when
% none: the argument count, tickgen's checks on the rate and T or dt (as
% tickgen gives them), the form of each pair in order, the values in a
% fixed order, then the exponential's CV and the dead time against every
% sample.
e = {};
try
  if isscalar(args{1}) && isa(args{1}, 'double')
    tickgen(args{1}, args{2});
  else
    tickgen(args{1}, args{2}, 'transform');
  end
catch err
  msg = regexprep(err.message, '^tickgen: ', '');
  if ~strcmp(msg, 'The expected number of events is too large.')
    e = {err.identifier, msg};
    return
  end
end
opts = args(3:end);
canonical = {'Interval', 'CV', 'DeadTime', 'Start'};
given = cell(1, 4);
for k = 1:2:numel(opts)
  name = opts{k};
  if ~ischar(name) && ~isa(name, 'string')
    e = {'tickgen_renewal:badOptionName', sprintf('Argument %d must be an option name.', k + 2)};
    return
  end
  if isempty(name) || size(name, 1) ~= 1 || numel(name) > 31 || any(name == 0)
    text = '...';
  else
    text = name;
  end
  row = find(strcmpi(text, canonical));
  if isempty(row)
    e = {'tickgen_renewal:unknownOption', ...
         sprintf('Unknown option ''%s'': the options are ''Interval'', ''CV'', ''DeadTime'' and ''Start''.', text)};
    return
  end
  if k == numel(opts)
    e = {'tickgen_renewal:optionWithoutValue', sprintf('The option ''%s'' has no value.', canonical{row})};
    return
  end
  if ~isempty(given{row})
    e = {'tickgen_renewal:repeatedOption', sprintf('The option ''%s'' is given twice.', canonical{row})};
    return
  end
  given{row} = {opts{k + 1}};
end
law = 'gamma';
cv = 1;
d = 0;
if ~isempty(given{1})
  v = given{1}{1};
  if ~ischar(v) || size(v, 1) ~= 1 || ~any(strcmpi(v, {'gamma', 'lognormal', 'invgauss', 'exponential'}))
    e = {'tickgen_renewal:unknownInterval', ...
         'The interval law must be ''exponential'', ''gamma'', ''lognormal'' or ''invgauss''.'};
    return
  end
  law = lower(v);
end
if ~isempty(given{2})
  v = given{2}{1};
  if ~isa(v, 'double') || ~isreal(v) || numel(v) ~= 1 || ~(v >= 1e-3 && v <= 1e3)
    e = {'tickgen_renewal:badCV', 'The coefficient of variation must be a real double scalar from 0.001 to 1000.'};
    return
  end
  cv = v;
end
if ~isempty(given{3})
  v = given{3}{1};
  if ~isa(v, 'double') || ~isreal(v) || numel(v) ~= 1 || ~(v >= 0) || ~isfinite(v)
    e = {'tickgen_renewal:badDeadTime', 'The dead time must be a finite, non-negative real double scalar.'};
    return
  end
  d = v;
end
if ~isempty(given{4})
  v = given{4}{1};
  if ~ischar(v) || size(v, 1) ~= 1 || ~any(strcmpi(v, {'equilibrium', 'event'}))
    e = {'tickgen_renewal:unknownStart', 'The start must be ''equilibrium'' or ''event''.'};
    return
  end
end
if strcmp(law, 'exponential') && cv ~= 1
  e = {'tickgen_renewal:exponentialCV', 'The exponential law has a coefficient of variation of 1.'};
  return
end
if d ~= 0 && any(~(args{1}(:) * d < 1))
  e = {'tickgen_renewal:deadTimeTooLong', 'The rate times the dead time must be below 1 in every sample.'};
  return
end
r = args{1}(:);
if d ~= 0 && any(r > 0 & isinf(r ./ (1 - r * d)))
  e = {'tickgen_renewal:freeRateTooLarge', ...
       'The free rate, rate / (1 - rate times the dead time), must be finite in every sample.'};
  return
end
end

function [d, window, closed] = run_facts(args)
% The dead time of a call that runs, its window's end, and whether the
% window is closed at the end (a sampled rate).
d = 0;
for k = 3:2:numel(args)
  if strcmpi(char(args{k}), 'deadtime'), d = args{k + 1}; end
end
closed = ~isscalar(args{1});
if closed
  window = args{2} * numel(args{1});
else
  window = args{2};
end
end

function test_help()
%TEST_HELP  help tickgen prints the text of tickgen.m, which names every
%   message the module's sources can give, with its identifier, and only
%   functions that are there, while calls go to the compiled module; and
%   build_tickgen builds a module that gives the same results.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
module = which('tickgen');
[~, ~, ext] = fileparts(module);
check(strcmp(ext, ['.' mexext()]), 'tickgen is the compiled module, got "%s"', module);

text = evalc('help tickgen');
for line = {'Event times of a Poisson process', 'T = TICKGEN(RATE, TEND)', ...
            'T = TICKGEN(RATE, DT, METHOD)', '''approx''', '''transform''', '''integ&fire''', ...
            '1-by-Nout row vector', '0-by-0 empty array', 'Examples:', '(0:1999) * dt'}
  check(~isempty(strfind(text, line{1})), 'help tickgen shows "%s"', line{1});
end
% The H1 line is the summary alone, which lookfor shows after the name.
h1 = strtrim(get_first_help_sentence('tickgen'));
check(strcmp(h1, 'Event times of a Poisson process (a spike train).'), 'the H1 line is "%s"', h1);

% Every function the help points to is there, in the folder that holds the
% module or among the host's own: the help stays true wherever it is installed.
also = regexp(text, 'See also ([^.]*)\.', 'tokens', 'once');
check(~isempty(also), 'help tickgen has a See also line');
for name = strtrim(strsplit(also{1}, ','))
  check(any(exist(name{1}) == [2 3 5]), 'help tickgen points to %s, which is not found', name{1});
end

% Every error and warning of the module's sources carries an identifier
% tickgen:<cause>, one per message, and the help lists each message just
% after its identifier.
sources = [dir(fullfile(root, 'gateway', '*.cpp')); dir(fullfile(root, 'generation', '*.cpp'))];
ids = {};
messages = {};
for i = 1:numel(sources)
  code = fileread(fullfile(sources(i).folder, sources(i).name));
  check(isempty(regexp(code, 'mex(?:ErrMsgTxt|WarnMsgTxt)\(', 'once')), ...
        '%s gives every message with an identifier', sources(i).name);
  found = regexp(code, 'mex(?:ErrMsgIdAndTxt|WarnMsgIdAndTxt)\("([^"]*)",\s*"([^"]*)"\)', 'tokens');
  ids = [ids, cellfun(@(c) c{1}, found, 'UniformOutput', false)];
  messages = [messages, cellfun(@(c) c{2}, found, 'UniformOutput', false)];
end
check(numel(unique(messages)) >= 10, 'found the module''s messages in its sources (%d)', numel(unique(messages)));
flat = regexprep(text, '\s+', ' ');
for k = 1:numel(ids)
  check(~isempty(regexp(ids{k}, '^tickgen:[a-z]\w*$', 'once')), 'identifier "%s" is tickgen:<cause>', ids{k});
  check(numel(unique(messages(strcmp(ids, ids{k})))) == 1, 'identifier "%s" names one message', ids{k});
  check(numel(unique(ids(strcmp(messages, messages{k})))) == 1, '"%s" has one identifier', messages{k});
  check(~isempty(strfind(flat, [ids{k} ' ' messages{k}])), 'help tickgen lists "%s" with "%s"', ...
        messages{k}, ids{k});
end

% build_tickgen, from the repository, builds a module of its own that
% gives the same times as the build's.
addpath(fullfile(root, 'toolbox'), '-end');
out = tempname();
evalc('build_tickgen(out)');
built = fullfile(out, ['tickgen.' mexext()]);
check(exist(built, 'file') == 2 || exist(built, 'file') == 3, 'build_tickgen wrote %s', built);
rand('state', 9);
a = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire')};
addpath(out, '-begin');
check(strcmp(which('tickgen'), built), 'the new module is called, got "%s"', which('tickgen'));
rand('state', 9);
b = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire')};
rmpath(out);
rmpath(fullfile(root, 'toolbox'));
check(isequal(a, b), 'the module from build_tickgen gives the same times');
clear('tickgen');
delete(built);
delete(fullfile(out, 'tickgen.m'));
rmdir(out);
end

function r = wave()
r = 40 + 30 * sin(2 * pi * (1:1000) * 1e-3);
end

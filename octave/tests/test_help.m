function test_help()
%TEST_HELP  help tickgen and help tickgen_trials print the text of their
%   help files, which name every message their modules' sources can give,
%   while calls go to the compiled modules; and build_tickgen builds
%   modules that give the same results.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
for name = {'tickgen', 'tickgen_trials'}
  module = which(name{1});
  [~, ~, ext] = fileparts(module);
  check(strcmp(ext, ['.' mexext()]), '%s is the compiled module, got "%s"', name{1}, module);
end

text = evalc('help tickgen');
for line = {'TICKGEN  Event times of a Poisson process', 'T = TICKGEN(RATE, TEND)', ...
            'T = TICKGEN(RATE, DT, METHOD)', '''approx''', '''transform''', '''integ&fire''', ...
            '1-by-Nout row vector', '0-by-0 empty array', 'Examples:', 'build_tickgen'}
  check(~isempty(strfind(text, line{1})), 'help tickgen shows "%s"', line{1});
end

% Every error and warning text in the module's sources is in the help;
% those of tickgen_trials' own entry point are in its help, below.
sources = [dir(fullfile(root, 'gateway', '*.cpp')); dir(fullfile(root, 'generation', '*.cpp'))];
sources = sources(~strcmp({sources.name}, 'tickgen_trials.cpp'));
messages = {};
for i = 1:numel(sources)
  code = fileread(fullfile(sources(i).folder, sources(i).name));
  found = regexp(code, 'mex(?:ErrMsgTxt|WarnMsgTxt)\("([^"]*)"\)', 'tokens');
  messages = [messages, cellfun(@(c) c{1}, found, 'UniformOutput', false)];
end
check(numel(messages) >= 10, 'found the module''s messages in its sources (%d)', numel(messages));
flat = regexprep(text, '\s+', ' ');
for m = unique(messages)
  check(~isempty(strfind(flat, m{1})), 'help tickgen lists "%s"', m{1});
end

% help tickgen_trials: its call forms, and each of its messages with its
% identifier, as the sources give them.
text = evalc('help tickgen_trials');
for line = {'TICKGEN_TRIALS  Many trials of tickgen in one call', 'C = TICKGEN_TRIALS(K, RATE, TEND)', ...
            '[T, TRIAL] = TICKGEN_TRIALS(...)', '''Seeds'', S', 'RAND(1, A + B)', 'TICKGEN_RNG_GUARD', 'Examples:'}
  check(~isempty(strfind(text, line{1})), 'help tickgen_trials shows "%s"', line{1});
end
code = fileread(fullfile(root, 'gateway', 'tickgen_trials.cpp'));
found = regexp(code, 'mexErrMsgIdAndTxt\("([^"]*)",\s*"([^"]*)"\)', 'tokens');
check(numel(found) >= 5, 'found tickgen_trials'' messages in its source (%d)', numel(found));
flat = regexprep(text, '\s+', ' ');
for i = 1:numel(found)
  check(~isempty(strfind(flat, found{i}{2})) && ~isempty(strfind(flat, ['(' found{i}{1} ')'])), ...
        'help tickgen_trials lists "%s" with (%s)', found{i}{2}, found{i}{1});
end

% build_tickgen, from the repository, builds modules of its own that give
% the same times as the build's.
addpath(root, '-end');
out = tempname();
evalc('build_tickgen(out)');
built = fullfile(out, {['tickgen.' mexext()], ['tickgen_trials.' mexext()]});
for i = 1:numel(built)
  check(exist(built{i}, 'file') == 2 || exist(built{i}, 'file') == 3, 'build_tickgen wrote %s', built{i});
end
rand('state', 9);
a = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire'), tickgen_trials(3, wave(), 1e-3, 'transform')};
addpath(out, '-begin');
check(strcmp(which('tickgen'), built{1}), 'the new module is called, got "%s"', which('tickgen'));
check(strcmp(which('tickgen_trials'), built{2}), 'the new module is called, got "%s"', which('tickgen_trials'));
rand('state', 9);
b = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire'), tickgen_trials(3, wave(), 1e-3, 'transform')};
rmpath(out);
rmpath(root);
check(isequal(a, b), 'the modules from build_tickgen give the same times');
clear('tickgen', 'tickgen_trials');
for i = 1:numel(built)
  delete(built{i});
end
rmdir(out);
end

function r = wave()
r = 40 + 30 * sin(2 * pi * (1:1000) * 1e-3);
end

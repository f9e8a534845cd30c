function test_help()
%TEST_HELP  help tickgen and help tickgen_trials print the text of their
%   help files, each of which names every message its module's sources can
%   give, with its identifier, and only functions that are there, while
%   calls go to the compiled modules; doc NAME shows NAME's own help; and
%   build_tickgen builds modules that give the same results.  Every other
%   module's help lists its messages too: the modules are those the
%   build's folder holds.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
compiled = dir(fullfile(fileparts(which('tickgen')), ['*.' mexext()]));
[~, modules] = cellfun(@fileparts, {compiled.name}, 'UniformOutput', false);
check(all(ismember({'tickgen', 'tickgen_trials'}, modules)), 'the build''s modules are %s', ...
      strjoin(modules, ', '));
for name = modules
  module = which(name{1});
  [~, ~, ext] = fileparts(module);
  check(strcmp(ext, ['.' mexext()]), '%s is the compiled module, got "%s"', name{1}, module);
end

text = evalc('help tickgen');
for line = {'Event times of a Poisson process', 'T = TICKGEN(RATE, TEND)', ...
            'T = TICKGEN(RATE, DT, METHOD)', '''approx''', '''transform''', '''integ&fire''', ...
            '1-by-Nout row vector', '0-by-0 empty array', 'Examples:', '(0:1999) * dt'}
  check(~isempty(strfind(text, line{1})), 'help tickgen shows "%s"', line{1});
end
% The H1 line is the summary alone, which lookfor shows after the name.
h1 = strtrim(get_first_help_sentence('tickgen'));
check(strcmp(h1, 'Event times of a Poisson process (a spike train).'), 'the H1 line is "%s"', h1);
check_see_also('tickgen', text);

% Every error and warning text in the shared sources and tickgen's entry
% point is in help tickgen; each other module's own are in its help, below.
sources = [dir(fullfile(root, 'gateway', '*.cpp')); dir(fullfile(root, 'generation', '*.cpp'))];
sources = sources(~ismember({sources.name}, [strcat(setdiff(modules, {'tickgen'}), '.cpp'), {'renewal_arguments.cpp'}]));
n = check_messages('tickgen', text, sources);
check(n >= 10, 'found the module''s messages in its sources (%d)', n);

% help tickgen_trials: its call forms, its H1 line, and each of its own
% messages with its identifier, as its source gives them.
text = evalc('help tickgen_trials');
for line = {'C = TICKGEN_TRIALS(K, RATE, TEND)', '[T, TRIAL] = TICKGEN_TRIALS(...)', ...
            '''Seeds'', S', 'RAND(1, A + B)', 'TICKGEN_RNG_GUARD', 'Examples:', '(0:1999) * dt', ...
            '''PerTrial'', true', 'Options.', 'Out of memory.', 'Seeds in Octave.'}
  check(~isempty(strfind(text, line{1})), 'help tickgen_trials shows "%s"', line{1});
end
h1 = strtrim(get_first_help_sentence('tickgen_trials'));
check(strcmp(h1, 'Many trials of tickgen in one call: exactly the trains of a loop.'), ...
      'the H1 line of tickgen_trials is "%s"', h1);
check_see_also('tickgen_trials', text);
n = check_messages('tickgen_trials', text, dir(fullfile(root, 'gateway', 'tickgen_trials.cpp')));
check(n >= 5, 'found tickgen_trials'' messages in its source (%d)', n);
check_seeding_messages('tickgen_trials', 'trials', text);
text = evalc('help tickgen_correlated');
for line = {'''mip''', '''sip''', '''cpp''', '''Jitter'', S', '''Seeds'', S', 'RATE*S/4', ...
            '[T, TRAIN] = TICKGEN_CORRELATED(...)', 'cross-correlogram', 'Examples:'}
  check(~isempty(strfind(text, line{1})), 'help tickgen_correlated shows "%s"', line{1});
end
check_see_also('tickgen_correlated', text);
check_seeding_messages('tickgen_correlated', 'ensembles', text);
for name = setdiff(modules, {'tickgen', 'tickgen_trials'})
  text = evalc(['help ' name{1}]);
  check(~isempty(strtrim(get_first_help_sentence(name{1}))), '%s has an H1 line', name{1});
  check_messages(name{1}, text, dir(fullfile(root, 'gateway', [name{1} '.cpp'])));
end

% help tickgen_renewal: its call forms, its H1 line, and each of its own
% messages with its identifier, as its sources give them.
text = evalc('help tickgen_renewal');
for line = {'T = TICKGEN_RENEWAL(RATE, TEND, NAME, VALUE, ...)', '''Interval''', '''DeadTime''', ...
            'LAMBDA(t) = RATE(t) / (1 - RATE(t)*D)', 'CV*(1 - RATE*D)', '''equilibrium''', 'Examples:'}
  check(~isempty(strfind(text, line{1})), 'help tickgen_renewal shows "%s"', line{1});
end
h1 = strtrim(get_first_help_sentence('tickgen_renewal'));
check(strcmp(h1, 'Renewal spike trains with dead time: gamma, log-normal, inverse Gaussian.'), ...
      'the H1 line of tickgen_renewal is "%s"', h1);
check_see_also('tickgen_renewal', text);
n = check_messages('tickgen_renewal', text, [dir(fullfile(root, 'gateway', 'tickgen_renewal.cpp')); ...
                                             dir(fullfile(root, 'gateway', 'renewal_arguments.cpp'))]);
check(n >= 7, 'found tickgen_renewal''s messages in its sources (%d)', n);

% Every error identifier a helper can raise, in its own file or through
% the private functions it calls with its name, is in its help.
check_helper_identifiers(fileparts(which('tickgen')));

% doc NAME shows NAME's own help, from the doc.info beside it, for every
% public function of the build's folder (all but the guard).
addpath(fullfile(root, 'tests', 'install'));
folder = fileparts(which('tickgen'));
[~, names] = cellfun(@fileparts, glob(fullfile(folder, '*.m')), 'UniformOutput', false);
work = tempname();
mkdir(work);
for name = setdiff(names, {'tickgen_rng_guard'}).'
  [found, shown] = doc_screen(name{1}, work);
  if isempty(found)
    check(~strcmp(getenv('CI'), 'true'), '%s', shown);
    printf('skipped doc %s: %s\n', name{1}, shown);
    continue
  end
  first = get_first_help_sentence(name{1});
  check(found && ~isempty(strfind(shown, first)), 'doc %s shows "%s":\n%s', name{1}, first, shown);
end
confirm_recursive_rmdir(false, 'local');
rmdir(work, 's');
rmpath(fullfile(root, 'tests', 'install'));

% build_tickgen, from the repository, builds modules of its own that give
% the same times as the build's, with their help files and the guard that
% tickgen_trials calls beside them.
addpath(fullfile(root, 'toolbox'), '-end');
out = tempname();
evalc('build_tickgen(out)');
built = fullfile(out, strcat(modules, ['.' mexext()]));
for i = 1:numel(built)
  check(exist(built{i}, 'file') == 2 || exist(built{i}, 'file') == 3, 'build_tickgen wrote %s', built{i});
end
beside = fullfile(out, [strcat(modules, '.m'), {'tickgen_rng_guard.m'}]);
for i = 1:numel(beside)
  check(exist(beside{i}, 'file') == 2, 'build_tickgen copied %s', beside{i});
end
rand('state', 9);
a = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire'), tickgen_trials(3, wave(), 1e-3, 'transform')};
addpath(out, '-begin');
for i = 1:numel(modules)
  check(strcmp(which(modules{i}), built{i}), 'the new module is called, got "%s"', which(modules{i}));
end
rand('state', 9);
b = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire'), tickgen_trials(3, wave(), 1e-3, 'transform')};
rmpath(out);
check(isequal(a, b), 'the modules from build_tickgen give the same times');
% The same with the interleaved complex API, asked for with MATLAB string
% objects, build_tickgen("out", "-R2018a"), as a MATLAB user types it.
clear(modules{:});
strings = fullfile(fileparts(mfilename('fullpath')), 'stringclass');
addpath(strings);
evalc('build_tickgen(string(out), string(''-R2018a''))');
rmpath(strings);
addpath(out, '-begin');
rand('state', 9);
b = {tickgen(50, 2), tickgen(wave(), 1e-3, 'integ&fire'), tickgen_trials(3, wave(), 1e-3, 'transform')};
rmpath(out);
check(isequal(a, b), 'the modules from build_tickgen(OUTDIR, ''-R2018a'') give the same times');
try
  build_tickgen(out, '-R2019');
  check(false, 'build_tickgen refuses an unknown option');
catch err
  check(strcmp(err.identifier, 'build_tickgen:badArgument'), 'build_tickgen: %s', err.identifier);
end
rmpath(fullfile(root, 'toolbox'));
check(isequal(a, b), 'the modules from build_tickgen give the same times');
clear(modules{:});
confirm_recursive_rmdir(false, 'local');
rmdir(out, 's');
end

function check_see_also(name, text)
% Every function the help points to is there, in the folder that holds the
% module or among the host's own: the help stays true wherever it is installed.
also = regexp(text, 'See also ([^.]*)\.', 'tokens', 'once');
check(~isempty(also), 'help %s has a See also line', name);
for f = strtrim(strsplit(also{1}, ','))
  check(any(exist(f{1}) == [2 3 5]), 'help %s points to %s, which is not found', name, f{1});
end
end

function check_helper_identifiers(folder)
% The .m functions of FOLDER without a compiled module: the identifiers of
% their own ERROR calls, and those the private functions they call (and
% the ones these call) raise as [WHO ':cause'] with WHO their name, each
% named in HELP.
private = dir(fullfile(folder, 'private', '*.m'));
[~, shared] = cellfun(@fileparts, {private.name}, 'UniformOutput', false);
code = cellfun(@(f) fileread(fullfile(folder, 'private', f)), {private.name}, 'UniformOutput', false);
calls = @(text) find(cellfun(@(p) ~isempty(regexp(text, ['\<' p '\('], 'once')), shared));
helpers = 0;
for file = dir(fullfile(folder, '*.m')).'
  [~, name] = fileparts(file.name);
  if exist(fullfile(folder, [name '.' mexext()]), 'file')
    continue
  end
  own = fileread(fullfile(folder, file.name));
  ids = regexp(own, ['error\(''(' name ':\w+)'''], 'tokens');
  ids = cellfun(@(c) c{1}, ids, 'UniformOutput', false);
  reached = calls(own);
  k = 1;
  while k <= numel(reached)
    reached = union(reached, calls(code{reached(k)}), 'stable');
    k = k + 1;
  end
  for r = reached(:).'
    causes = regexp(code{r}, 'error\(\[who ''(:\w+)''\]', 'tokens');
    ids = [ids, cellfun(@(c) [name c{1}], causes, 'UniformOutput', false)];
  end
  text = evalc(['help ' name]);
  for id = unique(ids)
    check(~isempty(regexp(text, ['\<' id{1} '\>'], 'once')), 'help %s names %s, which it raises', ...
          name, id{1});
  end
  helpers = helpers + ~isempty(ids);
end
check(helpers >= 7, 'found the identifiers of %d helpers', helpers);
end

function n = check_messages(name, text, sources)
% Every error and warning of the sources carries an identifier
% <name>:<cause> or tickgen:<cause>, one per message, and help NAME lists
% each message just after its identifier.  Returns the number of messages.
ids = {};
messages = {};
for i = 1:numel(sources)
  code = fileread(fullfile(sources(i).folder, sources(i).name));
  check(isempty(regexp(code, 'mex(?:ErrMsgTxt|WarnMsgTxt)\(', 'once')), ...
        '%s gives every message with an identifier', sources(i).name);
  found = regexp(code, 'mex(?:ErrMsgIdAndTxt|WarnMsgIdAndTxt)\(\s*"([^"]*)",\s*"([^"]*)"\)', 'tokens');
  ids = [ids, cellfun(@(c) c{1}, found, 'UniformOutput', false)];
  messages = [messages, cellfun(@(c) c{2}, found, 'UniformOutput', false)];
end
flat = regexprep(text, '\s+', ' ');
for k = 1:numel(ids)
  check(~isempty(regexp(ids{k}, ['^' name ':[a-z]\w*$'], 'once')), 'identifier "%s" is %s:<cause>', ...
        ids{k}, name);
  check(numel(unique(messages(strcmp(ids, ids{k})))) == 1, 'identifier "%s" names one message', ids{k});
  check(numel(unique(ids(strcmp(messages, messages{k})))) == 1, '"%s" has one identifier', messages{k});
  check(~isempty(strfind(flat, [ids{k} ' ' messages{k}])), 'help %s lists "%s" with "%s"', ...
        name, messages{k}, ids{k});
end
n = numel(unique(messages));
end

function check_seeding_messages(name, what, text)
% The seeding's messages (gateway/seeding.cpp, which builds them for the
% function that seeds), each with NAME's identifier, in help NAME.
flat = regexprep(text, '\s+', ' ');
seeding = {
  'noRngGuard',   sprintf('Seeded %s need the function tickgen_rng_guard on the path, beside %s.', what, name)
  'badRngResult', 'The host functions rng and tickgen_rng_guard must return the generator state and its guard.'
  'badRngGuard',  ['The function tickgen_rng_guard must return an onCleanup object that puts the saved ' ...
                   'generator state back.']
};
for k = 1:size(seeding, 1)
  line = [name ':' seeding{k, 1} ' ' seeding{k, 2}];
  check(~isempty(strfind(flat, line)), 'help %s lists "%s"', name, line);
end
end

function r = wave()
r = 40 + 30 * sin(2 * pi * (1:1000) * 1e-3);
end

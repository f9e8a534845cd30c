function build_tickgen(varargin)
% Compile tickgen's modules from a checkout with the host's own mex command.
%   BUILD_TICKGEN compiles each module from the sources in the gateway/ and
%   generation/ folders beside this folder and writes it into this folder,
%   beside its help file, so that the module can be called on the next line
%   once this folder is on the path:
%     addpath('toolbox');
%     build_tickgen
%     t = tickgen(20, 1)
%
%   BUILD_TICKGEN(OUTDIR) writes the modules into the folder OUTDIR instead
%   (made if needed) and copies each module's help file beside it there,
%   with the functions of this folder the module calls by name (a string
%   literal of its sources names them): tickgen_rng_guard.m, which
%   tickgen_trials calls when given seeds.
%
%   BUILD_TICKGEN('-R2018a') and BUILD_TICKGEN(OUTDIR, '-R2018a') build the
%   modules with the interleaved complex API (mxGetDoubles, mxSetDoubles),
%   MATLAB's recommended API since R2018a; BUILD_TICKGEN('-R2017b') asks
%   for the separate one (mxGetPr, mxSetPr), which is otherwise the host's
%   default.  The option is passed to mex, and both give the same results.
%   OUTDIR and the option are character arrays or one-element MATLAB
%   strings ("-R2018a").
%
%   Every .cpp file of gateway/ that defines mexFunction is a module named
%   after its file (gateway/tickgen.cpp gives tickgen); the other .cpp files
%   of gateway/ and every .cpp file of generation/ are linked into each
%   module.  In GNU Octave a module is NAME.mex (mkoctfile --mex), in MATLAB
%   NAME.<mexext>.  Each module is built in a temporary folder and then
%   moved into place, so folder names with spaces work; a module already
%   loaded is cleared first, and the function cache is refreshed after.

here = fileparts(mfilename('fullpath'));
root = fileparts(here);
outdir = here;
api = {};
for k = 1:numel(varargin)
  arg = varargin{k};
  if isa(arg, 'string') && isscalar(arg)
    arg = char(arg);   % MATLAB's "-R2018a": the text it holds
  end
  if ischar(arg) && any(strcmp(arg, {'-R2018a', '-R2017b'}))
    api = {arg};
  elseif ischar(arg) && k == 1 && ~isempty(arg) && arg(1) ~= '-'
    outdir = arg;
  else
    error('build_tickgen:badArgument', ...
      'build_tickgen: the arguments are an output folder and ''-R2018a'' or ''-R2017b'', in that order.');
  end
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end
outdir = absolute_folder(outdir);
beside_help = ~strcmp(outdir, absolute_folder(here));

[modules, shared] = module_sources(root);
if isempty(modules)
  error('build_tickgen:noSources', ['build_tickgen: no module sources in %s; ' ...
    'it builds from the gateway/ and generation/ folders of a tickgen checkout.'], ...
    fullfile(root, 'gateway'));
end
includes = {['-I' fullfile(root, 'generation')]};

% 32-bit Windows with MinGW: the arithmetic must round to double as on
% 64-bit machines, which takes SSE2 code; Visual C++ uses SSE2 by default.
% The host calls the module with 4-byte stack alignment only.
flags = {};
if strcmp(mexext, 'mexw32')
  cc = mex.getCompilerConfigurations('C++', 'Selected');
  if ~isempty(cc) && ~isempty(strfind(lower(cc(1).Name), 'mingw'))
    flags = {'CXXFLAGS=$CXXFLAGS -msse2 -mfpmath=sse -mincoming-stack-boundary=2'};
  end
end

% mkoctfile cannot link to an output path that holds a space, so each
% module is linked in a temporary folder (where mkoctfile keeps its object
% files too) and then moved.  The current folder stays: Octave drops a
% relative folder such as 'toolbox' from the path when it changes.
scratch = tempname();
mkdir(scratch);
cleanup = onCleanup(@() remove_folder(scratch));
names = cell(1, numel(modules));
for m = 1:numel(modules)
  [~, name] = fileparts(modules{m});
  names{m} = name;
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    output = {'-o', fullfile(scratch, name)};  % mkoctfile adds the .mex extension
  else
    output = {'-outdir', scratch, '-output', name};
  end
  mex(api{:}, flags{:}, includes{:}, output{:}, modules{m}, shared{:});
  file = [name '.' mexext];
  target = fullfile(outdir, file);
  % A loaded module is released before its file is replaced: writing over
  % a mapped module crashes Octave, and Windows refuses to.
  clear(name);
  if exist(target, 'file')
    delete(target);
  end
  movefile(fullfile(scratch, file), target, 'f');
  % The help file, and the functions the module calls by name, which must
  % be on the path wherever the module is.
  companions = module_companions(here, root, name, [modules(m), shared]);
  for c = 1:numel(companions)
    source = fullfile(here, companions{c});
    if beside_help && exist(source, 'file')
      copyfile(source, fullfile(outdir, companions{c}), 'f');
    end
  end
end
% A new file in a folder already on the path is seen only after this.
rehash();
fprintf('build_tickgen: built %s in %s\n', strjoin(names, ', '), outdir);
end

function [modules, shared] = module_sources(root)
% Each gateway file with a mexFunction definition is a module; everything
% else is shared by all of them.
modules = {};
shared = {};
for folder = {'gateway', 'generation'}
  found = dir(fullfile(root, folder{1}, '*.cpp'));
  for k = 1:numel(found)
    file = fullfile(root, folder{1}, found(k).name);
    if strcmp(folder{1}, 'gateway') && defines_entry(file)
      modules{end + 1} = file; %#ok<AGROW>
    else
      shared{end + 1} = file; %#ok<AGROW>
    end
  end
end
end

function files = module_companions(here, root, name, sources)
% The files of this folder that lie beside the module NAME: its help file,
% and every function whose name its sources (SOURCES, with the headers of
% gateway/ and generation/) hold as a string literal, "tickgen_rng_guard"
% say, which the module calls through the host by that name.
files = {[name '.m']};
headers = [dir(fullfile(root, 'gateway', '*.h')); dir(fullfile(root, 'generation', '*.h'))];
code = cellfun(@fileread, [sources, fullfile({headers.folder}, {headers.name})], 'UniformOutput', false);
code = [code{:}];
found = dir(fullfile(here, '*.m'));
for k = 1:numel(found)
  [~, called] = fileparts(found(k).name);
  if ~strcmp(called, name) && ~isempty(strfind(code, ['"' called '"']))
    files{end + 1} = found(k).name; %#ok<AGROW>
  end
end
end

function yes = defines_entry(file)
% A line that begins the definition of mexFunction (a mention in a
% comment does not count).
code = fileread(file);
yes = ~isempty(regexp(code, '^\s*(extern\s+"C"\s+)?void\s+mexFunction\s*\(', 'once', 'lineanchors'));
end

function full = absolute_folder(folder)
% The folder's full name, links resolved.  Octave must not change folder
% for it (see above); MATLAB keeps full names on its path and may.
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  full = canonicalize_file_name(folder);
else
  back = cd(folder);
  full = pwd();
  cd(back);
end
end

function remove_folder(folder)
left = dir(folder);
for k = 1:numel(left)
  if ~left(k).isdir
    delete(fullfile(folder, left(k).name));
  end
end
rmdir(folder);
end

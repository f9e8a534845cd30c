function build_tickgen(outdir)
%BUILD_TICKGEN  Compile the tickgen modules with the host's own mex command.
%   BUILD_TICKGEN compiles the modules tickgen and tickgen_trials from the
%   .cpp files in gateway/ and generation/ into the folder that holds this
%   script, beside tickgen.m, so that tickgen(...) works once that folder
%   is on the path (tickgen_trials needs the folder toolbox/ on the path
%   too, for its help and its seeds' guard, tickgen_rng_guard).
%
%   BUILD_TICKGEN(OUTDIR) puts the modules into the folder OUTDIR instead.
%
%   Every .cpp file of gateway/ that defines mexFunction is a module named
%   after the file; the other .cpp files of gateway/ and all those of
%   generation/ are compiled into each.  In GNU Octave a module is
%   <name>.mex (mkoctfile --mex); in MATLAB it is <name>.<mexext>.  The
%   sources are the same for every host.
%
%   Example:
%     build_tickgen
%     t = tickgen(20, 1)

here = fileparts(mfilename('fullpath'));
if nargin < 1
  outdir = here;
end
if ~exist(outdir, 'dir')
  mkdir(outdir);
end

% Entry points (a line that starts the definition of mexFunction) and the
% sources every module shares; the headers are in gateway/ and generation/.
entries = {};
shared = {};
folders = {'gateway', 'generation'};
for f = 1:numel(folders)
  found = dir(fullfile(here, folders{f}, '*.cpp'));
  for k = 1:numel(found)
    file = fullfile(here, folders{f}, found(k).name);
    if strcmp(folders{f}, 'gateway') && ...
        ~isempty(regexp(fileread(file), '^(extern "C" )?void mexFunction\(', 'once', 'lineanchors'))
      entries{end + 1} = file; %#ok<AGROW>
    else
      shared{end + 1} = file; %#ok<AGROW>
    end
  end
end
includes = {['-I' fullfile(here, 'generation')], ['-I' fullfile(here, 'gateway')]};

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

for e = 1:numel(entries)
  [~, name] = fileparts(entries{e});
  if exist('OCTAVE_VERSION', 'builtin') ~= 0
    % mkoctfile names the file by -o and adds the .mex extension.
    output = {'-o', fullfile(outdir, name)};
  else
    % MATLAB names the file by -output and places it by -outdir.
    output = {'-outdir', outdir, '-output', name};
  end
  mex(flags{:}, includes{:}, output{:}, entries{e}, shared{:});
  fprintf('build_tickgen: built %s in %s\n', name, outdir);
end

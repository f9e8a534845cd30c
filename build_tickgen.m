function build_tickgen(outdir)
%BUILD_TICKGEN  Compile the tickgen module with the host's own mex command.
%   BUILD_TICKGEN compiles the module from the .cpp files in gateway/ and
%   generation/ into the folder that holds this script, beside tickgen.m,
%   so that tickgen(...) works once that folder is on the path.
%
%   BUILD_TICKGEN(OUTDIR) puts the module into the folder OUTDIR instead.
%
%   In GNU Octave the module is tickgen.mex (mkoctfile --mex); in MATLAB it
%   is tickgen.<mexext>.  The sources are the same for every host.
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

% The module is every .cpp file of gateway/ and generation/; its headers
% are in generation/.
sources = {};
folders = {'gateway', 'generation'};
for f = 1:numel(folders)
  found = dir(fullfile(here, folders{f}, '*.cpp'));
  for k = 1:numel(found)
    sources{end + 1} = fullfile(here, folders{f}, found(k).name); %#ok<AGROW>
  end
end
includes = {['-I' fullfile(here, 'generation')]};

if exist('OCTAVE_VERSION', 'builtin') ~= 0
  % mkoctfile names the file by -o and adds the .mex extension.
  output = {'-o', fullfile(outdir, 'tickgen')};
else
  % MATLAB names the file by -output and places it by -outdir.
  output = {'-outdir', outdir, '-output', 'tickgen'};
end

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

mex(flags{:}, includes{:}, output{:}, sources{:});
fprintf('build_tickgen: built tickgen in %s\n', outdir);

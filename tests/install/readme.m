% The README's Octave code, run as a reader types it from the repository
% folder:
%
%   octave-cli --no-gui --norc --no-history readme.m SOURCE_DIR BUILD_OCTAVE TARBALL WORKDIR OCTAVE
%
% copies the repository's top-level files, toolbox/ and the module sources
% into a folder whose path holds a space, with the package TARBALL in its
% dist/ and the build's Octave folder BUILD_OCTAVE as its build/octave, as
% `make dist` and `make demo` leave them.  There it first checks that
% toolbox/ without a module says so, then runs every ```matlab block of
% README.md in its order, each in a fresh OCTAVE with one --eval: a block
% that begins with addpath or pkg as it stands (an install route), any
% other with the build's folder on the path first.  Figures are invisible,
% and pkg installs into a prefix and package lists inside WORKDIR; the
% user's own lists are checked unchanged at the end, after the README's
% `pkg uninstall tickgen` has removed the package.
1;

function check(ok, varargin)
  if ! ok
    error("README: %s", sprintf(varargin{:}));
  endif
endfunction

function s = snapshot(file)
  s = "";
  if exist(file, "file")
    s = fileread(file);
  endif
endfunction

function q = sh(s)
  % S as one word for the shell.
  q = ["'" strrep(s, "'", "'\\''") "'"];
endfunction

function q = oq(s)
  % S as an Octave character array.
  q = ["'" strrep(s, "'", "''") "'"];
endfunction

function [status, out] = octave_in(folder, octave, code)
  [status, out] = system(sprintf("cd %s && %s --no-history --no-init-file --quiet --eval %s 2>&1",
                                 sh(folder), sh(octave), sh(code)));
endfunction

args = argv();
check(numel(args) == 5, "usage: readme.m SOURCE_DIR BUILD_OCTAVE TARBALL WORKDIR OCTAVE");
[source, build_octave, tarball, work, octave] = deal(args{:});

confirm_recursive_rmdir(false);
if exist(work, "dir")
  rmdir(work, "s");
endif
repo = fullfile(work, "tickgen checkout");
mkdir(repo);
top = dir(source);
for k = find(! [top.isdir])
  copyfile(fullfile(source, top(k).name), repo);
endfor
for d = {"gateway", "generation"}
  copyfile(fullfile(source, d{1}), fullfile(repo, d{1}));
endfor
% toolbox/ as the repository holds it: no module a build_tickgen there left.
mkdir(fullfile(repo, "toolbox"));
copyfile(fullfile(source, "toolbox", "*.m"), fullfile(repo, "toolbox"));
copyfile(fullfile(source, "toolbox", "private"), fullfile(repo, "toolbox"));
mkdir(fullfile(repo, "dist"));
copyfile(tarball, fullfile(repo, "dist"));
built = fullfile(repo, "build", "octave");
mkdir(built);
for pattern = {"*.m", "*.mex", "doc.info", "private"}
  copyfile(fullfile(build_octave, pattern{1}), built);
endfor

% Only this prefix and these lists are written; the user's stay as they are.
user_lists = {pkg("local_list"), pkg("global_list")};
user_before = cellfun(@snapshot, user_lists, "UniformOutput", false);
prefix = fullfile(work, "pkg");
mkdir(prefix);
setup = sprintf(["pkg('prefix', %s, %s); pkg('local_list', %s); pkg('global_list', %s); " ...
                 "warning('off', 'Octave:gnuplot-graphics'); set(0, 'defaultfigurevisible', 'off');\n"],
                oq(fullfile(prefix, "share")), oq(fullfile(prefix, "arch")),
                oq(fullfile(prefix, "local_list")), oq(fullfile(prefix, "global_list")));

% toolbox/ before build_tickgen: the help file alone says what is missing.
[status, out] = octave_in(repo, octave, ["addpath('toolbox'); try, tickgen(20, 1); exit(1); " ...
                                         "catch err, disp(err.message); exit(! strcmp(err.identifier, 'tickgen:moduleNotFound')); end"]);
check(status == 0 && ! isempty(strfind(out, "build_tickgen")), "tickgen without its module printed:\n%s", out);

text = fileread(fullfile(repo, "README.md"));
blocks = regexp(text, '```matlab\n(.*?)```', "tokens");
check(numel(blocks) >= 5, "found %d Octave blocks in README.md", numel(blocks));
for b = 1:numel(blocks)
  code = blocks{b}{1};
  route = ! isempty(regexp(code, '^(addpath|pkg )', "once"));
  prelude = setup;
  if ! route
    prelude = [setup "addpath('build/octave');\n"];
  endif
  [status, out] = octave_in(repo, octave, [prelude code]);
  check(status == 0 && isempty(regexp(out, '(^|\n)error:', "once")),
        "block %d failed (status %d):\n%s\n--- printed:\n%s", b, status, code, out);
  if ! isempty(strfind(code, "t = tickgen(20, 1)"))
    check(! isempty(strfind(out, "t =")), "block %d printed no times:\n%s", b, out);
  endif
  if ! isempty(strfind(code, "build_tickgen"))
    check(any(exist(fullfile(repo, "toolbox", "tickgen.mex"), "file") == [2 3]), "block %d built no toolbox/tickgen.mex", b);
  endif
  if ! isempty(strfind(code, "pkg install"))
    check(numel(glob(fullfile(prefix, "share", "tickgen-*"))) == 1, "block %d installed outside %s", b, prefix);
    check(! isempty(strfind(out, "PASS")) && isempty(regexp(out, 'FAIL\s+[1-9]', "once")),
          "block %d: pkg test tickgen printed:\n%s", b, out);
  endif
  printf("README block %d passed%s\n", b, {"", " (an install route)"}{route + 1});
endfor

% The README's last word on the package: pkg uninstall tickgen.
check(! isempty(strfind(text, "`pkg uninstall tickgen`")), "README.md does not say how to uninstall");
[status, out] = octave_in(repo, octave, [setup "pkg uninstall tickgen; disp(numel(pkg('list')))"]);
check(status == 0 && ! isempty(regexp(out, '(^|\n)0\n', "once")), "pkg uninstall tickgen printed:\n%s", out);
check(numel(dir(fullfile(prefix, "share"))) <= 2 && numel(dir(fullfile(prefix, "arch"))) <= 2,
      "pkg uninstall left files in %s", prefix);

user_after = cellfun(@snapshot, user_lists, "UniformOutput", false);
check(isequal(user_before, user_after), "the user's package lists changed");
printf("README: %d Octave blocks passed\n", numel(blocks));

% The Octave package round trip, in a package prefix of its own:
%
%   octave-cli --no-gui --norc --no-history round_trip.m TARBALL WORKDIR VERSION SOURCE_DIR CMAKE NM EXPORTS MODULES
%
% installs TARBALL with pkg, loads it and checks what its user gets: the
% metadata (the release date of CHANGELOG.md in SOURCE_DIR, the Octave
% version tested), the INDEX (the public functions, not the guard), every
% module of MODULES (the build's, separated by commas) in the
% architecture-dependent folder with its help file and doc.info beside it,
% the other functions with doc.info and the users' pages doc/*.md in the
% package's folder, calls and an error, help, doc NAME showing NAME's own
% help for every public function, the help's command that prints a page,
% pkg test (the tests of each module's help file run, none failing), demo
% (a figure drawn), news (the release notes without the developers' list);
% checks with the CMake script EXPORTS (run by CMAKE, reading symbols with
% NM) that each installed module exports mexFunction alone; and uninstalls
% it, leaving nothing.  The user's own
% package lists are never read or written; the script checks they are
% unchanged at the end.
1;

function check(ok, varargin)
  if ! ok
    error("package round trip: %s", sprintf(varargin{:}));
  endif
endfunction

function s = snapshot(file)
  % A list file's content, or "" when there is none.
  s = "";
  if exist(file, "file")
    s = fileread(file);
  endif
endfunction

args = argv();
check(numel(args) == 8, "usage: round_trip.m TARBALL WORKDIR VERSION SOURCE_DIR CMAKE NM EXPORTS MODULES");
[tarball, work, version, source, cmake, nm, exports, modules] = deal(args{:});
modules = strsplit(modules, ",");
check(any(strcmp(modules, "tickgen")) && any(strcmp(modules, "tickgen_trials")), "the modules are %s",
      strjoin(modules, ", "));
date = regexp(fileread(fullfile(source, "CHANGELOG.md")),
              ['\n## ' regexptranslate("escape", version) ' \((\d{4}-\d\d-\d\d)\)\n'], "tokens", "once");
check(! isempty(date), "CHANGELOG.md has no release line for %s", version);

user_lists = {pkg("local_list"), pkg("global_list")};
user_before = cellfun(@snapshot, user_lists, "UniformOutput", false);

confirm_recursive_rmdir(false);
if exist(work, "dir")
  rmdir(work, "s");
endif
mkdir(work);
pkg("prefix", fullfile(work, "share"), fullfile(work, "arch"));
pkg("local_list", fullfile(work, "local_list"));
pkg("global_list", fullfile(work, "global_list"));

% -local: as root, pkg would otherwise install into the global list.
pkg("install", "-local", tarball);
list = pkg("list");
check(numel(list) == 1 && strcmp(list{1}.name, "tickgen"), "tickgen is not the one package installed");
check(strcmp(list{1}.version, version), "installed version %s, expected %s", list{1}.version, version);
check(strcmp(list{1}.date, date{1}), "DESCRIPTION's date is %s, the release line's %s", list{1}.date, date{1});
check(isequal(list{1}.depends{1}, struct("package", "octave", "operator", ">=", "version", "7.3.0")),
      "the package depends on %s", disp(list{1}.depends{1}));
check(! isempty(regexp(list{1}.maintainer, "^[^<]+ <[^@ ]+@[^> ]+>$", "once")), "maintainer %s", list{1}.maintainer);
installed = list{1}.dir;
check(strncmp(installed, work, numel(work)), "installed outside the prefix: %s", installed);
arch = fullfile(list{1}.archprefix,
                [__octave_config_info__("canonical_host_type") "-" __octave_config_info__("api_version")]);

pkg("load", "tickgen");
check(exist(fullfile(arch, "doc.info"), "file") == 2, "no doc.info beside the modules");
% Each module in the architecture folder, its help file beside it and not
% in the shared folder, exporting mexFunction alone; and nothing else
% compiled there.
for i = 1:numel(modules)
  name = modules{i};
  where = which(name);
  check(strcmp(where, fullfile(arch, [name ".mex"])), "%s resolves to %s", name, where);
  check(exist(fullfile(arch, [name ".m"]), "file") == 2, "no %s.m beside its module", name);
  check(! exist(fullfile(installed, [name ".m"]), "file"), "%s.m also in the shared folder", name);
  status = system(sprintf('"%s" "-DMODULE=%s" "-DNM=%s" -P "%s"', cmake, where, nm, exports));
  check(status == 0, "the installed module %s exports more than mexFunction", name);
endfor
compiled = dir(fullfile(arch, "*.mex"));
check(numel(compiled) == numel(modules), "the architecture folder holds %d modules, the build %d",
      numel(compiled), numel(modules));
guard = which("tickgen_rng_guard");
check(strcmp(guard, fullfile(installed, "tickgen_rng_guard.m")), "tickgen_rng_guard resolves to %s", guard);

% The INDEX lists what a user calls: every installed function with help of
% its own but the guard, which tickgen_trials calls for itself.
index = fileread(fullfile(installed, "packinfo", "INDEX"));
listed = strsplit(strtrim(regexprep(index, '^[^\n]*\n[^\n]*\n', "")));
[~, shared] = cellfun(@fileparts, glob(fullfile(installed, "*.m")), "UniformOutput", false);
public = sort(setdiff([shared; modules(:)], {"tickgen_rng_guard"}));
check(isequal(sort(listed(:)), public), "INDEX lists %s; the public functions are %s",
      strjoin(listed, " "), strjoin(public.', " "));
check(numel(public) >= 5, "only %d public functions installed", numel(public));
check(exist(fullfile(installed, "doc.info"), "file") == 2, "no doc.info beside %s", strjoin(shared.', ", "));
for page = {"methods.md", "ensembles.md"}
  check(exist(fullfile(installed, "doc", page{1}), "file") == 2, "the package has no doc/%s", page{1});
endfor

t = tickgen(20, 10);
check(isrow(t) && numel(t) > 100 && numel(t) < 300, "tickgen(20, 10) gave %d events", numel(t));
check(all(diff(t) >= 0) && t(1) > 0 && t(end) < 10, "tickgen(20, 10): times out of order or range");
t = tickgen(100 * ones(1, 100), 0.01, "transform");
check(isrow(t) && ! isempty(t) && t(1) > 0 && t(end) <= 1, "sampled rate: times out of range");
try
  tickgen(5, -1);
  check(false, "tickgen(5, -1) did not fail");
catch err
  check(! isempty(strfind(err.message, "The simulation time must be greater than zero.")),
        "tickgen(5, -1) failed with: %s", err.message);
end_try_catch

% tickgen_trials gives the loop's trains, and with seeds puts the caller's
% generator back through the installed guard.
rand("state", 3);
C = tickgen_trials(4, 20, 1);
rand("state", 3);
check(isequal(C, {tickgen(20, 1); tickgen(20, 1); tickgen(20, 1); tickgen(20, 1)}),
      "tickgen_trials(4, 20, 1) is not the loop's trains");
rand("state", 3);
[t, k] = tickgen_trials(2, 20, 1, "Seeds", [5 6]);
after = rand(1, 3);
rand("state", 3);
check(isequal(after, rand(1, 3)), "tickgen_trials with seeds did not put the generator back");
rng(6);
check(isequal(t(k == 2).', tickgen(20, 1)), "the seeded trial 2 is not rng(6); tickgen(20, 1)");

% help shows each help file's text for the module beside it; doc shows
% doc.info, beside them too, which holds the same text.  The first line of
% each is that of its help file in the sources.
for i = 1:numel(modules)
  name = modules{i};
  first = regexp(fileread(fullfile(source, "toolbox", [name ".m"])), "^%+\\s*([^\\n]*\\S)",
                 "tokens", "once", "lineanchors");
  check(! isempty(first), "toolbox/%s.m has no help line", name);
  first = first{1};
  text = evalc(["help " name]);
  check(! isempty(strfind(text, first)), "help %s printed:\n%s", name, text);
endfor

% doc NAME opens the doc.info beside NAME at NAME's own node, which starts
% with NAME's summary line, for every public function.
addpath(fileparts(mfilename("fullpath")));
for name = public.'
  [found, shown] = doc_screen(name{1}, work);
  if isempty(found)
    check(! strcmp(getenv("CI"), "true"), "%s", shown);
    printf("skipped doc %s: %s\n", name{1}, shown);
    continue
  endif
  check(found, "doc %s did not show its own node:\n%s", name{1}, shown);
  first = get_first_help_sentence(name{1});
  check(! isempty(strfind(shown, first)), "doc %s does not show \"%s\":\n%s", name{1}, first, shown);
endfor

% help tickgen's command that prints a page of doc/ prints it.
command = regexp(evalc("help tickgen"), 'type\(fullfile\([^\n]*methods\.md''\)\)', "match", "once");
check(! isempty(command), "help tickgen gives no command that prints methods.md");
text = evalc(command);
check(! isempty(strfind(text, "# The methods at their edges")), "%s printed:\n%s", command, text);

% pkg test runs the package's tests in the current folder, where it writes
% its log.
back = cd(work);
text = evalc("pkg test tickgen");
cd(back);
passed = regexp(text, "PASS\\s+(\\d+)", "tokens", "once");
failed = regexp(text, "FAIL\\s+(\\d+)", "tokens", "once");
check(! isempty(passed) && str2double(passed{1}) > 0, "pkg test tickgen passed no test:\n%s", text);
check(isempty(failed) || str2double(failed{1}) == 0, "pkg test tickgen failed:\n%s", text);
for i = 1:numel(modules)
  help_file = fileread(fullfile(source, "toolbox", [modules{i} ".m"]));
  if ! isempty(regexp(help_file, "^%!(test|error)", "once", "lineanchors"))
    check(! isempty(strfind(text, modules{i})), "pkg test tickgen ran no test of %s:\n%s", modules{i}, text);
  endif
endfor

% demo draws its figure (invisible, no display needed).
warning("off", "Octave:gnuplot-graphics");
set(0, "defaultfigurevisible", "off");
close("all");
evalc("demo tickgen");
check(numel(findobj(gcf(), "type", "axes")) >= 2 && ! isempty(findobj(gcf(), "type", "line")),
      "demo tickgen drew no figure");
close("all");

% news shows the release notes for users.
text = evalc("news tickgen");
check(! isempty(strfind(text, sprintf("tickgen %s (%s)", version, date{1}))), "news tickgen printed:\n%s", text);
check(isempty(regexpi(text, "developer|stand-in|unreleased", "once")), "news tickgen shows developer notes:\n%s", text);

pkg("uninstall", "-local", "tickgen");
check(isempty(pkg("list")), "tickgen still listed after uninstall");
check(! exist(installed, "dir") && ! exist(arch, "dir"), "%s left behind after uninstall", installed);
check(exist("tickgen") == 0, "tickgen still reachable after uninstall");
for i = 1:numel(modules)
  check(exist(modules{i}) == 0, "%s still reachable after uninstall", modules{i});
endfor

user_after = cellfun(@snapshot, user_lists, "UniformOutput", false);
check(isequal(user_before, user_after), "the user's package lists changed");
printf("package round trip passed: tickgen %s\n", version);

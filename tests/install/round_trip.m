% The Octave package round trip, in a package prefix of its own:
%
%   octave-cli --no-gui --norc --no-history round_trip.m TARBALL WORKDIR VERSION CMAKE NM EXPORTS
%
% installs TARBALL with pkg, loads it, calls tickgen and tickgen_trials and
% their help, checks with the CMake script EXPORTS (run by CMAKE, reading
% symbols with NM) that each installed module exports mexFunction alone,
% and uninstalls it.  The user's own package lists are never read or written;
% the script checks they are unchanged at the end.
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
check(numel(args) == 6, "usage: round_trip.m TARBALL WORKDIR VERSION CMAKE NM EXPORTS");
[tarball, work, version, cmake, nm, exports] = deal(args{:});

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
installed = list{1}.dir;
check(strncmp(installed, work, numel(work)), "installed outside the prefix: %s", installed);

pkg("load", "tickgen");
where = which("tickgen");
check(strcmp(where, fullfile(installed, "tickgen.mex")), "tickgen resolves to %s", where);

status = system(sprintf('"%s" "-DMODULE=%s" "-DNM=%s" -P "%s"', cmake, where, nm, exports));
check(status == 0, "the installed module exports more than mexFunction");
trials = which("tickgen_trials");
check(strcmp(trials, fullfile(installed, "tickgen_trials.mex")), "tickgen_trials resolves to %s", trials);
status = system(sprintf('"%s" "-DMODULE=%s" "-DNM=%s" -P "%s"', cmake, trials, nm, exports));
check(status == 0, "the installed tickgen_trials module exports more than mexFunction");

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

% help shows each help file's text for the module beside it.
for name = {"tickgen", "tickgen_trials"}
  lines = strsplit(fileread(fullfile(installed, [name{1} ".m"])), "\n");
  first = strtrim(regexprep(lines{1}, "^%+", ""));
  text = evalc(["help " name{1}]);
  check(! isempty(first) && ! isempty(strfind(text, first)), "help %s printed:\n%s", name{1}, text);
endfor

pkg("uninstall", "-local", "tickgen");
check(isempty(pkg("list")), "tickgen still listed after uninstall");
check(! exist(installed, "dir"), "%s left behind after uninstall", installed);
check(exist("tickgen") == 0, "tickgen still reachable after uninstall");
check(exist("tickgen_trials") == 0, "tickgen_trials still reachable after uninstall");

user_after = cellfun(@snapshot, user_lists, "UniformOutput", false);
check(isequal(user_before, user_after), "the user's package lists changed");
printf("package round trip passed: tickgen %s\n", version);

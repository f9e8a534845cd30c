function [found, shown] = doc_screen(name, work)
% DOC_SCREEN  What `doc NAME` shows, for a test to read.
%   [FOUND, SCREEN] = DOC_SCREEN(NAME, WORK) calls doc(NAME) with Octave's
%   info_program set to a script, written into the folder WORK, that runs
%   the real info program in a terminal of its own (util-linux script),
%   types q, and keeps what info drew.  Info looks a name up in a file's
%   index only in a terminal; printing to a pipe it shows the first node
%   whatever the search.  FOUND is true when the first run of info, the
%   index search doc starts with, found NAME's entry and showed the node
%   named NAME of a doc.info; SCREEN is the text of every run (doc runs
%   info again, without the search, when the search fails), control
%   sequences and all.
%
%   Without info, script or bash on the system, FOUND is empty and SCREEN says
%   what is missing.
found = [];
screen = '';
[status, ~] = system('command -v info && command -v script && command -v bash');
if status != 0
  shown = 'doc needs the info program and script (Debian: sudo apt-get install info)';
  return
end
wrapper = fullfile(work, 'info-in-a-terminal');
log = [wrapper '.screen'];
fid = fopen(wrapper, 'w');
fputs(fid, ["#!/usr/bin/env bash\n" ...
            "# info in a terminal of its own: q ends it once it has drawn its node.\n" ...
            "printf -v line ' %q' \"$@\"\n" ...
            "echo \"== info$line\" >> \"$0.screen\"\n" ...
            "printf q | SHELL=/bin/bash TERM=xterm script -qec \"info$line\" /dev/null >> \"$0.screen\"\n"]);
fclose(fid);
system(sprintf('chmod +x ''%s''', wrapper));
if exist(log, 'file')
  delete(log);
end
before = info_program(wrapper);
unwind_protect
  doc(name);
unwind_protect_cleanup
  info_program(before);
end_unwind_protect
runs = strsplit(fileread(log), '== info');
shown = ['info' regexprep(runs{min(2, numel(runs))}, '\x1b(\[[0-9;?]*[A-Za-z]|[=>])', ' ')];
found = ! isempty(strfind(shown, sprintf('Found ''%s'' in Index.', name))) ...
        && ! isempty(regexp(shown, ['Info: \(doc\)' name ','], 'once'));
end

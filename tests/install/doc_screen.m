function [found, shown] = doc_screen(name, work)
% DOC_SCREEN  The node `doc NAME` shows, for a test to read.
%   [FOUND, SHOWN] = DOC_SCREEN(NAME, WORK) calls doc(NAME) with Octave's
%   info_program set to a script, written into the folder WORK, that runs
%   the real info program in a terminal of its own (util-linux script) and
%   types M-x print-node RET q: info pipes the node it shows to the command
%   INFO_PRINT_COMMAND, here one that appends it to a file, then quits.
%   Info looks a name up in a file's index only in a terminal (printing to
%   a pipe, it shows the first node whatever the search), and keys typed
%   ahead are read in order, so what it prints does not depend on timing.
%
%   SHOWN is the node info printed in its first run, the index search doc
%   starts with (after a failed search doc runs info again without it),
%   after that run's command line.  FOUND is true when it is the node NAME
%   of a doc.info.
%
%   Without info, script or bash on the system, FOUND is empty and SHOWN
%   says what is missing.
found = [];
shown = '';
[status, ~] = system('command -v info && command -v script && command -v bash');
if status != 0
  shown = 'doc needs the info program and script (Debian: sudo apt-get install info)';
  return
end
wrapper = fullfile(work, 'info-in-a-terminal');
log = [wrapper '.nodes'];
fid = fopen(wrapper, 'w');
fputs(fid, ["#!/usr/bin/env bash\n" ...
            "# info in a terminal of its own, given the keys M-x print-node RET,\n" ...
            "# which pipes the node it shows to INFO_PRINT_COMMAND, then q.\n" ...
            "printf -v line ' %q' \"$@\"\n" ...
            "printf -v log '%q' \"$0.nodes\"\n" ...
            "echo \"== info$line\" >> \"$0.nodes\"\n" ...
            "printf '\\033xprint-node\\rq' | SHELL=/bin/bash TERM=xterm INFO_PRINT_COMMAND=\"cat >> $log\" \\\n" ...
            "  script -qec \"info$line\" /dev/null > /dev/null\n"]);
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
shown = ['info' runs{min(2, numel(runs))}];
found = ! isempty(regexp(shown, ['\nFile: doc\.info,  Node: ' name ','], 'once'));
end

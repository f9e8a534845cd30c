function test_examples()
%TEST_EXAMPLES  The Examples block of the help of every function in the
%   folder of the compiled modules runs as a reader would paste it: without
%   an error and without a warning.  A help example that warns (a flat form
%   without 'Trials', an ambiguous rate) teaches the call the warning is
%   there to stop.  Each block runs in a workspace of its own, in a scratch
%   folder (an example may write a file), with figures invisible.
folder = fileparts(which('tickgen'));
files = dir(fullfile(folder, '*.m'));
work = tempname();
mkdir(work);
back = cd(work);
visible = get(0, 'defaultfigurevisible');
set(0, 'defaultfigurevisible', 'off');
% The graphics toolkit's own notice comes once, with the first figure:
% here, not inside an example.
close(figure());
ran = 0;
try
  for i = 1:numel(files)
    [~, name] = fileparts(files(i).name);
    code = examples(get_help_text(name));
    if isempty(code)
      continue
    end
    if strcmp(name, 'tickgen_demo') && isempty(file_in_path(getenv('PATH'), 'gnuplot'))
      % Its PNG is drawn by gnuplot without a display (make demo installs it).
      check(~strcmp(getenv('CI'), 'true'), 'gnuplot is on the path for tickgen_demo''s example');
      printf('skipped the Examples of tickgen_demo: no gnuplot\n');
      continue
    end
    lastwarn('', '');
    [failure, said] = run_block(code);
    [msg, id] = lastwarn();
    check(isempty(failure), 'help %s: its Examples stop with "%s"', name, failure);
    check(isempty(msg), 'help %s: its Examples warn (%s) "%s"\n%s', name, id, msg, said);
    ran = ran + 1;
    close('all');
  end
catch err
  check(false, 'test_examples stopped: %s', err.message);
end
close('all');
set(0, 'defaultfigurevisible', visible);
cd(back);
confirm_recursive_rmdir(false, 'local');
rmdir(work, 's');
check(ran >= 8, 'ran the Examples of %d functions', ran);
fprintf('test_examples: the Examples of %d functions in %s\n', ran, folder);
end

function code = examples(text)
% The lines after "Examples:" that are indented deeper than the help's own
% text, up to the first line that is not: the code a reader pastes.
lines = strsplit(text, "\n");
at = find(strcmp(strtrim(lines), 'Examples:'), 1);
code = '';
if isempty(at)
  return
end
block = {};
for line = lines(at + 1:end)
  l = line{1};
  if ~isempty(strtrim(l)) && isempty(regexp(l, '^\s{5}', 'once'))
    break
  end
  block{end + 1} = l; %#ok<AGROW>
end
code = strjoin(block, "\n");
end

function [failure, said] = run_block(code__)
% Runs CODE__ in this function's workspace, apart from the caller's.
failure = '';
said = '';
try
  said = evalc(code__);
catch err
  failure = err.message;
end
end

function test_helpers()
%TEST_HELPERS  The %!test and %!error blocks of the toolbox pass, as the
%   folder of the compiled modules holds it: every .m file there that has
%   such blocks, found by reading the files, so a new toolbox file's blocks
%   run with no list to edit.
folder = fileparts(which('tickgen'));
files = dir(fullfile(folder, '*.m'));
ran = 0;
for i = 1:numel(files)
  [~, name] = fileparts(files(i).name);
  code = fileread(fullfile(folder, files(i).name));
  if isempty(regexp(code, '^%!(test|error|assert|fail|warning)', 'once', 'lineanchors'))
    continue
  end
  [n, m] = test(name, 'quiet', stdout);
  check(m > 0 && n == m, '%s: %d of its %d test blocks passed', name, n, m);
  ran = ran + 1;
end
check(ran > 0, 'no file of %s has test blocks', folder);
fprintf('test_helpers: the blocks of %d files in %s\n', ran, folder);
end

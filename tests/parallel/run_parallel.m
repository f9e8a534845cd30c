function status = run_parallel(name)
%RUN_PARALLEL  Runs the test function NAME of the parallel suite with
%   Octave's parallel package loaded, as run_suite does.  Without the
%   package the test is skipped (status 77) with the line that installs
%   it; under CI (CI=true) a missing package fails the test.
try
  pkg('load', 'parallel');
catch
  % tools/deps.sh names the missing packages, and fails under CI.
  deps = fullfile(fileparts(fileparts(fileparts(mfilename('fullpath')))), 'tools', 'deps.sh');
  status = system(['bash "' deps '" --skip parallel']);
  if status == 0
    status = 77;
  end
  return
end
status = run_suite(name);
end

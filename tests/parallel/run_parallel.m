function status = run_parallel(name)
%RUN_PARALLEL  Runs the test function NAME of the parallel suite with
%   Octave's parallel package loaded, as run_suite does.  Without the
%   package the test is skipped (status 77) with the line that installs
%   it; under CI (CI=true) a missing package fails the test.
try
  pkg('load', 'parallel');
catch err
  if strcmp(getenv('CI'), 'true')
    fprintf('The Octave parallel suite cannot run (%s): install octave-parallel\n', err.message);
    status = 1;
  else
    fprintf('Skipping the Octave parallel suite; enable it with: sudo apt-get install octave-parallel\n');
    status = 77;
  end
  return
end
status = run_suite(name);
end

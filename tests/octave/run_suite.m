function status = run_suite(name)
%RUN_SUITE  Runs the test function NAME of the Octave suite and returns 0
%   when every check passed, 1 otherwise.  The caller's rand state is saved
%   before and restored after, and the suite's own rand is always removed.
global TICKGEN_CHECKS
TICKGEN_CHECKS = struct('count', 0, 'failed', 0);
warning('off', 'Octave:shadowed-function');
saved = rand('state');
try
  feval(name);
catch err
  check(false, '%s stopped: %s', name, err.message);
  for i = 1:numel(err.stack)
    fprintf('  at %s line %d\n', err.stack(i).name, err.stack(i).line);
  end
end
use_rand('off');
rand('state', saved);
fprintf('%s: %d checks, %d failed\n', name, TICKGEN_CHECKS.count, TICKGEN_CHECKS.failed);
status = double(TICKGEN_CHECKS.failed > 0 || TICKGEN_CHECKS.count == 0);

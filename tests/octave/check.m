function ok = check(ok, varargin)
%CHECK  Counts one check of the suite; prints what failed when OK is false.
%   The remaining arguments are a format and its values, as for sprintf.
global TICKGEN_CHECKS
TICKGEN_CHECKS.count = TICKGEN_CHECKS.count + 1;
ok = isequal(ok, true);
if ~ok
  TICKGEN_CHECKS.failed = TICKGEN_CHECKS.failed + 1;
  fprintf('FAIL: %s\n', sprintf(varargin{:}));
end

function test_parcellfun()
%TEST_PARCELLFUN  An ensemble computed in chunks of seeds by 4 local worker
%   processes with parcellfun is exactly the serial ensemble.  Each worker
%   has a generator of its own, which the seeds make irrelevant.
map = @(varargin) parcellfun(4, varargin{:}, 'UniformOutput', false);
check_split('parcellfun', map, 8);
end

function K = rand_requests()
%RAND_REQUESTS  The batch sizes asked of rand since use_rand, checking that
%   each request was one 1x2 size vector [1 K].
global TICKGEN_RAND
K = zeros(1, 0);
for i = 1:numel(TICKGEN_RAND.calls)
  args = TICKGEN_RAND.calls{i};
  check(numel(args) == 1 && isa(args{1}, 'double') && isequal(size(args{1}), [1 2]) && args{1}(1) == 1, ...
        'request %d to rand is one size vector [1 K]', i);
  K(end + 1) = args{end}(end);
end

function [owner, index] = tickgen_ranges(lo, hi)
% Every index of the ranges LO(i):HI(i), with the range it comes from.
%   [OWNER, INDEX] = TICKGEN_RANGES(LO, HI) lists, range after range, each
%   INDEX in LO(i):HI(i) with OWNER i (columns); a range with HI(i) <
%   LO(i) is empty.  Built by cumulative sums, without a loop over ranges.
lo = lo(:);
n = max(hi(:) - lo + 1, 0);
total = sum(n);
nz = find(n > 0);
owner = zeros(total, 1);
index = ones(total, 1);
if isempty(nz)
  return;
end
first = cumsum([1; n(nz(1:end - 1))]);
owner(first) = diff([0; nz]);
owner = cumsum(owner);
% Within a range the index steps by 1; at its first element it jumps
% from the previous range's last index to LO.
last = lo(nz) + n(nz) - 1;
index(first) = lo(nz) - [0; last(1:end - 1)];
index = cumsum(index);
end

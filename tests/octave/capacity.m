function n = capacity(x)
%CAPACITY  The store's capacity rule: X rounded to single precision, at
%   least 100, truncated toward zero to a count.
y = single(x);
if single(100) >= y
  n = 100;
else
  n = fix(double(y));
end

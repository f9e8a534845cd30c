function K = expected_batches(rate, second, method, t)
%EXPECTED_BATCHES  The batch sizes the run rules give for tickgen(RATE,
%   SECOND, METHOD) that returned the times T.  METHOD is 'homogeneous' for
%   a scalar rate.
%
%   'approx' asks once, for one number per sample.  The others ask first for
%   the initial capacity, ceil(mean positive rate * window), and then, each
%   time the store fills, for the growth increment: the expected number of
%   events from the latest event to the end of the window.  The store is
%   full when it holds as many events as the batches so far supplied
%   numbers.  A homogeneous run grows only to store one more event, so a
%   full store leads to growth only while its latest event is inside the
%   window, which is when the result holds it; the rescaling methods grow
%   as soon as an event fills the store.
N = numel(rate);
if strcmp(method, 'approx')
  K = N;
  return
end
if N == 1
  T = second;
else
  T = second * N;
end
s = 0;
for i = 1:N
  v = single(rate(i));
  if v > 0
    s = s + double(v);
  end
end
m = s / N;
K = capacity(ceil(m * T));
total = K;
while numel(t) >= total
  K(end + 1) = capacity(m * (T - t(total)));
  total = total + K(end);
end

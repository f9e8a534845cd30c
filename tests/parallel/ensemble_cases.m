function cases = ensemble_cases()
%ENSEMBLE_CASES  The seeded ensembles the parallel tests split into chunks:
%   one row per ensemble, {what, seeds, rate, further arguments}.  The rate
%   is one rate for every trial, or a matrix with one column per trial.
%   101 trials do not divide into the tests' 8 chunks, so the chunks differ
%   in size; the seeds span the generator's whole range, 0 and 2^32 - 1
%   included.
K = 101;
seeds = round(linspace(0, 2^32 - 1, K));
dt = 1e-3;
tt = (1:2000) * dt;
wave = 40 + 30 * sin(2 * pi * 3 * tt);
% One rate per trial, each dipping below zero for part of the window.
columns = wave' * linspace(0.2, 2, K) - 25;
cases = {
  % what                               seeds   rate      further arguments
  'constant rate',                     seeds,  20,       {1}
  'constant rate, most trials empty',  seeds,  0.7,      {1}
  'approx',                            seeds,  wave,     {dt, 'approx'}
  'transform, a rate per trial',       seeds,  columns,  {dt, 'transform'}
  'integ&fire, a rate per trial',      seeds,  columns,  {dt, 'integ&fire'}
};
end

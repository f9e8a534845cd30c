1; % Seeded trials: tickgen_trials(..., 'Seeds', s) against the loop it replaces.
%
%   cd build/octave
%   octave-cli --no-history --no-init-file --quiet ../../bench/tickgen_trials_seeded_bench.m [quick]
%
% Run from the folder of the build's modules (tickgen_rng_guard.m lies
% beside them).  For each case, each repetition times one after another
% the loop  for k = 1:K, rng(s(k)); D{k} = tickgen(...); end,  the same
% loop seeding rand alone (rand('state', s(k))), the seeded call and the
% unseeded call; times are medians over the repetitions, ratios medians of
% the per-repetition ratios.  Every seeded call is checked to equal the
% loop.  Prints a Markdown table.  'quick' runs fewer trials.

function D = loop_rng(K, s, rate, a, b)
  D = cell(K, 1);
  for k = 1:K
    rng(s(k));
    if isempty(b)
      D{k} = tickgen(rate, a);
    else
      D{k} = tickgen(rate, a, b);
    end
  end
end

function D = loop_rand(K, s, rate, a, b)
  D = cell(K, 1);
  for k = 1:K
    rand('state', s(k));
    if isempty(b)
      D{k} = tickgen(rate, a);
    else
      D{k} = tickgen(rate, a, b);
    end
  end
end

quick = any(strcmp(argv(), 'quick'));
K = 20000;
reps = 7;
if quick
  K = 2000;
  reps = 3;
end
dt = 1e-3;
wave = 30 + 25 * sin(2 * pi * 2 * (0:999) * dt);
cases = {
  % what                                 rate   a    b
  'tickgen(20, 1)',                       20,    1,   ''
  'tickgen(wave, 1e-3, ''transform'')',   wave,  dt,  'transform'
};
s = uint32(mod(2654435761 * (1:K), 2^32));
printf('| case (K = %d) | loop with rng | loop with rand(''state'') | seeded call | unseeded call | loop / seeded |\n', K);
printf('|---|---|---|---|---|---|\n');
for c = 1:size(cases, 1)
  [what, rate, a, b] = cases{c, :};
  extra = {};
  if ~isempty(b)
    extra = {b};
  end
  t = zeros(reps, 4);
  for r = 1:reps
    tic; L = loop_rng(K, double(s), rate, a, b); t(r, 1) = toc;
    tic; loop_rand(K, double(s), rate, a, b); t(r, 2) = toc;
    tic; C = tickgen_trials(K, rate, a, extra{:}, 'Seeds', s); t(r, 3) = toc;
    tic; tickgen_trials(K, rate, a, extra{:}); t(r, 4) = toc;
    if ~isequal(C, L)
      error('the seeded call differs from the loop');
    end
  end
  us = median(t, 1) / K * 1e6;
  printf('| %s | %.1f µs | %.1f µs | %.1f µs | %.1f µs | %.1f |\n', what, us(1), us(2), us(3), us(4), ...
         median(t(:, 1) ./ t(:, 3)));
end

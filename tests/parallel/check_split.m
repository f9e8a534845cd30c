function check_split(how, map, nchunks)
%CHECK_SPLIT  Splits each ensemble of ENSEMBLE_CASES into NCHUNKS chunks of
%   consecutive seeds (with their rate columns), has MAP run tickgen_trials
%   on each chunk, and checks that the pieces, put back in order, are
%   exactly the ensemble of one serial tickgen_trials call with the same
%   seeds: the cell array, and the flat form [t, k].
%   [A, B] = MAP(F, S, R) applies F to the elements of the cell arrays S
%   and R and returns cell arrays, as parcellfun and netcellfun do with
%   'UniformOutput', false.  HOW names MAP in the messages.
cases = ensemble_cases();
for i = 1:size(cases, 1)
  [what, seeds, rate, args] = cases{i, :};
  K = numel(seeds);
  C = tickgen_trials(K, rate, args{:}, 'Seeds', seeds);
  [t, k] = tickgen_trials(K, rate, args{:}, 'Seeds', seeds);

  edges = round(linspace(0, K, nchunks + 1));
  S = cell(1, nchunks);
  R = cell(1, nchunks);
  for c = 1:nchunks
    trials = edges(c) + 1:edges(c + 1);
    S{c} = seeds(trials);
    if ~isvector(rate)
      R{c} = rate(:, trials);
    else
      R{c} = rate;
    end
  end
  % An anonymous function travels with its arguments; a worker needs
  % nothing on its path but tickgen_trials and tickgen.
  f = @(s, r) tickgen_trials(numel(s), r, args{:}, 'Seeds', s);

  pieces = map(f, S, R);
  joined = vertcat(pieces{:});
  check(isequal(joined, C), '%s, %s: %d chunks put together are the serial ensemble of %d trials', ...
        how, what, nchunks, K);

  [T, Q] = map(f, S, R);
  for c = 1:nchunks
    Q{c} = Q{c} + edges(c);
  end
  check(isequal(vertcat(T{:}), t) && isequal(vertcat(Q{:}), k), ...
        '%s, %s: the flat pieces [t, k], trial numbers shifted by each chunk''s start, are the serial [t, k]', ...
        how, what);
end
end

function guard = tickgen_rng_guard(saved, seed)
% A guard that puts a saved random generator state back.
%   GUARD = TICKGEN_RNG_GUARD(SAVED) returns an onCleanup object that puts
%   the state SAVED back when it is destroyed: RNG(SAVED) for a state from
%   S = RNG(), RAND('state', SAVED) for a state from S = RAND('state').
%   GUARD = TICKGEN_RNG_GUARD(SAVED, SEED) puts RAND('state', SAVED) back
%   and then RAND('seed', SEED), a state from SEED = RAND('seed'), which in
%   Octave turns the old generators of RAND, RANDN and RANDE on again.
%
%   tickgen_trials and tickgen_correlated call it when they are given
%   seeds: each saves the caller's state (in Octave the state of RAND, the
%   one generator it seeds, and RAND('seed') for a caller on the old
%   generators; in MATLAB with RNG()), keeps the guard while it seeds its
%   trials or its ensemble, and the host destroys the guard when the call
%   ends, normally or by an error (Ctrl-C included), so the caller's
%   generator is always put back.  Before anything is drawn, the module
%   checks that the guard is an onCleanup object and that it puts a state
%   back.  It must sit in a folder on the path, beside the modules: a
%   module cannot call a function in a private folder.
%
%   See also tickgen_trials, tickgen_correlated, rng, onCleanup.
if nargin == 2
  guard = onCleanup(@() put_back(saved, seed));
elseif isstruct(saved)
  guard = onCleanup(@() rng(saved));
else
  guard = onCleanup(@() rand('state', saved));
end
end

function put_back(saved, seed)
rand('state', saved);
rand('seed', seed);
end

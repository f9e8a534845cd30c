function guard = tickgen_rng_guard(saved)
% A guard that puts a saved random generator state back.
%   GUARD = TICKGEN_RNG_GUARD(SAVED) returns an onCleanup object that calls
%   RNG(SAVED) when it is destroyed.  SAVED is a state from S = RNG().
%
%   tickgen_trials calls it when it is given seeds: it saves the caller's
%   state with RNG(), keeps the guard while it seeds each trial, and the
%   host destroys the guard when the call ends, normally or by an error
%   (Ctrl-C included), so the caller's generator is always put back.  It
%   must sit in a folder on the path, beside tickgen_trials: the module
%   cannot call a function in a private folder.
%
%   See also tickgen_trials, rng, onCleanup.
guard = onCleanup(@() rng(saved));
end

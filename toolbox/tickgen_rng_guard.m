function guard = tickgen_rng_guard(saved)
% A guard that puts a saved random generator state back.
%   GUARD = TICKGEN_RNG_GUARD(SAVED) returns an onCleanup object that puts
%   the state SAVED back when it is destroyed: RNG(SAVED) for a state from
%   S = RNG(), RAND('state', SAVED) for a state from S = RAND('state').
%
%   tickgen_trials calls it when it is given seeds: it saves the caller's
%   state (in Octave the state of RAND, the one generator it seeds; in
%   MATLAB with RNG()), keeps the guard while it seeds each trial, and the
%   host destroys the guard when the call ends, normally or by an error
%   (Ctrl-C included), so the caller's generator is always put back.
%   Before any trial runs, tickgen_trials checks that the guard is an
%   onCleanup object and that it puts a state back.  It must sit in a
%   folder on the path, beside tickgen_trials: the module cannot call a
%   function in a private folder.
%
%   See also tickgen_trials, rng, onCleanup.
if isstruct(saved)
  guard = onCleanup(@() rng(saved));
else
  guard = onCleanup(@() rand('state', saved));
end
end

function varargout = tickgen_correlated(varargin)
% Correlated spike trains: N trains that share events (MIP, SIP, CPP).
%   (help being written)

% Reached only when the module is not beside this file.
error('tickgen_correlated:moduleNotFound', ['tickgen_correlated: the compiled module is not in %s, ' ...
  'beside its help file.  Build it there (build_tickgen in a tickgen checkout), ' ...
  'or put the folder that holds it before this one on the path.'], ...
  fileparts(mfilename('fullpath')));
end

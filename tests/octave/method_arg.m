function c = method_arg(method)
%METHOD_ARG  The optional third argument of tickgen as a cell: {} for the
%   default (or a constant rate), {METHOD} otherwise, for tickgen(r, x, c{:}).
if isempty(method)
  c = {};
else
  c = {method};
end
end

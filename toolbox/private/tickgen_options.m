function [args, opts] = tickgen_options(who, args, names)
% Splits trailing name-value options from the positional arguments.
%   [ARGS, OPTS] = TICKGEN_OPTIONS(WHO, ARGS, NAMES): the first text
%   argument after the first starts the options, which come in name-value
%   pairs, each name one of NAMES in any case.  ARGS keeps the arguments
%   before them; OPTS has a field for each of NAMES, [] unless given (the
%   last value given counts).  An empty value is refused here, since [] is
%   what the caller reads as "not given": otherwise 'Measure', '' would
%   quietly be the default.  Checking the other values is the caller's job.
%   Errors carry the identifiers WHO:badOption and WHO:badOptionValue.
opts = struct();
for i = 1:numel(names)
  opts.(names{i}) = [];
end
first = numel(args) + 1;
for i = 2:numel(args)
  if is_text(args{i})
    first = i;
    break;
  end
end
pairs = args(first:end);
args = args(1:first - 1);
for i = 1:2:numel(pairs)
  name = pairs{i};
  if ~is_text(name)
    % A positional argument after the options, such as the EDGES after
    % 'Sparse', true: name it by its place, never print it as text.
    error([who ':badOption'], ['Argument %d (a %s) comes after the option ''%s'': ' ...
      'options come last, as name-value pairs, after the other arguments.'], ...
      first + i - 1, class(name), char(pairs{i - 2}));
  end
  if i == numel(pairs)
    error([who ':badOption'], 'Options come in name-value pairs; ''%s'' has no value.', char(name));
  end
  match = strcmpi(char(name), names);
  if ~any(match)
    error([who ':badOption'], 'Unknown option ''%s''; the options are %s.', char(name), listing(names));
  end
  if isempty(pairs{i + 1})
    error([who ':badOptionValue'], ['The ''%s'' option has an empty value: give a value, ' ...
      'or leave the option out for its default.'], names{match});
  end
  opts.(names{match}) = pairs{i + 1};
end
end

function yes = is_text(x)
yes = (ischar(x) && size(x, 1) <= 1) || (isa(x, 'string') && isscalar(x));
end

function s = listing(names)
% 'A', 'B' and 'C'.
q = strcat('''', names, '''');
if numel(q) == 1
  s = q{1};
else
  s = [sprintf('%s, ', q{1:end - 2}), q{end - 1}, ' and ', q{end}];
end
end

function expect_error(expected, args, what)
%EXPECT_ERROR  Checks that tickgen(ARGS{:}) ends with exactly the error
%   EXPECTED, a cell {identifier, message}: ERR.IDENTIFIER is the
%   identifier, and ERR.MESSAGE the message as Octave shows a module's
%   error, after the function's name and ': '.
[identifier, message] = expected{:};
try
  tickgen(args{:});
  check(false, '%s: no error, expected "%s"', what, message);
catch err
  check(strcmp(err.message, ['tickgen: ' message]), '%s: got "%s", expected "tickgen: %s"', ...
        what, err.message, message);
  check(strcmp(err.identifier, identifier), '%s: identifier "%s", expected "%s"', ...
        what, err.identifier, identifier);
end

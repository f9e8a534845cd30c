function expect_error(message, args, what)
%EXPECT_ERROR  Checks that tickgen(ARGS{:}) ends with exactly MESSAGE, as
%   Octave shows a module's error: after the function's name and ': '.
try
  tickgen(args{:});
  check(false, '%s: no error, expected "%s"', what, message);
catch err
  check(strcmp(err.message, ['tickgen: ' message]), '%s: got "%s", expected "tickgen: %s"', ...
        what, err.message, message);
end

function varargout = rand(varargin)
%RAND  The test suite's stand-in for the host's rand, placed first on the
%   path by use_rand.  It records the argument list of every call that asks
%   for numbers, and then either passes the call on to the built-in rand,
%   returns the next numbers of a script, or returns a reply of the test's
%   choosing.  Calls that set or query the generator ('state', 'seed', ...)
%   always go to the built-in rand.
global TICKGEN_RAND
if nargin > 0 && ischar(varargin{1})
  [varargout{1:nargout}] = builtin('rand', varargin{:});
  return
end
TICKGEN_RAND.calls{end + 1} = varargin;
switch TICKGEN_RAND.mode
  case 'record'
    varargout{1} = builtin('rand', varargin{:});
  case 'script'
    sz = varargin{1};
    k = prod(sz);
    first = TICKGEN_RAND.next;
    if first + k - 1 > numel(TICKGEN_RAND.script)
      error('rand: the scripted numbers have run out');
    end
    varargout{1} = reshape(TICKGEN_RAND.script(first:first + k - 1), sz);
    TICKGEN_RAND.next = first + k;
  case 'reply'
    varargout{1} = TICKGEN_RAND.reply(varargin{:});
end

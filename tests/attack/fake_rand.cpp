// The fake rand.m files: bodies that return the wrong thing, numbers outside
// (0, 1), errors, slowness, or numbers that are valid but unusual.
#include "fake_rand.h"

const std::vector<FakeRand>& fakeRands() {
  // varargin is the request, the size vector [1 K]; u is the reply.
  static const std::vector<FakeRand> all = {
      // Valid replies: the call must go on as with the built-in rand.
      {"column", RandEffect::Harmless, "u = builtin('rand', varargin{:}); u = u(:);", ""},
      {"slow", RandEffect::Harmless, "pause(0.02); u = builtin('rand', varargin{:});", ""},
      {"half", RandEffect::Harmless, "u = 0.5 * ones(varargin{:});", ""},
      {"smallest", RandEffect::Harmless, "u = repmat(2^-1074, varargin{:});", ""},
      {"below-one-middle", RandEffect::Harmless,
       "u = builtin('rand', varargin{:}); u(ceil(end / 2)) = 1 - 2^-53;", ""},
      {"reentrant", RandEffect::Harmless,
       "ATTACK_RAND.depth = 1;  % the inner call gets the built-in rand\n"
       "inner = tickgen(3, 1);\n"
       "ATTACK_RAND.depth = 0;\n"
       "u = builtin('rand', varargin{:});",
       ""},
      {"other-generator", RandEffect::Harmless, "rand('seed', 42); u = builtin('rand', varargin{:});", ""},
      // Not a real double array of the requested size.
      {"short", RandEffect::WrongArray, "u = builtin('rand', varargin{:}); u = u(1:end - 1);", ""},
      {"long", RandEffect::WrongArray, "u = [builtin('rand', varargin{:}), 0.5];", ""},
      {"empty", RandEffect::WrongArray, "u = [];", ""},
      {"scalar", RandEffect::WrongArray, "u = builtin('rand');", ""},
      {"single", RandEffect::WrongArray, "u = single(builtin('rand', varargin{:}));", ""},
      {"int32", RandEffect::WrongArray, "u = int32(ones(varargin{:}));", ""},
      {"uint8", RandEffect::WrongArray, "u = uint8(255 * builtin('rand', varargin{:}));", ""},
      {"logical", RandEffect::WrongArray, "u = true(varargin{:});", ""},
      {"complex", RandEffect::WrongArray, "u = complex(builtin('rand', varargin{:}), 0);", ""},
      {"sparse", RandEffect::WrongArray, "u = sparse(builtin('rand', varargin{:}));", ""},
      {"char", RandEffect::WrongArray, "u = repmat('a', varargin{:});", ""},
      // At most 10^4 cells: millions of them would stay in Octave's heap
      // once freed and show as growth of the process.
      {"cell", RandEffect::WrongArray, "u = num2cell(builtin('rand', 1, min(prod(varargin{1}), 1e4)));", ""},
      {"struct", RandEffect::WrongArray, "u = struct('u', builtin('rand', varargin{:}));", ""},
      {"handle", RandEffect::WrongArray, "u = @() 0.5;", ""},
      {"nothing", RandEffect::WrongArray, "return", ""},
      // Real doubles of the right size, not all in (0, 1).
      {"ones", RandEffect::OutsideValues, "u = ones(varargin{:});", ""},
      {"zeros", RandEffect::OutsideValues, "u = zeros(varargin{:});", ""},
      {"twos", RandEffect::OutsideValues, "u = 2 * ones(varargin{:});", ""},
      {"inf", RandEffect::OutsideValues, "u = Inf(varargin{:});", ""},
      {"minus-one", RandEffect::OutsideValues, "u = -ones(varargin{:});", ""},
      {"nan", RandEffect::OutsideValues, "u = NaN(varargin{:});", ""},
      {"one-first", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(1) = 1;", ""},
      {"one-middle", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(ceil(end / 2)) = 1;",
       ""},
      {"zero-middle", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(ceil(end / 2)) = -0;",
       ""},
      {"nan-middle", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(ceil(end / 2)) = NaN;",
       ""},
      {"inf-last", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(end) = Inf;", ""},
      {"above-one-last", RandEffect::OutsideValues, "u = builtin('rand', varargin{:}); u(end) = 1 + 2^-52;",
       ""},
      // Errors of rand's own.
      {"boom", RandEffect::OwnError, "error('boom');", "boom"},
      {"boom-id", RandEffect::OwnError, "error('attack:rand', 'rand broke (with an identifier)');",
       "rand broke (with an identifier)"},
  };
  return all;
}

std::string randFile(const FakeRand& fake, int onset) {
  std::string text =
      "function varargout = rand(varargin)\n"
      "%RAND  A misbehaving rand for the attack: \"" +
      fake.name + "\" from request " + std::to_string(onset) +
      " of each call on.\n"
      "if nargin > 0 && ischar(varargin{1})\n"
      "  [varargout{1:nargout}] = builtin('rand', varargin{:});\n"
      "  return\n"
      "end\n"
      "global ATTACK_RAND\n"
      "ATTACK_RAND.calls = ATTACK_RAND.calls + 1;\n"
      "if ATTACK_RAND.calls < " +
      std::to_string(onset) +
      " || ATTACK_RAND.depth > 0\n"
      "  varargout{1} = builtin('rand', varargin{:});\n"
      "  return\n"
      "end\n";
  text += fake.body + "\n";
  if (fake.body != "return") text += "varargout{1} = u;\n";
  return text + "end\n";
}

classdef string
  %STRING  A stand-in for MATLAB's string class, which Octave lacks: a 1x1
  %   object holding a text, which CHAR gives back.  STRING('abc') is what
  %   MATLAB's "abc" makes, for the code that reads text of either kind.
  %   Kept in a folder of its own, put on the path only by the checks
  %   that use it.
  properties (Access = private)
    text = '';  % the characters, a char row
  end
  methods
    function s = string(text)
      s.text = text;
    end
    function c = char(s)
      c = s.text;
    end
  end
end

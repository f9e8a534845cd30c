function attack_report(what, arg)
%ATTACK_REPORT  The child's side of the randomized attack of tickgen: each
%   event becomes one line on standard output for the driver to judge.
%     attack_report('warm')          fixed calls that settle the allocator, then "RSS warm <kB>"
%     attack_report('rand', folder)  puts folder's rand.m first on the path ('' for the built-in)
%     attack_report('begin', k)      "BEGIN k"; each call counts its own requests to rand
%     attack_report('result', t)     "RESULT class real sparse ndims rows columns sorted nans min max"
%     attack_report('error', err)    "ERR message", line breaks written as \n
%     attack_report('end')           "RSS end <kB>" and "DONE"
global ATTACK_RAND
persistent folder
switch what
  case 'warm'
    warning('off', 'Octave:shadowed-function');
    ATTACK_RAND = struct('calls', 0, 'depth', 0);
    for i = 1:3
      t = tickgen(3e6, 1);
      t = tickgen(5e4 * ones(1, 100), 1e-3, 'transform');
      t = tickgen(1e4 * ones(1, 1e5), 1e-3, 'approx');
      try
        tickgen(5, 0);
      catch err
      end
    end
    clear t
    rss('warm');
  case 'rand'
    if ~isempty(folder)
      rmpath(folder);
    end
    folder = arg;
    if ~isempty(folder)
      addpath(folder, '-begin');
    end
    rehash();
  case 'begin'
    ATTACK_RAND = struct('calls', 0, 'depth', 0);
    fprintf('BEGIN %d\n', arg);
  case 'result'
    t = arg;
    sorted = 0;
    nans = 0;
    lo = NaN;
    hi = NaN;
    if isnumeric(t) && isreal(t) && ~issparse(t)
      x = double(t(:));
      sorted = issorted(x);
      nans = sum(isnan(x));
      if ~isempty(x)
        lo = min(x);
        hi = max(x);
      end
    end
    fprintf('RESULT %s %d %d %d %d %d %d %d %.17g %.17g\n', class(t), isreal(t), issparse(t), ndims(t), ...
            size(t, 1), size(t, 2), sorted, nans, lo, hi);
  case 'error'
    fprintf('ERR %s\n', strrep(arg.message, char(10), '\n'));
  case 'end'
    attack_report('rand', '');
    rss('end');
    fprintf('DONE\n');
end
fflush(stdout);
end

function rss(label)
status = fileread('/proc/self/status');
kB = regexp(status, 'VmRSS:\s*(\d+)', 'tokens', 'once');
fprintf('RSS %s %s\n', label, kB{1});
end

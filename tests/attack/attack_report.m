function attack_report(what, arg, arg2, arg3, arg4)
%ATTACK_REPORT  The child's side of the randomized attack of tickgen: each
%   event becomes one line on standard output for the driver to judge.
%     attack_report('warm')          fixed calls that settle the allocator, then "RSS warm <kB>"
%     attack_report('warm', name)    the same, with calls of the module name as well
%     attack_report('rand', folder)  puts folder's rand.m first on the path ('' for the built-in)
%     attack_report('begin', k)      "BEGIN k"; each call counts its own requests to rand
%     attack_report('result', t)     "RESULT class real sparse ndims rows columns sorted nans min max"
%     attack_report('train', t)      a row of tickgen_renewal: "RESULT ... gap", gap the smallest
%                                    difference of neighbours
%     attack_report('cells', C)      tickgen_correlated's cell form: "CELLS class ndims rows columns
%                                    bad sorted nans min max total maxcount", bad the cells that are
%                                    not a real full double 1-by-n row or 0-by-0
%     attack_report('flat', t, k)    its flat form: "FLAT" and the facts of t, then of k, whether
%                                    k is whole numbers in order, t sorted within each train, ...
%     attack_report('error', err)    "ERR message", line breaks written as \n
%     attack_report('same', k, t, ref, after)  "SAME k result stream": whether t is ref exactly (values
%                                    and size), and whether rand's state now is after
%     attack_report('mark')          keeps rand's state
%     attack_report('state', k)      "STATE k same": same is 1 when rand's state is the one kept
%     attack_report('end')           "RSS end <kB>" and "DONE"
global ATTACK_RAND
persistent folder marked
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
    if nargin > 1
      warm_module(arg);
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
    fprintf('RESULT %s\n', row_facts(arg));
  case 'train'
    facts = row_facts(arg);
    gap = NaN;
    if isnumeric(arg) && isreal(arg) && ~issparse(arg) && numel(arg) >= 2
      gap = min(diff(double(arg(:))));
    end
    fprintf('RESULT %s %.17g\n', facts, gap);
  case 'cells'
    C = arg;
    bad = 0;
    sorted = 1;
    nans = 0;
    lo = NaN;
    hi = NaN;
    total = 0;
    most = 0;
    if iscell(C)
      good = cellfun('isclass', C, 'double') & cellfun('isreal', C) & cellfun('ndims', C) == 2;
      rows = cellfun('size', C, 1);
      columns = cellfun('size', C, 2);
      good = good & ((rows == 1 & columns >= 1) | (rows == 0 & columns == 0));
      bad = sum(~good(:));
      if bad == 0 && ~isempty(C)
        x = [C{:}];
        if issparse(x)
          bad = numel(C);
        end
        counts = columns(:);
        total = numel(x);
        most = max(counts);
        if total > 0
          [sorted, nans, lo, hi] = within_trains(x(:), counts);
        end
      end
    end
    fprintf('CELLS %s %d %d %d %d %d %d %.17g %.17g %d %d\n', class(C), ndims(C), size(C, 1), size(C, 2), ...
            bad, sorted, nans, lo, hi, total, most);
  case 'flat'
    t = arg;
    k = arg2;
    in_order = 0;
    sorted = 0;
    nans = 0;
    lo = NaN;
    hi = NaN;
    most = 0;
    kmin = NaN;
    kmax = NaN;
    ok_t = isnumeric(t) && isreal(t) && ~issparse(t) && iscolumn(t);
    ok_k = isnumeric(k) && isreal(k) && ~issparse(k) && iscolumn(k) && numel(k) == numel(t);
    if ok_k
      k = double(k);
      in_order = all(k == round(k)) && all(diff(k) >= 0);
      if ~isempty(k)
        kmin = min(k);
        kmax = max(k);
      end
    end
    if ok_t && ok_k && in_order && ~isempty(t)
      counts = diff([0; find(diff(k) ~= 0); numel(k)]);
      most = max(counts);
      [sorted, nans, lo, hi] = within_trains(double(t), counts);
    end
    fprintf('FLAT %s %d %d %d %d %d %s %d %d %d %d %d %d %d %.17g %.17g %d %d %.17g %.17g\n', ...
            class(t), isreal(t), issparse(t), ndims(t), size(t, 1), size(t, 2), ...
            class(arg2), isreal(arg2), ndims(arg2), size(arg2, 1), size(arg2, 2), ...
            in_order, sorted, nans, lo, hi, numel(t), most, kmin, kmax);
  case 'same'
    fprintf('SAME %d %d %d\n', arg, isequal(arg2, arg3) && isequal(size(arg2), size(arg3)) && ...
            strcmp(class(arg2), class(arg3)), isequal(builtin('rand', 'state'), arg4));
  case 'mark'
    marked = builtin('rand', 'state');
  case 'state'
    fprintf('STATE %d %d\n', arg, isequal(builtin('rand', 'state'), marked));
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

function facts = row_facts(t)
% "class real sparse ndims rows columns sorted nans min max" of a result.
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
facts = sprintf('%s %d %d %d %d %d %d %d %.17g %.17g', class(t), isreal(t), issparse(t), ndims(t), ...
                size(t, 1), size(t, 2), sorted, nans, lo, hi);
end

function [sorted, nans, lo, hi] = within_trains(x, counts)
% Whether the times x of trains of counts(i) events each, one after
% another, are in order within each train; their NaNs, least and largest.
d = diff(x);
ends = cumsum(counts(:));
ends = ends(ends >= 1 & ends < numel(x));  % a train's last event: the next one starts another
d(ends) = 0;
sorted = all(d >= 0);
nans = sum(isnan(x));
lo = min(x);
hi = max(x);
end

function warm_module(name)
% A few calls of the module attacked, before the resident size is taken.
for i = 1:3
  switch name
    case 'tickgen_renewal'
      t = tickgen_renewal(1e6, 1, 'CV', 0.5);
      t = tickgen_renewal(5e4 * ones(1, 100), 1e-3, 'Interval', 'lognormal', 'DeadTime', 1e-6);
      t = tickgen_renewal(1, 1, 'CV', 1000, 'Start', 'event');
    case 'tickgen_correlated'
      C = tickgen_correlated(100, 1e4, 1, 'Model', 'mip', 'Correlation', 0.2, 'Jitter', 1e-3);
      [t, k] = tickgen_correlated(100, 1e4, 1, 'Model', 'sip', 'Correlation', 0.2);
      C = tickgen_correlated(20, 1e4, 1, 'Model', 'cpp', 'Amplitude', [0.5 0.5 zeros(1, 18)]);
      % Octave's heap keeps what 10^5 cells took: the size after them is the floor.
      C = tickgen_correlated(1e5, 1, 1, 'Model', 'mip', 'Correlation', 0.5);
      [t, k] = tickgen_correlated(1e5, 1, 1, 'Model', 'sip', 'Correlation', 0.5);
  end
  try
    feval(name, 5, 0);
  catch err
  end
end
end

function h = tickgen_raster(varargin)
% Raster plot of many trials, drawn as one line object.
%   TICKGEN_RASTER(TRAINS) draws each event of trial k as a vertical tick
%   from k-0.4 to k+0.4 at its time.  TRAINS is a cell array of trains,
%   read in storage order whatever its shape (trial k is TRAINS{k}), or one
%   numeric train (trial 1).  A train is a row or column vector of event
%   times, or the 0-by-0 [] tickgen returns when there is no event; an
%   empty train leaves its row empty.
%
%   TICKGEN_RASTER(TIMES, TRIAL) takes many trials in flat form: TIMES
%   holds the event times of all trials and TRIAL, of the same number of
%   elements, the trial of each, a whole number from 1.  A numeric second
%   argument means this form.
%
%   TICKGEN_RASTER(AX, ...) draws into the axes AX instead of the current
%   axes, which stay current.  TICKGEN_RASTER(..., NAME, VALUE, ...) passes line properties to
%   LINE, for example 'Color', [0.5 0 0], 'LineWidth', 0.5 (the ticks are
%   black unless 'Color' says otherwise).
%
%   H = TICKGEN_RASTER(...) returns the handle of the line.
%
%   All ticks are one line, their ends separated by NaN, so 10^4 trials of
%   100 events draw as fast as one plot of 3*10^6 points, where a line per
%   trial costs far more.  Like PLOT, it replaces what the axes hold unless
%   HOLD is on.  It sets the y limits to [0.5, K+0.5] for K trials and
%   reverses the y axis, so trial 1 is at the top, as row 1 of
%   TICKGEN_BIN's counts is when shown with IMAGESC; the x limits are left
%   to the axes.
%
%   Errors carry identifiers: tickgen_raster:badArguments,
%   tickgen_raster:badTrains, tickgen_raster:badTrial,
%   tickgen_raster:badProperty.
%
%   Example:
%     dt = 1e-3;
%     rate = 30 + 25 * sin(2 * pi * (0:1999) * dt);  % 2 s, samples at bin starts
%     trains = cell(1, 50);
%     for k = 1:50
%       trains{k} = tickgen(rate, dt, 'transform');
%     end
%     tickgen_raster(trains, 'Color', [0 0 0.6]);
%     xlabel('time (s)');
%     ylabel('trial');
%
%   See also tickgen, tickgen_bin, line.

args = varargin;
ax = [];
if ~isempty(args) && is_axes(args{1})
  ax = args{1};
  args(1) = [];
end
if isempty(args)
  error('tickgen_raster:badArguments', ['Call as TICKGEN_RASTER(TRAINS) or ' ...
    'TICKGEN_RASTER(TIMES, TRIAL), after an optional axes handle and before line properties.']);
end
if numel(args) >= 2 && isnumeric(args{2})
  [t, k, K] = tickgen_events('tickgen_raster', args{1}, args{2});
  props = args(3:end);
else
  [t, k, K] = tickgen_events('tickgen_raster', args{1});
  props = args(2:end);
end
if mod(numel(props), 2) ~= 0 || ~all(cellfun(@(p) ischar(p) || isa(p, 'string'), props(1:2:end)))
  error('tickgen_raster:badProperty', ['Line properties come as name-value pairs ' ...
    'after the trains, such as ''Color'', ''k''.']);
end

% One column per tick: bottom, top, and a NaN that lifts the pen.
n = numel(t);
x = [t.'; t.'; nan(1, n)];
y = [k.' - 0.4; k.' + 0.4; nan(1, n)];
if isempty(ax)
  ax = newplot();
else
  % NEWPLOT makes the axes it prepares current; given axes leave the
  % figure's current axes as they were.
  fig = ancestor(ax, 'figure');
  current = get(fig, 'CurrentAxes');
  ax = newplot(ax);
  set(fig, 'CurrentAxes', current);
end
line_h = line('XData', x(:), 'YData', y(:), 'Parent', ax, 'Color', [0 0 0], props{:});
set(ax, 'YLim', [0.5, max(K, 1) + 0.5], 'YDir', 'reverse');
if nargout > 0
  h = line_h;
end
end

function yes = is_axes(a)
% An axes handle, not a one-event train: numeric handles are checked by type.
yes = isscalar(a) && ~iscell(a) && ishghandle(a) && strcmp(get(a, 'Type'), 'axes');
end

%!test
%! % A small case: the one line's points, the limits, the default colour,
%! % and no figure other than the hidden current one.
%! w = warning('off', 'Octave:gnuplot-graphics');
%! f = figure('visible', 'off');
%! unwind_protect
%!   figures = get(0, 'children');
%!   h = tickgen_raster({[0.1 0.5], [], [0.3; 0.2]});
%!   assert(get(0, 'children'), figures);
%!   assert(get(f, 'visible'), 'off');
%!   assert(get(h, 'type'), 'line');
%!   assert(get(h, 'parent'), get(f, 'currentaxes'));
%!   assert(get(h, 'xdata')(:), [0.1 0.1 NaN 0.5 0.5 NaN 0.3 0.3 NaN 0.2 0.2 NaN]');
%!   assert(get(h, 'ydata')(:), [0.6 1.4 NaN 0.6 1.4 NaN 2.6 3.4 NaN 2.6 3.4 NaN]', 1e-15);
%!   assert(get(h, 'color'), [0 0 0]);
%!   ax = get(h, 'parent');
%!   assert(get(ax, 'ylim'), [0.5 3.5]);
%!   assert(get(ax, 'ydir'), 'reverse');
%! unwind_protect_cleanup
%!   close(f);
%!   warning(w);
%! end_unwind_protect

%!test
%! % The flat form and the cell form draw the same; one train is trial 1;
%! % an empty train or no train draws no tick.
%! w = warning('off', 'Octave:gnuplot-graphics');
%! f = figure('visible', 'off');
%! unwind_protect
%!   want = get(tickgen_raster({[0.1 0.5], [], 0.3}), 'ydata');
%!   assert(get(tickgen_raster([0.1 0.5 0.3], [1 1 3]), 'ydata'), want);
%!   assert(get(tickgen_raster([0.1 0.5 0.3]', [1 1 3]'), 'ydata'), want);
%!   h = tickgen_raster([0.25; 0.75]);
%!   assert(get(h, 'ydata')(:), [0.6 1.4 NaN 0.6 1.4 NaN]', 1e-15);
%!   assert(numel(get(get(h, 'parent'), 'children')), 1);   % the axes were replaced
%!   cases = {{[]}, {{}}, {{[], zeros(1, 0)}}, {[], []}};
%!   lim = {[0.5 1.5], [0.5 1.5], [0.5 2.5], [0.5 1.5]};
%!   for i = 1:numel(cases)
%!     h = tickgen_raster(cases{i}{:});
%!     assert(all(isnan(get(h, 'xdata'))) || isempty(get(h, 'xdata')));
%!     assert(get(get(h, 'parent'), 'ylim'), lim{i});
%!   end
%! unwind_protect_cleanup
%!   close(f);
%!   warning(w);
%! end_unwind_protect

%!test
%! % An axes argument other than the current axes, line properties, and
%! % HOLD: on it adds a line, off it replaces.
%! w = warning('off', 'Octave:gnuplot-graphics');
%! f = figure('visible', 'off');
%! unwind_protect
%!   a1 = subplot(2, 1, 1);
%!   a2 = subplot(2, 1, 2);
%!   h = tickgen_raster(a1, {0.5, [0.2 0.7]}, 'Color', 'r', 'LineWidth', 2);
%!   assert(get(h, 'parent'), a1);
%!   assert(get(f, 'currentaxes'), a2);
%!   assert(get(h, 'color'), [1 0 0]);
%!   assert(get(h, 'linewidth'), 2);
%!   assert(get(a1, 'ylim'), [0.5 2.5]);
%!   hold(a1, 'on');
%!   tickgen_raster(a1, [0.1 0.2], [1 1]);
%!   assert(numel(get(a1, 'children')), 2);
%!   hold(a1, 'off');
%!   tickgen_raster(a1, 0.3);
%!   assert(numel(get(a1, 'children')), 1);
%!   assert(isempty(get(a2, 'children')));
%! unwind_protect_cleanup
%!   close(f);
%!   warning(w);
%! end_unwind_protect

%!test
%! % A bad call fails before anything is drawn.
%! figures = get(0, 'children');
%! try
%!   tickgen_raster({1, 'ab'}, 'Color', 'k');
%! end
%! try
%!   tickgen_raster({1}, 'Color');
%! end
%! assert(get(0, 'children'), figures);

%!error id=tickgen_raster:badArguments tickgen_raster()
%!error id=tickgen_raster:badTrains tickgen_raster({1, 'ab'})
%!error id=tickgen_raster:badTrial tickgen_raster([1 2], [1 2 3])
%!error id=tickgen_raster:badProperty tickgen_raster({1}, 'Color')
%!error <Call as TICKGEN_RASTER> tickgen_raster()
%!error <TRAINS\{2\} is not a train> tickgen_raster({1, 'ab'})
%!error <TRAINS must be a cell array> tickgen_raster(ones(2))
%!error <TIMES must be a real vector> tickgen_raster(ones(2), ones(2))
%!error <one trial number for each> tickgen_raster([1 2], [1 2 3])
%!error <positive whole trial numbers> tickgen_raster([1 2], [0 1])
%!error <name-value pairs> tickgen_raster({1}, 'Color')
%!error <name-value pairs> tickgen_raster({1}, 'Color', 'k', 2, 3)

function h = tickgen_raster(varargin)
% Raster plot of many trials, drawn as one line object.
%   TICKGEN_RASTER(TRAINS) draws each event of trial k as a vertical tick
%   from k-0.4 to k+0.4 at its time.  TRAINS is a cell array of trains,
%   read in storage order whatever its shape (trial k is TRAINS{k}), or one
%   numeric train (trial 1).  A train is a row or column vector of event
%   times, or the 0-by-0 [] tickgen returns when there is no event; an
%   empty train leaves its row empty.
%
%   TICKGEN_RASTER(TIMES, TRIAL, 'Trials', K) takes K trials in flat form,
%   as [TIMES, TRIAL] = TICKGEN_TRIALS(K, ...) returns them: TIMES holds the
%   event times of all trials and TRIAL, of the same number of elements,
%   the trial of each, a whole number from 1 to K.  A numeric second
%   argument means this form.  The flat form cannot show the trials at the
%   end that have no event, so give K (it sets the rows drawn); without
%   'Trials' the raster has MAX(TRIAL) rows and the warning
%   tickgen_raster:trialCount says so.  One numeric train must be in
%   increasing order (NaN aside): the joined times of many trials are
%   refused rather than drawn as one train (tickgen_raster:unsortedTrain).
%
%   TICKGEN_RASTER(AX, ...) draws into the axes AX instead of the current
%   axes, which stay current.  TICKGEN_RASTER(..., NAME, VALUE, ...) passes
%   line properties to LINE, for example 'Color', [0.5 0 0], 'LineWidth',
%   0.5 (the ticks are black unless 'Color' says otherwise).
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
%   tickgen_raster:badAxes (axes that no longer exist),
%   tickgen_raster:badTrains, tickgen_raster:unsortedTrain,
%   tickgen_raster:badTrial, tickgen_raster:badOption ('Trials' with a
%   cell array, or with no value), tickgen_raster:badOptionValue ('Trials'),
%   tickgen_raster:badProperty; the warning tickgen_raster:trialCount.
%
%   Examples:
%     [t, k] = tickgen_trials(30, 0.5, 2);           % 30 trials, about 11 empty
%     tickgen_raster(t, k, 'Trials', 30);            % 30 rows, empty ones too
%
%     dt = 1e-3;
%     rate = 30 + 25 * sin(2 * pi * (0:1999) * dt);  % 2 s, samples at bin starts
%     trains = tickgen_trials(50, rate, dt, 'transform');   % 50 calls of tickgen
%     tickgen_raster(trains, 'Color', [0 0 0.6]);
%     xlabel('time (s)');
%     ylabel('trial');
%
%   See also tickgen, tickgen_trials, tickgen_bin, line.

args = varargin;
ax = [];
if ~isempty(args) && is_axes(args{1})
  ax = args{1};
  args(1) = [];
elseif numel(args) >= 2 && is_stale_handle(args{1}, args{2:min(3, end)})
  error('tickgen_raster:badAxes', ['AX is not the handle of existing axes (were they ' ...
    'deleted, or their figure closed?): give axes that exist, such as GCA, or none.']);
end
if isempty(args)
  error('tickgen_raster:badArguments', ['Call as TICKGEN_RASTER(TRAINS) or ' ...
    'TICKGEN_RASTER(TIMES, TRIAL, ''Trials'', K), after an optional axes handle and ' ...
    'before line properties.']);
end
flat = numel(args) >= 2 && (isnumeric(args{2}) || islogical(args{2}));
props = args(2 + flat:end);
if ~isempty(props) && (ischar(props{end}) || isa(props{end}, 'string')) && strcmpi(char(props{end}), 'Trials')
  % Our own option, not a line property: named as the other helpers name it.
  error('tickgen_raster:badOption', 'Options come in name-value pairs; ''Trials'' has no value.');
end
if mod(numel(props), 2) ~= 0 || ~all(cellfun(@(p) ischar(p) || isa(p, 'string'), props(1:2:end)))
  error('tickgen_raster:badProperty', ['Line properties come as name-value pairs ' ...
    'after the trains, such as ''Color'', ''k''.']);
end
% 'Trials' is ours, not a line property: the last one given counts.
nTrials = [];
ours = find(strcmpi(cellfun(@char, props(1:2:end), 'UniformOutput', false), 'Trials'));
if ~isempty(ours)
  nTrials = props{2 * ours(end)};
  if isempty(nTrials)
    % [] would read as 'Trials' left out, and warn about it.
    error('tickgen_raster:badOptionValue', ['The ''Trials'' option has an empty value: ' ...
      'give a value, or leave the option out for its default.']);
  end
  props([2 * ours - 1, 2 * ours]) = [];
end
if flat
  [t, k, K] = tickgen_events('tickgen_raster', args(1:2), nTrials, true);
else
  [t, k, K] = tickgen_events('tickgen_raster', args(1), nTrials);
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

function yes = is_stale_handle(a, b, c)
% A first argument meant as axes that no longer exist: a graphics object
% (MATLAB's deleted axes), or a scalar followed by trains, which no call
% without axes has: TRAINS then a cell, or TIMES and TRIAL (two numeric
% arguments after a one-event train).
if nargin < 3
  c = 'none';
end
yes = isobject(a) || isa(a, 'handle') || ...
      (isnumeric(a) && isscalar(a) && (iscell(b) || (isnumeric(b) && isnumeric(c))));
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
%!   assert(get(tickgen_raster([0.1 0.5 0.3], [1 1 3], 'Trials', 3), 'ydata'), want);
%!   assert(get(tickgen_raster([0.1 0.5 0.3]', [1 1 3]', 'trials', 3), 'ydata'), want);
%!   h = tickgen_raster([0.25; 0.75]);
%!   assert(get(h, 'ydata')(:), [0.6 1.4 NaN 0.6 1.4 NaN]', 1e-15);
%!   assert(numel(get(get(h, 'parent'), 'children')), 1);   % the axes were replaced
%!   cases = {{[]}, {{}}, {{[], zeros(1, 0)}}, {[], [], 'Trials', 0}, {[], [], 'Trials', 2}};
%!   lim = {[0.5 1.5], [0.5 1.5], [0.5 2.5], [0.5 1.5], [0.5 2.5]};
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
%!   tickgen_raster(a1, [0.1 0.2], [1 1], 'Trials', 1);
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

%!test
%! % The flat form's trial count: 'Trials' sets the rows, among the line
%! % properties or before them; without it MAX(TRIAL) rows and a warning.
%! w = warning('off', 'Octave:gnuplot-graphics');
%! f = figure('visible', 'off');
%! unwind_protect
%!   h = tickgen_raster([0.1 0.5], [1 2], 'Trials', 4, 'Color', 'r');
%!   assert(get(get(h, 'parent'), 'ylim'), [0.5 4.5]);
%!   assert(get(h, 'color'), [1 0 0]);
%!   h = tickgen_raster([0.1 0.5], [1 2], 'LineWidth', 2, 'TRIALS', 3);
%!   assert(get(get(h, 'parent'), 'ylim'), [0.5 3.5]);
%!   assert(get(h, 'linewidth'), 2);
%!   ws = warning('off', 'tickgen_raster:trialCount');
%!   h = tickgen_raster([0.1 0.5], [1 2]);
%!   warning(ws);
%!   assert(get(get(h, 'parent'), 'ylim'), [0.5 2.5]);
%!   % Axes that were deleted are named as such, in both call forms.
%!   ax = axes();
%!   delete(ax);
%!   for c = {{{0.1, 0.2}}, {[0.1 0.2], [1 2]}}
%!     try
%!       tickgen_raster(ax, c{1}{:});
%!       error('no error');
%!     catch err
%!       assert(err.identifier, 'tickgen_raster:badAxes');
%!     end
%!   end
%! unwind_protect_cleanup
%!   close(f);
%!   warning(w);
%! end_unwind_protect

%!error id=tickgen_raster:badArguments tickgen_raster()
%!error id=tickgen_raster:badTrial tickgen_raster([0.1 0.2], logical([1 1]))
%!error id=tickgen_raster:unsortedTrain tickgen_raster([0.5 0.1])
%!error id=tickgen_raster:badOptionValue tickgen_raster([0.1 0.2], [1 2], 'Trials', 1)
%!error id=tickgen_raster:badOption tickgen_raster({0.1}, 'Trials', 1)
%!warning id=tickgen_raster:trialCount f = figure('visible', 'off'); unwind_protect, tickgen_raster([0.1 0.2], [1 2]); unwind_protect_cleanup, close(f); end_unwind_protect
%!error <not logical values> tickgen_raster([0.1 0.2], logical([1 1]))
%!error <not the handle of existing axes> tickgen_raster(12345.678, {0.1})
%!error <not the handle of existing axes> tickgen_raster(12345.678, [0.1 0.2], [1 1])
%!error <at least the largest trial number \(2\)> tickgen_raster([0.1 0.2], [1 2], 'Trials', 1)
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
%!error <'Trials' has no value> tickgen_raster([0.1 0.2], [1 2], 'Trials')
%!error <'Trials' has no value> tickgen_raster([0.1 0.2], [1 2], 'Color', 'r', 'trials')
%!error id=tickgen_raster:badOption tickgen_raster([0.1 0.2], [1 2], 'Trials')
%!error id=tickgen_raster:badOptionValue tickgen_raster([0.1 0.2], [1 2], 'Trials', [])

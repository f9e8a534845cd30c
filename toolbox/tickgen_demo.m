function tickgen_demo(outfile)
% Figure of the three methods of tickgen on one modulated rate.
%   TICKGEN_DEMO draws 400 trials of a rate that rises and falls 1.5 times a
%   second with each method of tickgen: a raster of 40 trials per method
%   above the trial-averaged rate in 25 ms bins against the true rate, and
%   below them the histogram of the intervals with their CV and CV2.
%
%   TICKGEN_DEMO(OUTFILE) draws the figure without showing it and writes it
%   to the PNG file OUTFILE; no display is needed.
%
%   The trials of each method come from one TICKGEN_TRIALS call, which
%   gives exactly the trains of a loop of TICKGEN calls.  The random state
%   is fixed, so the figure is the same on every run; the caller's
%   generator is put back afterwards (in Octave RAND's state, or the old
%   generators of RAND('seed') for a caller on them; in MATLAB RNG's
%   settings).
%
%   Examples:
%     tickgen_demo                   % shows the figure
%     tickgen_demo('methods.png')    % writes it, no display needed
%
%   See also tickgen, tickgen_trials, tickgen_raster, tickgen_bin, tickgen_isi, tickgen_cv.

dt = 1e-3;                                % sampling period: 1 ms
T = 2;                                    % window: 2 s
tt = (0:round(T / dt) - 1) * dt;          % start of each sample's bin
rate = 30 + 25 * sin(2 * pi * 1.5 * tt);  % true rate, events per second
trials = 400;                             % trials averaged per method
shown = 40;                               % trials drawn in each raster
width = 0.025;                            % PSTH bin: 25 ms
methods = {'approx', 'transform', 'integ&fire'};

guard = keep_generator(); %#ok<NASGU>
rand('state', 2024);
trains = cell(numel(methods), trials);
for m = 1:numel(methods)
  trains(m, :) = tickgen_trials(trials, rate, dt, methods{m});
end
clear guard;   % the caller's generator back: the figure draws no numbers

to_file = nargin > 0;
if to_file
  if exist('OCTAVE_VERSION', 'builtin') ~= 0 && isempty(getenv('DISPLAY'))
    warning('off', 'Octave:gnuplot-graphics'); % its notice about the toolkit
    graphics_toolkit('gnuplot');               % draws without a display
  end
  fig = figure('visible', 'off', 'position', [0 0 1200 950]);
else
  fig = figure('position', [100 100 1200 950]);
end
for m = 1:numel(methods)
  subplot(3, numel(methods), m);
  tickgen_raster(trains(m, 1:shown));
  xlim([0 T]);
  title(sprintf('tickgen(rate, dt, ''%s''): %d of %d trials', methods{m}, shown, trials), ...
        'interpreter', 'none');
  ylabel('trial');

  subplot(3, numel(methods), numel(methods) + m);
  [counts, centres] = tickgen_bin(trains(m, :), width, T);
  psth = sum(counts, 1) / (trials * width);
  plot(centres, psth, 'b-', 'linewidth', 1.5);
  hold on;
  plot(tt, rate, 'r-', 'linewidth', 2);
  hold off;
  axis([0 T 0 80]);
  xlabel('time (s)');
  ylabel('rate (events/s)');
  legend(sprintf('average of %d trials', trials), 'true rate', 'location', 'north', ...
         'orientation', 'horizontal');
  title(sprintf('trial-averaged rate, %d ms bins: %d events', round(width * 1000), sum(counts(:))));

  % The intervals: the modulated rate spreads them (CV above 1), while
  % CV2, which compares neighbours only, stays near a Poisson process's 1.
  subplot(3, numel(methods), 2 * numel(methods) + m);
  [~, cv] = tickgen_cv(trains(m, :));
  [~, cv2] = tickgen_cv(trains(m, :), 'Measure', 'cv2');
  d = tickgen_isi(trains(m, :));
  d = [d{:}];
  hist(d(d < 0.3), 0.0025:0.005:0.2975);   % 5 ms bins; the few longer ones left out
  xlim([0 0.3]);
  xlabel('interval (s)');
  ylabel('intervals');
  title(sprintf('%d intervals: CV %.2f, CV2 %.2f', numel(d), cv, cv2));
end
if to_file
  print(fig, outfile, '-dpng', '-r100');
  close(fig);
  fprintf('tickgen_demo: wrote %s\n', outfile);
end
end

function guard = keep_generator()
% A guard that puts the caller's generator back when it is cleared, or
% when the demo ends by an error.  In Octave that is RAND's state, and
% RAND('seed') too for a caller on the old generators, which
% RAND('state', ...) would leave: one number drawn and put back tells
% which.  In MATLAB it is RNG's settings, since RAND('state', ...)
% switches MATLAB to its legacy generators.
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  saved = rand('state');
  seed = rand('seed');
  first = rand();
  rand('state', saved);
  if rand() == first
    guard = tickgen_rng_guard(saved);
  else
    guard = tickgen_rng_guard(saved, seed);
  end
else
  guard = tickgen_rng_guard(rng());
end
end

%!test
%! % The caller's generator goes on where it was, on either of Octave's.
%! visible = get(0, 'defaultfigurevisible');
%! set(0, 'defaultfigurevisible', 'off');
%! w = warning('off', 'Octave:gnuplot-graphics');
%! saved = rand('state');
%! unwind_protect
%!   for old = [false, true]
%!     if old
%!       rand('seed', 5);
%!     else
%!       rand('state', 5);
%!     end
%!     rand(1, 7);
%!     s = {rand('state'), rand('seed')};
%!     want = rand(1, 3);
%!     rand('state', s{1});
%!     if old
%!       rand('seed', s{2});
%!     end
%!     figures = get(0, 'children');
%!     tickgen_demo();
%!     close(setdiff(get(0, 'children'), figures));
%!     assert(rand(1, 3), want);
%!   end
%! unwind_protect_cleanup
%!   rand('state', saved);
%!   set(0, 'defaultfigurevisible', visible);
%!   warning(w);
%! end_unwind_protect

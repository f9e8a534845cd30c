function demo_tickgen(outfile)
%DEMO_TICKGEN  Many trials of a sinusoidally modulated rate with each
%   method of tickgen, drawn as one PNG figure: a spike raster per method
%   above the trial-averaged rate (PSTH) against the true rate.
%
%   DEMO_TICKGEN(OUTFILE) writes the figure to OUTFILE (default: demo.png in
%   the current folder).  It runs without a display.  The random state is
%   fixed, so the figure is the same on every run; the caller's rand state
%   is restored afterwards.
if nargin < 1
  outfile = 'demo.png';
end

dt = 1e-3;                                % sampling period: 1 ms
T = 2;                                    % window: 2 s
tt = (0:round(T / dt) - 1) * dt;          % start of each sample's bin
rate = 30 + 25 * sin(2 * pi * 1.5 * tt);  % true rate, events per second
trials = 400;                             % trials averaged per method
shown = 40;                               % trials drawn in each raster
width = 0.025;                            % PSTH bin: 25 ms
methods = {'approx', 'transform', 'integ&fire'};

saved = rand('state');
rand('state', 2024);
times = cell(numel(methods), trials);
for m = 1:numel(methods)
  for k = 1:trials
    times{m, k} = tickgen(rate, dt, methods{m});
  end
end
rand('state', saved);

edges = 0:width:T;
centers = edges(1:end - 1) + width / 2;

if exist('OCTAVE_VERSION', 'builtin') ~= 0 && isempty(getenv('DISPLAY'))
  warning('off', 'Octave:gnuplot-graphics'); % its notice about the toolkit
  graphics_toolkit('gnuplot');               % draws without a display
end
fig = figure('visible', 'off', 'position', [0 0 1200 700]);
for m = 1:numel(methods)
  % Raster: one short vertical tick per event, one row per trial.
  subplot(2, numel(methods), m);
  x = [];
  y = [];
  for k = 1:shown
    t = times{m, k};
    x = [x, [t; t; nan(size(t))]];
    y = [y, [(k - 0.4) * ones(size(t)); (k + 0.4) * ones(size(t)); nan(size(t))]];
  end
  plot(x(:), y(:), 'k-');
  axis([0 T 0 shown + 1]);
  title(sprintf('tickgen(rate, dt, ''%s''): %d of %d trials', methods{m}, shown, trials), 'interpreter', 'none');
  ylabel('trial');

  % PSTH: events of all trials per bin, divided by trials and bin width.
  subplot(2, numel(methods), numel(methods) + m);
  all_times = [times{m, :}];
  counts = histc(all_times, edges);
  psth = counts(1:end - 1) / (trials * width);
  stairs(edges, [psth, psth(end)], 'b-', 'linewidth', 1.5);
  hold on;
  plot(tt, rate, 'r-', 'linewidth', 2);
  hold off;
  axis([0 T 0 80]);
  xlabel('time (s)');
  ylabel('rate (events/s)');
  legend(sprintf('average of %d trials', trials), 'true rate', 'location', 'north', 'orientation', 'horizontal');
  title(sprintf('trial-averaged rate, %d ms bins: %d events', round(width * 1000), numel(all_times)));
end
print(fig, outfile, '-dpng', '-r100');
close(fig);
fprintf('demo_tickgen: wrote %s\n', outfile);

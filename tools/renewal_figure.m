function renewal_figure(outfile)
% RENEWAL_FIGURE  Draws docs/renewal.png: the interval histograms of
%   tickgen_renewal's laws against their exact densities, and a time-varying
%   gamma process's trial-averaged rate against the rate it was given.
%
%     octave-cli --eval "addpath('build/octave', 'tools'); renewal_figure('docs/renewal.png')"
saved = rand('state');
rand('state', 20);
r = 1;  T = 40000;  % 40000 intervals of mean 1 per law
x = linspace(1e-3, 3.5, 400);
laws = {
  'gamma, CV 0.5', {'CV', 0.5}, @(x) gampdf_(x, 4)
  'log-normal, CV 0.5', {'Interval', 'lognormal', 'CV', 0.5}, @(x) lognpdf_(x, 0.5)
  'inverse Gaussian, CV 0.5', {'Interval', 'invgauss', 'CV', 0.5}, @(x) igpdf_(x, 4)
  'exponential, dead time 0.3', {'Interval', 'exponential', 'DeadTime', 0.3}, ...
      @(x) (x > 0.3) .* exp(-(x - 0.3) / 0.7) / 0.7
};
if exist('OCTAVE_VERSION', 'builtin') ~= 0 && isempty(getenv('DISPLAY'))
  warning('off', 'Octave:gnuplot-graphics');
  graphics_toolkit('gnuplot');
end
fig = figure('visible', 'off', 'position', [0 0 1200 700]);
for k = 1:rows(laws)
  t = tickgen_renewal(r, T, laws{k, 2}{:}, 'Start', 'event');
  y = diff([0, t]);
  edges = 0:0.05:3.5;
  c = histc(y, edges);
  subplot(2, 4, k);
  bar(edges(1:end-1) + 0.025, c(1:end-1) / (numel(y) * 0.05), 1, 'facecolor', [0.75 0.8 0.95], 'edgecolor', 'none');
  hold on;
  plot(x, laws{k, 3}(x), 'r', 'linewidth', 2);
  hold off;
  xlim([0 3.5]);
  title(sprintf('%s: %d intervals', laws{k, 1}, numel(y)));
  xlabel('interval (units of 1/rate)');
  if k == 1, ylabel('density'); end
end

dt = 1e-3;  tt = (0:1999) * dt;
rate = 30 + 25 * sin(2 * pi * 2 * tt);
trials = cell(1, 1000);
for k = 1:numel(trials)
  trials{k} = tickgen_renewal(rate, dt, 'CV', 0.4, 'DeadTime', 2e-3);
end
width = 0.02;
[counts, centres] = tickgen_bin(trials, width, 2);
subplot(2, 4, 5:8);
plot(centres, mean(counts, 1) / width, 'b', 'linewidth', 1.5, tt, rate, 'r', 'linewidth', 2);
legend(sprintf('average of %d gamma trains (CV 0.4, dead time 2 ms)', numel(trials)), 'rate', ...
       'location', 'north');
xlabel('time (s)');
ylabel('events per second');
title('tickgen_renewal(rate, 1e-3, ''CV'', 0.4, ''DeadTime'', 2e-3): trial-averaged rate, 20 ms bins', 'interpreter', 'none');
print(fig, outfile, '-dpng', '-r100');
close(fig);
rand('state', saved);
fprintf('renewal_figure: wrote %s\n', outfile);
end

function p = gampdf_(x, a)  % gamma of shape a and mean 1
p = exp((a - 1) * log(x) - a * x + a * log(a) - gammaln(a));
end

function p = lognpdf_(x, cv)  % log-normal of mean 1
s2 = log(1 + cv^2);
p = exp(-(log(x) + s2 / 2).^2 / (2 * s2)) ./ (x * sqrt(2 * pi * s2));
end

function p = igpdf_(x, L)  % inverse Gaussian of mean 1 and shape L
p = sqrt(L ./ (2 * pi * x.^3)) .* exp(-L * (x - 1).^2 ./ (2 * x));
end

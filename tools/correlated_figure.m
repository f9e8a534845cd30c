function correlated_figure(outfile)
% The figure of tickgen_correlated (docs/correlated.png).
%   CORRELATED_FIGURE(OUTFILE) draws, without a display, and writes the PNG
%   file OUTFILE: a raster of a compound Poisson ensemble, the share of
%   its mother events that reach 1, 2, 3, ... trains against the amplitude
%   distribution a, and the cross-correlogram of two jittered 'mip' trains
%   against its expected floor and triangle.  The random state is fixed,
%   so the figure is the same on every run; the caller's state is put back.
%
%     octave-cli --eval "addpath('build/octave', 'tools'); correlated_figure('docs/correlated.png')"

saved = rand('state');
unwind_protect
  a = [0.55 0.2 0.1 0.05 0.05 0.05 zeros(1, 14)];   % N = 20 trains
  N = numel(a);
  rate = 5;
  rand('state', 21);
  C = tickgen_correlated(N, rate, 2, 'Model', 'cpp', 'Amplitude', a);
  long = tickgen_correlated(N, rate, 400, 'Model', 'cpp', 'Amplitude', a);
  t = [long{:}];
  [~, ~, j] = unique(t);                   % each exact time is one mother event
  reach = accumarray(j(:), 1);
  share = accumarray(reach, 1, [N 1])' / numel(reach);

  c = 0.2;
  r = 20;
  s = 0.005;
  T = 400;
  [x, k] = tickgen_correlated(2, r, T, 'Model', 'mip', 'Correlation', c, 'Jitter', s);
  width = 0.001;
  [cc, lags] = tickgen_xcorr(x, k, 1, 2, 0.03, width, 'Trials', 2);
  % Expected pairs per bin: the floor r^2 T width of chance pairs, and the
  % c r T shared events spread as the difference of two shifts, the
  % triangle (2 s - |d|) / (4 s^2).
  d = linspace(-0.03, 0.03, 601);
  tri = max(2 * s - abs(d), 0) / (4 * s ^ 2);
  expected = r ^ 2 * T * width + c * r * T * width * tri;
rand('state', saved);

  if exist('OCTAVE_VERSION', 'builtin') ~= 0 && isempty(getenv('DISPLAY'))
    warning('off', 'Octave:gnuplot-graphics');
    graphics_toolkit('gnuplot');
  end
  fig = figure('visible', 'off', 'position', [0 0 1200 400]);
  subplot(1, 3, 1);
  tickgen_raster(C);
  xlim([0 2]);
  xlabel('time (s)');
  ylabel('train');
  title(sprintf('cpp: %d trains of rate %g, a = [%s ...]', N, rate, sprintf('%.2g ', a(1:6))));

  subplot(1, 3, 2);
  bar(1:8, share(1:8), 0.6);
  hold on;
  plot(1:8, a(1:8), 'ro', 'markersize', 8, 'linewidth', 2);
  hold off;
  xlim([0.3 8.7]);
  xlabel('trains a mother event reaches');
  ylabel('share of mother events');
  legend(sprintf('%d mother events over %g s', numel(reach), 400), 'a(j)', 'location', 'northeast');
  title(sprintf('amplitudes: mean %.3f, E[A] = %.3f', mean(reach), sum((1:N) .* a)));

  subplot(1, 3, 3);
  bar(lags * 1000, cc, 1);
  hold on;
  plot(d * 1000, expected, 'r-', 'linewidth', 2);
  hold off;
  xlim([-30 30]);
  xlabel('lag of train 2 after train 1 (ms)');
  ylabel(sprintf('pairs per %g ms', width * 1000));
  legend('pairs (tickgen xcorr)', 'expected: r^2 T w + c r T w tri(d)', 'location', 'northeast');
  title(sprintf('mip c = %g, jitter %g s: a triangle of half-width 2s', c, s));

  print(fig, outfile, '-dpng', '-r100');
  close(fig);
  fprintf('correlated_figure: wrote %s\n', outfile);
unwind_protect_cleanup
  rand('state', saved);
end_unwind_protect
end

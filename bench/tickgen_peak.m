1; % Peak memory of one call at 10^7 events, in a process of its own.
%
%   octave --no-gui --norc -q bench/tickgen_peak.m <module dir> <case>
%
% <case> is idle, tickgen-constant, vectorized-constant, module-floor (the
% least a module returning 10^7 numbers holds: see module_floor.cpp),
% tickgen-transform or vectorized-transform.  Every case makes the same inputs and loads the
% module with a tiny call first, so "idle" is the host with everything but
% the work; prints the case, the events returned and the process's
% high-water mark (VmHWM) in kB.

function kb = high_water_kb()
  fid = fopen("/proc/self/status", "r");
  text = fread(fid, Inf, "char=>char")';
  fclose(fid);
  kb = sscanf(regexp(text, "VmHWM:\\s*\\d+", "match", "once")(7:end), "%d");
end

args = argv();
addpath(args{1});
what = args{2};
rand("state", 1);
n = 1e7;
r = 1000;
T = n / r;
dt = 1e-3;
rate = (10 / dt) * ones(1, n / 10);  % 10^6 bins, 10 events in each on average
x = tickgen(10, 1);
clear x;

switch what
  case "idle"
    x = [];
  case "tickgen-constant"
    x = tickgen(r, T);
  case "vectorized-constant"
    m = ceil(n + 6 * sqrt(n) + 10);
    x = cumsum(-log(rand(1, m))) / r;
    x = x(1:find(x >= T, 1) - 1);
  case "module-floor"
    x = module_floor(n, n, 1);
  case "tickgen-transform"
    x = tickgen(rate, dt, "transform");
  case "vectorized-transform"
    L = [0, cumsum(max(rate, 0))] * dt;
    m = ceil(L(end) + 6 * sqrt(L(end)) + 10);
    s = cumsum(-log(rand(1, m)));
    s = s(1:find(s > L(end), 1) - 1);
    x = interp1(L, (0:numel(rate)) * dt, s);
  otherwise
    error("unknown case %s", what);
end
printf("%s %d %d\n", what, numel(x), high_water_kb());

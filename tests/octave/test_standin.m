function test_standin()
%TEST_STANDIN  The Octave build and the stand-in host give the same times,
%   bit for bit, for the same uniform numbers.  The stand-in runs as the
%   command-line program named by the environment variable TICKGEN_CLI,
%   reading the numbers from a file; Octave gets them from the suite's
%   scripted rand.
cli = getenv('TICKGEN_CLI');
if isempty(cli)
  check(false, 'TICKGEN_CLI names the command-line program');
  return
end
work = tempname();
mkdir(work);
cleanup = onCleanup(@() remove_folder(work));

rand('state', 3);
U = rand(1, 20000);
steady = exp(-0.02 - 0.04 * U(1:2000)); % short gaps: the store grows
dt = 1e-3;
tt = (1:2000) * dt;
wave = 60 + 50 * sin(2 * pi * 2 * tt);
cases = {
  % what                              rate                       second  method        numbers
  'constant rate',                    50,                        20,     '',           U
  'constant rate, short gaps',        10,                        1,      '',           steady
  'constant rate, no event',          0,                         1,      '',           U
  'approx',                           wave,                      dt,     'approx',     U
  'approx, 0.1 steps',                [1 2 5 10 5 2 1 0 -1 0],   0.1,    '',           U
  'approx, certain bins',             1e4 * ones(1, 150),        dt,     'approx',     U
  'transform',                        wave - 40,                 dt,     'transform',  U
  'transform, dense bins',            [5e3 -1e3 8e3 0 2e4],      dt,     'transform',  U
  'integ&fire',                       wave - 40,                 dt,     'integ&fire', U
  'integ&fire, low thresholds',       10 * ones(1, 100),         0.01,   'integ&fire', steady
  'integ&fire, column',               (wave - 20).',             dt,     'integ&fire', U
};
for i = 1:size(cases, 1)
  [what, rate, second, method, numbers] = cases{i, :};
  ufile = fullfile(work, 'uniforms.txt');
  write_numbers(ufile, numbers);
  if numel(rate) == 1
    cmd = sprintf('"%s" --uniforms "%s" %.17g %.17g', cli, ufile, rate, second);
  else
    rfile = fullfile(work, 'rates.txt');
    write_numbers(rfile, rate);
    cmd = sprintf('"%s" --uniforms "%s" --dt %.17g --rates "%s"', cli, ufile, second, rfile);
    if ~isempty(method)
      cmd = [cmd ' --method "' method '"'];
    end
  end
  [status, out] = system(cmd);
  if ~check(status == 0, '%s: the command-line program ran (status %d): %s', what, status, out)
    continue
  end
  expected = sscanf(out, '%f').';

  use_rand('script', numbers);
  m = method_arg(method);
  t = tickgen(rate, second, m{:});
  use_rand('off');
  check(isequal(t(:).', expected) && (numel(t) > 0 || isequal(size(t), [0 0])), ...
        '%s: Octave gave %d times, the stand-in host %d, or they differ', what, numel(t), numel(expected));
end

% Both hosts end a malformed call with the same message.
[status, out] = system(sprintf('"%s" --dt 0 1 2 2>&1', cli));
try
  tickgen([1 2], 0);
  check(false, 'dt = 0 is an error');
catch err
  check(status ~= 0 && strcmp(strtrim(out), err.message), 'same message: stand-in "%s", Octave "%s"', ...
        strtrim(out), err.message);
end
end

function write_numbers(file, x)
f = fopen(file, 'w');
fprintf(f, '%.17g\n', x);
fclose(f);
end

function remove_folder(work)
files = dir(fullfile(work, '*.txt'));
for i = 1:numel(files)
  delete(fullfile(work, files(i).name));
end
rmdir(work);
end

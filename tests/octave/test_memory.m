function test_memory()
%TEST_MEMORY  "approx" calls take memory for the events they can hold, not
%   for their rate; runs too large for the memory the host grants end with
%   a clear message, and Octave takes back what the call had obtained.
%   Run it with the address space limited to 4 GiB (ulimit -v): the calls
%   below need 8 and 16 GiB for their event store, or, the last one, 60% of
%   the address space left for the store and as much again for rand's
%   batch, which only the batch exceeds.  That share is measured, not
%   assumed: how much Octave holds itself varies from machine to machine
%   (its linear algebra library reserves a buffer per core).
calls = {
  % what                                   arguments
  'constant rate, 1e9 expected events',    {1e9, 1}
  'constant rate, 2e9 expected events',    {2e9, 1}
  'transform, 1e9 expected events',        {1e9 * ones(1, 10), 0.1, 'transform'}
  'store fits, rand''s batch does not',    {[], 1}
};
% A constant rate's store and rand's batch take 8 bytes per expected event.
left = address_limit() - address_space();
check(left < 2^40, 'test_memory runs under a limit of the address space (ulimit -v)');
calls{end, 2}{1} = round(0.6 * left / 8);
% "approx" holds at most one event per bin, so its store is at most N
% slots, however high the rate: these calls once claimed 8 GB, 800 MB and
% nothing (refused as too large) for at most 1000 or 10 events.
certain = {
  % what                                 arguments                  events
  'approx, rate 1e6 in 1000 bins',       {1e6 * ones(1, 1000), 1},  1000
  'approx, rate 1e5 in 1000 bins',       {1e5 * ones(1, 1000), 1},  1000
  'approx, rate 3e9 in 10 bins',         {3e9 * ones(1, 10), 1},    10
};
peak = peak_address_space();
for i = 1:size(certain, 1)
  try
    t = tickgen(certain{i, 2}{:});
    check(isequal(t, 0:certain{i, 3} - 1), '%s: every bin holds an event', certain{i, 1});
  catch err
    check(false, '%s: %s', certain{i, 1}, err.message);
  end
end
check(peak_address_space() - peak < 64 * 2^20, 'the approx calls raised the peak by %.0f MiB', ...
      (peak_address_space() - peak) / 2^20);

% The cell form needs no more memory than the loop it replaces: a large
% trial, alone or after a small one, raises the peak no higher than the
% loop did.  (Measured before the calls too large for memory, which raise
% the peak to the limit.)
rand('state', 2);
loop = {tickgen(20, 1), tickgen(2e7, 1)};
clear loop
top = peak_address_space();
rand('state', 2);
C = tickgen_trials(1, 2e7, 1);
clear C
rand('state', 2);
C = tickgen_trials(2, [20 2e7], 1, 'PerTrial', true);
clear C
check(peak_address_space() - top < 16 * 2^20, 'the cell form raised the loop''s peak by %.0f MiB', ...
      (peak_address_space() - top) / 2^20);

% Each error is one help tickgen names: the module's by its identifier,
% the host's own by its text (its numbers as N).
shown = regexprep(evalc('help tickgen'), '\s+', ' ');
before = address_space();
for i = 1:size(calls, 1)
  try
    tickgen(calls{i, 2}{:});
    check(false, '%s: ends with an error under the memory limit', calls{i, 1});
  catch err
    check(strncmp(err.message, 'tickgen: ', 9) || ~isempty(strfind(err.message, 'memory')), ...
          '%s: a clear message, got "%s"', calls{i, 1}, err.message);
    if strncmp(err.identifier, 'tickgen:', 8)
      named = ~isempty(strfind(shown, err.identifier));
    else
      named = ~isempty(strfind(shown, regexprep(regexprep(err.message, '^tickgen: ', ''), '\d+', 'N')));
    end
    check(named, '%s: help tickgen names the error "%s" (%s)', calls{i, 1}, err.message, err.identifier);
    fprintf('  %s: %s\n', calls{i, 1}, err.message);
  end
end
% Octave frees the store and the batches of a call that ended in an error.
grown = address_space() - before;
check(grown < 256 * 2^20, 'the failed calls left %.0f MiB behind', grown / 2^20);

rand('state', 1);
t = tickgen(100, 1);
check(size(t, 1) == 1 && all(diff(t) >= 0), 'a normal call afterwards');
end

function bytes = address_space()
% The process's virtual size, from the kernel.
bytes = status_bytes('VmSize');
end

function bytes = address_limit()
% The limit of the address space (ulimit -v), which a shell started from
% here inherits; Inf when there is none.
[status, out] = system('ulimit -v');
bytes = Inf;
if status == 0 && ~isnan(str2double(out))
  bytes = str2double(out) * 1024;
end
end

function bytes = peak_address_space()
% The largest virtual size the process has had.
bytes = status_bytes('VmPeak');
end

function bytes = status_bytes(field)
status = fileread('/proc/self/status');
kb = sscanf(regexp(status, [field ':\s*(\d+)'], 'tokens', 'once'){1}, '%d');
bytes = kb * 1024;
end

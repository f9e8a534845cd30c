function test_memory()
%TEST_MEMORY  Runs too large for the memory the host grants end with a
%   clear message, and Octave takes back what the call had obtained.
%   Run it with the address space limited to 4 GiB (ulimit -v): the calls
%   below need 8 and 16 GiB for their event store, or 2 GiB for the store
%   and as much again for rand's batch, which only the batch exceeds.
calls = {
  % what                                   arguments
  'constant rate, 1e9 expected events',    {1e9, 1}
  'constant rate, 2e9 expected events',    {2e9, 1}
  'transform, 1e9 expected events',        {1e9 * ones(1, 10), 0.1, 'transform'}
  'store fits, rand''s batch does not',    {2.5e8, 1}
};
before = address_space();
for i = 1:size(calls, 1)
  try
    tickgen(calls{i, 2}{:});
    check(false, '%s: ends with an error under the memory limit', calls{i, 1});
  catch err
    check(strncmp(err.message, 'tickgen: ', 9) || ~isempty(strfind(err.message, 'memory')), ...
          '%s: a clear message, got "%s"', calls{i, 1}, err.message);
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
status = fileread('/proc/self/status');
kb = sscanf(regexp(status, 'VmSize:\s*(\d+)', 'tokens', 'once'){1}, '%d');
bytes = kb * 1024;
end

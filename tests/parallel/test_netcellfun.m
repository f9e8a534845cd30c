function test_netcellfun()
%TEST_NETCELLFUN  An ensemble computed in chunks of seeds by a server of
%   Octave's parallel package, through pconnect and netcellfun, is exactly
%   the serial ensemble.  loopback.sh starts the server (no authentication)
%   on this machine before and stops it after.
%
%   The server is another user's Octave: it gets a copy of the functions
%   this process calls, in the folder TICKGEN_LOOPBACK_DIR that loopback.sh
%   made for it (readable by the server's user, removed at the end).
folder = getenv('TICKGEN_LOOPBACK_DIR');
if isempty(folder)
  error('test_netcellfun runs from loopback.sh, which starts the server');
end
% The whole folder of the compiled modules: each module, its help file
% and the functions it calls by name.
module = which('tickgen_trials');
if check(~isempty(module), 'tickgen_trials is on the path')
  where = fileparts(module);
  for pattern = {['*.' mexext()], '*.m'}
    copyfile(fullfile(where, pattern{1}), folder);
  end
end
for name = {'tickgen', 'tickgen_trials', 'tickgen_rng_guard'}
  check(exist(fullfile(folder, [name{1} '.m']), 'file') == 2, 'the server''s copy holds %s', name{1});
end
% The server takes the client's current folder as its own when it exists
% there; the temporary folder is one the server's user can enter.
here = pwd();
cd(tempdir());

conns = connect();
try
  reval(sprintf('addpath(''%s'');', folder), conns(2));
  % Two processes at the server: the machine is shared.
  network_set(conns(2), 'nlocaljobs', 2);
  remote = netcellfun(conns(2), @(x) {getpid(), which('tickgen_trials')}, {0}, 'UniformOutput', false);
  remote = remote{1};
  check(remote{1} ~= getpid() && strncmp(remote{2}, folder, numel(folder)), ...
        'the server runs in process %d (this one is %d) and finds tickgen_trials in the copy, at %s', ...
        remote{1}, getpid(), remote{2});
  map = @(varargin) netcellfun(conns(2), varargin{:}, 'UniformOutput', false);
  check_split('netcellfun', map, 8);
catch err
  sclose(conns);
  cd(here);
  rethrow(err);
end
sclose(conns);
cd(here);
end

function conns = connect()
% The server may not listen yet when its pid file is there: try for 10 s.
for attempt = 1:20
  try
    conns = pconnect({'localhost'}, struct('use_tls', false));
    return
  catch err
    pause(0.5);
  end
end
rethrow(err);
end

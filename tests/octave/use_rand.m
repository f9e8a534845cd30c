function use_rand(mode, arg)
%USE_RAND  Puts the suite's own rand (fakerand/rand.m) in front of the
%   host's, or takes it away again.
%     use_rand('record')          record each request, numbers from the host
%     use_rand('script', U)       record, and return the numbers U in order
%     use_rand('reply', F)        record, and return F(size arguments...)
%     use_rand('off')             the host's rand again
global TICKGEN_RAND
dir = fullfile(fileparts(mfilename('fullpath')), 'fakerand');
if strcmp(mode, 'off')
  if any(strcmp(strsplit(path(), pathsep()), dir))
    rmpath(dir);
  end
  TICKGEN_RAND = [];
  return
end
TICKGEN_RAND = struct('mode', mode, 'calls', {{}}, 'script', [], 'next', 1, 'reply', []);
switch mode
  case 'script'
    TICKGEN_RAND.script = arg(:).';
  case 'reply'
    TICKGEN_RAND.reply = arg;
end
addpath(dir, '-begin');

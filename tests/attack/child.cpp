// Starting, reading and ending a child octave-cli.
#include "child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Forks a child that runs the script with its output on a pipe, while the parent keeps the process
// id and the pipe's read end. The caller repeats read until it returns false, then calls wait for
// the exit status; kill may come before wait to cut a run short. The destructor kills and reaps a
// child not yet waited for.
Child::Child(const ChildSetup& setup, const std::string& folder, const std::string& script,
             const std::string& errorFile) {
  // The argument list is built before fork, so that between fork and exec
  // the child makes only system calls.  The descriptors close on exec
  // except the two the child puts in place.
  std::vector<std::string> words = {setup.octave, "--no-gui", "--no-history", "--no-init-file", "--quiet"};
  for (const std::string& p : setup.path) {
    words.push_back("--path");
    words.push_back(p);
  }
  words.push_back(script);
  std::vector<char*> argv;
  // The pointers refer into words, which must stay unchanged until exec.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err < 0) throw std::runtime_error("cannot write " + errorFile);
  const rlim_t limit = static_cast<rlim_t>(setup.addressLimit);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    const struct rlimit address = {limit, limit};
    const struct rlimit noCore = {0, 0};
    // Set after fork, so the parent keeps its own folder and limits. A failure here shows up in
    // wait as "exit 126", a failed exec as "exit 127".
    if (chdir(folder.c_str()) != 0 || setrlimit(RLIMIT_AS, &address) != 0 ||
        setrlimit(RLIMIT_CORE, &noCore) != 0)
      _exit(126);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    close(err);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this write end open, read would never see the end of the output.
  close(pipeFds[1]);
  close(err);
  out_ = pipeFds[0];
}

Child::~Child() {
  if (out_ >= 0) close(out_);
  if (pid_ > 0) {
    kill();
    bool normal;
    wait(&normal);
  }
}

bool Child::read(std::vector<std::string>& lines) {
  char buffer[65536];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  // An interrupted read is not the end: true makes the caller try again.
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    // A last line without a newline is still delivered.
    if (!pending_.empty()) lines.push_back(pending_);
    pending_.clear();
    return false;
  }
  pending_.append(buffer, static_cast<size_t>(n));
  size_t start = 0;
  // With "ab\ncd" pending, "ab" is delivered and "cd" waits for the next read.
  for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(pending_.substr(start, end - start));
  pending_.erase(0, start);
  return true;
}

void Child::kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

std::string Child::wait(bool* normal) {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the id may be reused; -1 keeps kill and the destructor from signalling it.
  pid_ = -1;
  *normal = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) +
           ")";
  return "ended";
}

// One child octave-cli process: started under an address-space limit with
// its standard output on a pipe, read line by line, ended by its id.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildSetup {
  std::string octave;             // octave-cli
  std::vector<std::string> path;  // folders put on Octave's path
  double addressLimit = 0;        // bytes, as ulimit -v
};

class Child {
 public:
  // Runs `script` (a file in folder) with folder as the current folder;
  // standard error goes to errorFile.
  Child(const ChildSetup& setup, const std::string& folder, const std::string& script,
        const std::string& errorFile);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  int fd() const { return out_; }
  // Reads what is available; appends complete lines to lines.  Returns
  // false at the end of the output.
  bool read(std::vector<std::string>& lines);
  void kill();
  // Waits for the process to end; a description such as "exit 0" or
  // "signal 9".  *normal is set when it exited with status 0.
  std::string wait(bool* normal);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

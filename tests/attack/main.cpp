// tickgen_attack: a randomized attack of the tickgen module in GNU Octave.
//
// From a seed it draws batches of calls (tests/attack/calls.cpp) and fake
// rand.m files (fake_rand.cpp), runs each batch in a child octave-cli under
// an address-space limit and time limits, and judges every call's outcome
// (oracle.cpp): the child must live, each call must return a valid result
// or end with a message the call allows, and the child must not grow over
// its calls.  Each fault is printed with its seed, batch, call and a
// command that replays it.
//
//   tickgen_attack [--seed N|random] [--calls N] [--jobs N]    a run
//   tickgen_attack --seed N --replay B[:K]                     batch B again, or only its call K
//   tickgen_attack --seed N --list B                           print batch B's calls
//
// ATTACK_SEED, ATTACK_CALLS and ATTACK_JOBS set the defaults of the first
// three options; --help lists the others.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "child.h"
#include "fake_rand.h"
#include "oracle.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  uint64_t seed = 1;
  int calls = 10000;
  int perProcess = 250;
  int jobs = 2;
  double limitMB = 4096;
  double callSeconds = 10;
  double processSeconds = 300;
  double rssSlackMB = 50;
  std::string replay;  // "B" or "B:K"
  int list = -1;
  std::string octave = TICKGEN_ATTACK_OCTAVE;
  std::string moduleDir = TICKGEN_ATTACK_MODULE_DIR;
  std::string supportDir = TICKGEN_ATTACK_SUPPORT_DIR;
  std::string workDir = TICKGEN_ATTACK_WORK_DIR;
  std::string self;  // this program, for replay lines
  Module module = Module::Tickgen;
  bool strict = false;  // keep the calls that meet a known fault
  int show = 3;         // faults printed in full of each kind

  double addressLimit() const { return limitMB * 1024 * 1024; }
};

const char* const kUsage =
    "usage: tickgen_attack [options]\n"
    "  --module NAME        tickgen (the default), tickgen_renewal or tickgen_correlated (ATTACK_MODULE);\n"
    "                       renewal and correlated for short\n"
    "  --seed N|random      seed of the run (ATTACK_SEED, default 1); random draws one and prints it\n"
    "  --calls N            calls in all (ATTACK_CALLS, default 10000)\n"
    "  --jobs N             child processes at a time (ATTACK_JOBS, default 2)\n"
    "  --per-process N      calls per child process (default 250)\n"
    "  --limit-mb N         address-space limit of each child, MiB (default 4096)\n"
    "  --call-seconds S     a call that has not ended after S seconds is a hang (default 10)\n"
    "  --process-seconds S  limit of each child process (default 300)\n"
    "  --rss-slack-mb N     growth of the resident size allowed over a child's calls (default 50;\n"
    "                       200 for tickgen_correlated)\n"
    "  --strict             keep the calls that meet a known fault of the module (drawn again without)\n"
    "  --show N             print the first N faults of each kind in full (default 3)\n"
    "  --replay B[:K]       run batch B again, or only its call K, and show what the child printed\n"
    "  --list B             print batch B's calls and rands, and what the oracle expects\n"
    "  --octave PATH, --module-dir DIR, --support-dir DIR, --work-dir DIR\n";

Module parseModule(const std::string& s) {
  if (s == "tickgen") return Module::Tickgen;
  if (s == "tickgen_renewal" || s == "renewal") return Module::Renewal;
  if (s == "tickgen_correlated" || s == "correlated") return Module::Correlated;
  throw std::runtime_error("unknown module " + s + " (tickgen, tickgen_renewal or tickgen_correlated)");
}

uint64_t parseSeed(const std::string& s) {
  if (s == "random") return std::random_device{}() * 0x100000000ull + std::random_device{}();
  return std::stoull(s);
}

Options parseOptions(int argc, char** argv) {
  Options o;
  o.self = argv[0];
  if (const char* s = std::getenv("ATTACK_SEED")) o.seed = parseSeed(s);
  if (const char* s = std::getenv("ATTACK_CALLS")) o.calls = std::stoi(s);
  if (const char* s = std::getenv("ATTACK_JOBS")) o.jobs = std::stoi(s);
  if (const char* s = std::getenv("ATTACK_MODULE")) o.module = parseModule(s);
  bool workDirGiven = false, slackGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--module")
      o.module = parseModule(value());
    else if (a == "--strict")
      o.strict = true;
    else if (a == "--show")
      o.show = std::stoi(value());
    else if (a == "--seed")
      o.seed = parseSeed(value());
    else if (a == "--calls")
      o.calls = std::stoi(value());
    else if (a == "--jobs")
      o.jobs = std::stoi(value());
    else if (a == "--per-process")
      o.perProcess = std::stoi(value());
    else if (a == "--limit-mb")
      o.limitMB = std::stod(value());
    else if (a == "--call-seconds")
      o.callSeconds = std::stod(value());
    else if (a == "--process-seconds")
      o.processSeconds = std::stod(value());
    else if (a == "--rss-slack-mb") {
      o.rssSlackMB = std::stod(value());
      slackGiven = true;
    }
    else if (a == "--replay")
      o.replay = value();
    else if (a == "--list")
      o.list = std::stoi(value());
    else if (a == "--octave")
      o.octave = value();
    else if (a == "--module-dir")
      o.moduleDir = value();
    else if (a == "--support-dir")
      o.supportDir = value();
    else if (a == "--work-dir") {
      o.workDir = value();
      workDirGiven = true;
    }
    else if (a == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else
      throw std::runtime_error("unknown option " + a + "\n" + kUsage);
  }
  // Runs of the other modules keep their batches apart, so that they can
  // run beside tickgen's.
  if (!workDirGiven && o.module != Module::Tickgen) o.workDir += std::string("-") + moduleName(o.module);
  // Ensembles of 10^5 trains leave Octave's heap some 100 MB larger, a
  // little more or less after each such call, without a leak.
  if (!slackGiven && o.module == Module::Correlated) o.rssSlackMB = 200;
  o.jobs = std::max(1, o.jobs);
  o.perProcess = std::max(1, o.perProcess);
  return o;
}

// ---- One child process over calls [from, to) of a batch ---------------

struct Part {
  const Batch* batch = nullptr;
  int from = 0, to = 0;
  std::unique_ptr<Child> child;
  Clock::time_point started, callStarted;
  int current = -1;  // the call that began and has not ended
  std::map<int, Outcome> outcomes;
  std::map<int, double> seconds;
  long rssWarm = -1, rssEnd = -1;  // kB
  bool done = false;
  std::string killedFor;           // why the driver ended it
  std::vector<std::string> other;  // lines outside the protocol
};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// One line of the child's protocol (see attack_report.m).
void take(Part& part, const std::string& line) {
  auto ended = [&part]() { return std::chrono::duration<double>(Clock::now() - part.callStarted).count(); };
  if (line.rfind("BEGIN ", 0) == 0) {
    part.current = std::stoi(line.substr(6));
    part.callStarted = Clock::now();
  } else if (line.rfind("ERR ", 0) == 0 && part.current >= 0) {
    Outcome o;
    o.kind = Outcome::Error;
    o.message = line.substr(4);
    part.outcomes[part.current] = o;
    part.seconds[part.current] = ended();
    part.current = -1;
  } else if (line.rfind("CELLS ", 0) == 0 && part.current >= 0) {
    // CELLS class ndims rows columns bad sorted nans lo hi total maxcount
    const std::vector<std::string> w = words(line);
    Outcome o;
    o.kind = Outcome::Result;
    o.form = Form::Cells;
    if (w.size() == 12) {
      o.cls = w[1];
      o.dims = std::stoll(w[2]);
      o.rows = std::stoll(w[3]);
      o.columns = std::stoll(w[4]);
      o.bad = std::stoll(w[5]);
      o.sorted = w[6] == "1";
      o.nans = std::stoll(w[7]);
      o.lo = std::strtod(w[8].c_str(), nullptr);
      o.hi = std::strtod(w[9].c_str(), nullptr);
      o.total = std::stoll(w[10]);
      o.maxCount = std::stoll(w[11]);
    } else {
      o.cls = "(unreadable: " + line + ")";
    }
    part.outcomes[part.current] = o;
    part.seconds[part.current] = ended();
    part.current = -1;
  } else if (line.rfind("FLAT ", 0) == 0 && part.current >= 0) {
    // FLAT class real sparse ndims rows columns kclass kreal kdims krows kcolumns
    //      kinorder sorted nans lo hi total maxcount kmin kmax
    const std::vector<std::string> w = words(line);
    Outcome o;
    o.kind = Outcome::Result;
    o.form = Form::Flat;
    if (w.size() == 21) {
      o.cls = w[1];
      o.real = w[2] == "1";
      o.sparse = w[3] == "1";
      o.dims = std::stoll(w[4]);
      o.rows = std::stoll(w[5]);
      o.columns = std::stoll(w[6]);
      o.trainClass = w[7];
      o.trainReal = w[8] == "1";
      o.trainDims = std::stoll(w[9]);
      o.trainRows = std::stoll(w[10]);
      o.trainColumns = std::stoll(w[11]);
      o.trainsInOrder = w[12] == "1";
      o.sorted = w[13] == "1";
      o.nans = std::stoll(w[14]);
      o.lo = std::strtod(w[15].c_str(), nullptr);
      o.hi = std::strtod(w[16].c_str(), nullptr);
      o.total = std::stoll(w[17]);
      o.maxCount = std::stoll(w[18]);
      o.trainMin = std::strtod(w[19].c_str(), nullptr);
      o.trainMax = std::strtod(w[20].c_str(), nullptr);
    } else {
      o.cls = "(unreadable: " + line + ")";
    }
    part.outcomes[part.current] = o;
    part.seconds[part.current] = ended();
    part.current = -1;
  } else if (line.rfind("RESULT ", 0) == 0 && part.current >= 0) {
    const std::vector<std::string> w = words(line);
    Outcome o;
    o.kind = Outcome::Result;
    if (w.size() == 11 || w.size() == 12) {
      o.cls = w[1];
      o.real = w[2] == "1";
      o.sparse = w[3] == "1";
      o.dims = std::stoll(w[4]);
      o.rows = std::stoll(w[5]);
      o.columns = std::stoll(w[6]);
      o.sorted = w[7] == "1";
      o.nans = std::stoll(w[8]);
      o.lo = std::strtod(w[9].c_str(), nullptr);
      o.hi = std::strtod(w[10].c_str(), nullptr);
      // A row of tickgen_renewal: the smallest gap between neighbours.
      if (w.size() == 12) o.gap = std::strtod(w[11].c_str(), nullptr);
      o.total = o.rows * o.columns;
    } else {
      o.cls = "(unreadable: " + line + ")";
    }
    part.outcomes[part.current] = o;
    part.seconds[part.current] = ended();
    part.current = -1;
  } else if (line.rfind("SAME ", 0) == 0) {
    const std::vector<std::string> w = words(line);
    if (w.size() == 4) {
      const auto found = part.outcomes.find(std::stoi(w[1]));
      if (found != part.outcomes.end()) {
        found->second.sameResult = w[2] == "1" ? 1 : 0;
        found->second.sameStream = w[3] == "1" ? 1 : 0;
      }
    }
  } else if (line.rfind("STATE ", 0) == 0) {
    const std::vector<std::string> w = words(line);
    if (w.size() == 3) {
      const auto found = part.outcomes.find(std::stoi(w[1]));
      if (found != part.outcomes.end()) found->second.stateKept = w[2] == "1" ? 1 : 0;
    }
  } else if (line.rfind("RSS warm ", 0) == 0) {
    part.rssWarm = std::stol(line.substr(9));
  } else if (line.rfind("RSS end ", 0) == 0) {
    part.rssEnd = std::stol(line.substr(8));
  } else if (line == "DONE") {
    part.done = true;
  } else {
    part.other.push_back(line);
  }
}

std::string batchFolder(const Options& o, int batch) { return o.workDir + "/batch-" + std::to_string(batch); }

std::unique_ptr<Child> startPart(const Options& o, const ChildSetup& setup, Part& part) {
  const std::string folder = batchFolder(o, part.batch->index);
  fs::create_directories(folder);
  const std::string name = "calls-" + std::to_string(part.from);
  std::ofstream(folder + "/" + name + ".m")
      << batchScript(*part.batch, part.from, part.to, o.workDir + "/rand");
  part.started = Clock::now();
  return std::make_unique<Child>(setup, folder, name + ".m", folder + "/" + name + ".err");
}

void writeFakeRands(const Options& o) {
  for (size_t f = 0; f < fakeRands().size(); ++f)
    for (int onset = 1; onset <= 3; ++onset) {
      const std::string folder = o.workDir + "/rand/" + randFolder(static_cast<int>(f), onset);
      fs::create_directories(folder);
      std::ofstream(folder + "/rand.m") << randFile(fakeRands()[f], onset);
    }
}

// ---- Judgement and reports ----------------------------------------------

// Faults alike but for their numbers, with the first one's place.
struct FaultGroup {
  int count = 0;
  std::string first;  // "batch:call"
  std::set<std::string> rands;
};

struct Tally {
  std::map<std::string, int> kinds;  // outcome kind -> calls
  int calls = 0, processes = 0, faults = 0;
  int skipped = 0;  // calls not run: the rest of a stretch in which a call never ended
  std::vector<std::pair<double, std::string>> slowest;  // seconds, "batch:call"
  std::map<std::string, FaultGroup> groups;             // by why, with numbers as #
  std::map<std::string, int> knownFaults;               // calls drawn again for a known fault
};

std::string withoutNumbers(const std::string& s) {
  static const std::regex numbers("[-+]?[0-9][0-9.e+-]*");
  return std::regex_replace(s, numbers, "#");
}

// The options that make the same batches and run them alike.
std::string sameRun(const Options& o) {
  const Options defaults;
  std::string s = " --seed " + std::to_string(o.seed);
  if (o.module != Module::Tickgen) s += std::string(" --module ") + moduleName(o.module);
  if (o.strict) s += " --strict";
  if (o.calls != defaults.calls) s += " --calls " + std::to_string(o.calls);
  if (o.perProcess != defaults.perProcess) s += " --per-process " + std::to_string(o.perProcess);
  if (o.limitMB != defaults.limitMB) s += " --limit-mb " + number(o.limitMB);
  if (o.octave != defaults.octave) s += " --octave " + o.octave;
  if (o.moduleDir != defaults.moduleDir) s += " --module-dir " + o.moduleDir;
  if (o.workDir != defaults.workDir) s += " --work-dir " + o.workDir;
  return s;
}

// Prints a fault in full the first three times its group is met.
void reportFault(const Options& o, Tally& tally, const Batch& b, int call, const std::string& why,
                 const std::string& extra) {
  ++tally.faults;
  FaultGroup& g = tally.groups[withoutNumbers(why)];
  if (g.count++ == 0) g.first = std::to_string(b.index) + ":" + std::to_string(call);
  if (call >= 0) g.rands.insert(b.randKind(call));
  if (g.count > o.show) return;
  std::cout << "FAULT seed " << o.seed << ", batch " << b.index;
  if (call >= 0) {
    const Call& c = b.calls[static_cast<size_t>(call)];
    std::cout << ", call " << call << " (rand: " << b.randName(call) << "): " << why << "\n"
              << "  call:   " << c.replayText() << "\n"
              << "  replay: " << o.self << sameRun(o) << " --replay " << b.index << ":" << call
              << "\n";
  } else {
    std::cout << ": " << why << "\n"
              << "  replay: " << o.self << sameRun(o) << " --replay " << b.index << "\n";
  }
  if (!extra.empty()) std::cout << extra;
  std::cout << std::flush;
}

std::string tail(const std::vector<std::string>& lines, const std::string& errorFile) {
  std::string s;
  for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
    s += "  output: " + lines[i] + "\n";
  std::ifstream err(errorFile);
  std::vector<std::string> errors;
  for (std::string line; std::getline(err, line);)
    if (line.find("shadows a built-in function") == std::string::npos) errors.push_back(line);
  for (size_t i = errors.size() > 5 ? errors.size() - 5 : 0; i < errors.size(); ++i)
    s += "  stderr: " + errors[i] + "\n";
  return s;
}

// Judges a finished part; returns the first call not run when the child
// ended early (to), so that the rest of the batch can run in a new child.
int finishPart(const Options& o, Part& part, const std::string& status, bool normal, Tally& tally) {
  const Batch& b = *part.batch;
  const std::string errorFile = batchFolder(o, b.index) + "/calls-" + std::to_string(part.from) + ".err";
  ++tally.processes;
  auto fault = [&](int call, const std::string& why, const std::string& extra = "") {
    reportFault(o, tally, b, call, why, extra);
  };
  int last = part.from - 1;  // the last call with an outcome or begun
  for (const auto& [k, outcome] : part.outcomes) {
    const Verdict v = judge(b.calls[static_cast<size_t>(k)], b.predictions[static_cast<size_t>(k)],
                            b.randOf(k), outcome, o.addressLimit());
    ++tally.calls;
    ++tally.kinds[v.kind];
    if (!v.fault.empty()) fault(k, v.fault);
    tally.slowest.emplace_back(part.seconds[k], std::to_string(b.index) + ":" + std::to_string(k));
    last = std::max(last, k);
  }
  int resume = part.to;
  if (part.current >= 0) {  // a call began and never ended
    ++tally.calls;
    ++tally.kinds["no end"];
    const std::string why = !part.killedFor.empty() ? part.killedFor : "the process ended (" + status + ")";
    fault(part.current, why + " during the call", tail(part.other, errorFile));
    // The rest of this rand's stretch would most likely repeat it.
    resume = std::min(b.stretchEnd(part.current), part.to);
    tally.skipped += resume - part.current - 1;
  } else if (!part.done || !normal) {
    fault(-1,
          (part.killedFor.empty() ? "the process ended (" + status + ")" : part.killedFor) + " after call " +
              std::to_string(last) + ", without finishing its script",
          tail(part.other, errorFile));
    resume = last + 1 > part.from ? last + 1 : part.to;  // no progress: do not start it again
  } else if (part.rssWarm >= 0 && part.rssEnd >= 0 &&
             static_cast<double>(part.rssEnd - part.rssWarm) > o.rssSlackMB * 1024) {
    fault(-1, "the resident size grew from " + std::to_string(part.rssWarm / 1024) + " MB to " +
                  std::to_string(part.rssEnd / 1024) + " MB over calls " + std::to_string(part.from) +
                  " to " + std::to_string(part.to - 1));
  }
  return resume;
}

// ---- Running parts, some at a time --------------------------------------

void runParts(const Options& o, std::deque<Part> queue, Tally& tally, bool echo) {
  ChildSetup setup;
  setup.octave = o.octave;
  setup.path = {o.supportDir, o.moduleDir};
  setup.addressLimit = o.addressLimit();
  std::vector<std::unique_ptr<Part>> running;
  while (!queue.empty() || !running.empty()) {
    while (static_cast<int>(running.size()) < o.jobs && !queue.empty()) {
      auto part = std::make_unique<Part>(std::move(queue.front()));
      queue.pop_front();
      part->child = startPart(o, setup, *part);
      running.push_back(std::move(part));
    }
    std::vector<pollfd> fds;
    for (auto& p : running) fds.push_back({p->child->fd(), POLLIN, 0});
    poll(fds.data(), fds.size(), 200);
    const Clock::time_point now = Clock::now();
    for (size_t i = 0; i < running.size();) {
      Part& p = *running[i];
      bool open = true;
      if (fds[i].revents != 0) {
        std::vector<std::string> lines;
        open = p.child->read(lines);
        for (const std::string& line : lines) {
          if (echo) std::cout << "  | " << line << "\n";
          take(p, line);
        }
      }
      const double inCall = std::chrono::duration<double>(now - p.callStarted).count();
      const double inProcess = std::chrono::duration<double>(now - p.started).count();
      if (open && p.killedFor.empty() && p.current >= 0 && inCall > o.callSeconds) {
        p.killedFor = "no outcome within " + std::to_string(static_cast<int>(o.callSeconds)) + " s (killed)";
        p.child->kill();
      } else if (open && p.killedFor.empty() && inProcess > o.processSeconds) {
        p.killedFor =
            "the process ran past " + std::to_string(static_cast<int>(o.processSeconds)) + " s (killed)";
        p.child->kill();
      }
      if (open) {
        ++i;
        continue;
      }
      bool normal = false;
      const std::string status = p.child->wait(&normal);
      const int resume = finishPart(o, p, status, normal, tally);
      if (resume < p.to) {
        Part rest;
        rest.batch = p.batch;
        rest.from = resume;
        rest.to = p.to;
        queue.push_back(std::move(rest));
      }
      running.erase(running.begin() + static_cast<long>(i));
      fds.erase(fds.begin() + static_cast<long>(i));
    }
  }
}

void printSummary(const Options& o, Tally& t, double seconds) {
  std::cout << "octave attack" << (o.module == Module::Tickgen ? "" : std::string(" of ") + moduleName(o.module))
            << ": seed " << o.seed << ", " << t.calls << " calls in " << t.processes
            << " processes (" << o.jobs << " at a time), " << static_cast<int>(seconds + 0.5) << " s, "
            << t.faults << " faults\n";
  if (t.skipped > 0)
    std::cout << "  " << t.skipped
              << " calls skipped: the rest of each rand stretch in which a call never ended\n";
  if (!t.knownFaults.empty()) {
    std::cout << "  calls that meet a known fault, drawn again (--strict keeps them):";
    for (const auto& [fault, n] : t.knownFaults) std::cout << " " << fault << " " << n << ";";
    std::cout << "\n";
  }
  std::cout << "  outcomes:";
  for (const auto& [kind, n] : t.kinds) std::cout << " " << kind << " " << n << ";";
  std::cout << "\n  slowest calls (batch:call):";
  std::sort(t.slowest.rbegin(), t.slowest.rend());
  for (size_t i = 0; i < t.slowest.size() && i < 3; ++i) {
    char s[32];
    std::snprintf(s, sizeof s, " %.2f s", t.slowest[i].first);
    std::cout << " " << t.slowest[i].second << s;
  }
  std::cout << "\n";
  if (t.groups.empty()) return;
  std::cout << "  faults by kind (each printed above the first three times):\n";
  for (const auto& [why, g] : t.groups) {
    std::cout << "    " << g.count << " x " << why << " (first: " << g.first;
    if (!g.rands.empty()) {
      std::cout << "; rand ";
      size_t n = 0;
      for (const std::string& r : g.rands)
        if (n++ < 4) std::cout << (n > 1 ? ", " : "") << r;
      if (g.rands.size() > 4) std::cout << ", ...";
    }
    std::cout << ")\n";
  }
}

int listBatch(const Options& o, int index) {
  const int count = std::min(o.perProcess, o.calls - index * o.perProcess);
  if (count <= 0) throw std::runtime_error("the run has no batch " + std::to_string(index));
  const Batch b = makeBatch(o.seed, index, count, o.addressLimit(), o.module, o.strict);
  for (int k = 0; k < count; ++k) {
    const Prediction& p = b.predictions[static_cast<size_t>(k)];
    std::cout << k << " [rand " << b.randName(k) << "] " << b.calls[static_cast<size_t>(k)].replayText()
              << "\n    -> "
              << (p.runs() ? "runs, expected events " + number(static_cast<double>(p.expected))
                           : expectedMessage(p))
              << "\n";
  }
  return 0;
}

int replay(const Options& o) {
  const size_t colon = o.replay.find(':');
  const int index = std::stoi(o.replay.substr(0, colon));
  const int count = std::min(o.perProcess, o.calls - index * o.perProcess);
  if (count <= 0) throw std::runtime_error("the run has no batch " + std::to_string(index));
  const Batch batch = makeBatch(o.seed, index, count, o.addressLimit(), o.module, o.strict);
  Part part;
  part.batch = &batch;
  part.from = 0;
  part.to = count;
  if (colon != std::string::npos) {
    part.from = std::stoi(o.replay.substr(colon + 1));
    part.to = part.from + 1;
    if (part.from < 0 || part.from >= count)
      throw std::runtime_error("batch " + std::to_string(index) + " has calls 0 to " +
                               std::to_string(count - 1));
    std::cout << "call " << part.from << " with rand " << batch.randName(part.from) << ":\n  "
              << batch.calls[static_cast<size_t>(part.from)].replayText() << "\n";
  }
  std::cout << "by hand: (ulimit -v " << static_cast<long long>(o.limitMB) * 1024 << "; cd "
            << batchFolder(o, index) << " && OPENBLAS_NUM_THREADS=1 " << o.octave
            << " --no-gui --no-history --no-init-file --quiet --path " << o.supportDir << " --path "
            << o.moduleDir << " calls-" << part.from << ".m)\n";
  writeFakeRands(o);
  Tally tally;
  std::deque<Part> queue;
  queue.push_back(std::move(part));
  runParts(o, std::move(queue), tally, true);
  std::cout << (tally.faults ? "fault\n" : "no fault\n");
  return tally.faults ? 1 : 0;
}

int run(const Options& o) {
  std::cout << "octave attack" << (o.module == Module::Tickgen ? "" : std::string(" of ") + moduleName(o.module))
            << ": seed " << o.seed << ", " << o.calls << " calls, " << o.perProcess
            << " per process under a " << o.limitMB << " MiB address-space limit" << std::endl;
  const Clock::time_point start = Clock::now();
  // Only what earlier runs wrote: the rand folders and the batches.
  if (fs::is_directory(o.workDir))
    for (const auto& entry : fs::directory_iterator(o.workDir)) {
      const std::string name = entry.path().filename().string();
      if (name == "rand" || name.rfind("batch-", 0) == 0) fs::remove_all(entry.path());
    }
  writeFakeRands(o);
  std::vector<Batch> batches;
  for (int index = 0, left = o.calls; left > 0; ++index, left -= o.perProcess)
    batches.push_back(makeBatch(o.seed, index, std::min(left, o.perProcess), o.addressLimit(), o.module, o.strict));
  std::deque<Part> queue;
  for (const Batch& b : batches) {
    Part p;
    p.batch = &b;
    p.to = static_cast<int>(b.calls.size());
    queue.push_back(std::move(p));
  }
  Tally tally;
  for (const Batch& b : batches)
    for (const auto& [fault, n] : b.knownFaults) tally.knownFaults[fault] += n;
  runParts(o, std::move(queue), tally, false);
  printSummary(o, tally, std::chrono::duration<double>(Clock::now() - start).count());
  return tally.faults ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = parseOptions(argc, argv);
    // For every child.  One thread for the numerical libraries: their
    // per-thread buffers would otherwise take address space in proportion
    // to the machine's cores.  A fixed threshold above which malloc maps
    // each block of its own and unmaps it when freed: the resident size
    // then follows the memory in use, where the allocator would otherwise
    // keep tens of MB of freed large blocks, more or less from run to run.
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
    setenv("MALLOC_MMAP_THRESHOLD_", "131072", 1);
    setenv("MALLOC_TRIM_THRESHOLD_", "1048576", 1);
    if (o.list >= 0) return listBatch(o, o.list);
    if (!o.replay.empty()) return replay(o);
    return run(o);
  } catch (const std::exception& e) {
    std::cerr << "tickgen_attack: " << e.what() << "\n";
    return 2;
  }
}

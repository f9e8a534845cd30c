// tickgen on the command line: one call of the module through the stand-in
// host, printing one event time per line at round-trip precision.
//
//   tickgen 20 10                                 rate 20 on (0, 10)
//   tickgen --dt 0.001 --method transform 5 50 5  rate sampled every 0.001
//   tickgen --dt 0.001 --rates rates.txt          samples from a file (- for stdin)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host.h"

namespace {

// Parses the command line into the argument list of one module call, makes that call through a
// host session and prints the returned times. Options may stand anywhere, so positional words are
// only collected during parsing and turned into numbers once it is known whether --dt was given.
// The exit status tells the failures apart: 2 for a bad command line or input file, 3 for a module
// that cannot be loaded, 1 for an error raised by the call.
const char *const kUsage =
    "usage: tickgen [options] RATE T\n"
    "       tickgen [options] --dt DT [--method NAME] RATE...\n"
    "       tickgen [options] --dt DT [--method NAME] --rates FILE\n"
    "\n"
    "  RATE T          constant rate RATE over the window (0, T)\n"
    "  --dt DT         the rates are samples of a rate function, one every DT\n"
    "  --method NAME   approx (default), transform or integ&fire\n"
    "  --rates FILE    read the samples from FILE, or from standard input for -\n"
    "  --seed N        seed of the host's random stream (default: a fresh one)\n"
    "  --uniforms FILE take the host's random numbers from FILE, in order\n"
    "  --module PATH   the module file (default: " TICKGEN_MODULE_FILE " beside this program,\n"
    "                  or where it is installed)\n"
    "  --version       print the version\n";

[[noreturn]] void usage(const std::string &problem) {
  std::cerr << "tickgen: " << problem << "\n\n" << kUsage;
  std::exit(2);
}

// The whole text must be one number: strtod stops at the first character it cannot use, so "5x"
// leaves end at 'x' and is refused. Overflow is let through as infinity, which readRequest refuses
// for a rate, T or dt.
double number(const std::string &text) {
  errno = 0;
  char *end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == EINVAL) usage("not a number: '" + text + "'");
  return x;
}

std::vector<double> numbers(std::istream &in, const std::string &what) {
  std::vector<double> out;
  std::string word;
  while (in >> word) out.push_back(number(word));
  // Extraction also stops by failing at the end of the input, so only bad() marks a real read
  // error. Empty input gives an empty vector.
  if (in.bad()) usage("cannot read " + what);
  return out;
}

std::vector<double> numbersFrom(const std::string &path) {
  if (path == "-") return numbers(std::cin, "standard input");
  std::ifstream file(path);
  if (!file) usage("cannot open " + path);
  return numbers(file, path);
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<double> rates;
  std::string method, ratesFile, uniformsFile, modulePath;
  bool sampled = false, seeded = false;
  double dt = 0;
  uint64_t seed = 0;
  std::vector<std::string> positional;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Steps i past the value, so the loop does not read it again as an option or a sample.
    auto value = [&]() -> const std::string & {
      if (i + 1 >= args.size()) usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "tickgen " TICKGEN_VERSION "\n";
      return 0;
    } else if (a == "--dt") {
      dt = number(value());
      // A flag of its own, so that --dt 0 still selects the sampled form and the module's check
      // gets to judge the 0.
      sampled = true;
    } else if (a == "--method") {
      method = value();
    } else if (a == "--rates") {
      ratesFile = value();
    } else if (a == "--seed") {
      const std::string &s = value();
      char *end = nullptr;
      seed = std::strtoull(s.c_str(), &end, 10);
      if (s.empty() || *end != '\0') usage("not a seed: '" + s + "'");
      seeded = true;
    } else if (a == "--uniforms") {
      uniformsFile = value();
    } else if (a == "--module") {
      // Two dashes are needed to count as an option, so "-5" and "-" fall through to the
      // positional words.
      modulePath = value();
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }

  host::Session session(seeded ? seed : std::random_device{}());
  session.echo(true);
  // Must come before the samples are read: if both are "-", the uniforms take standard input
  // first.
  if (!uniformsFile.empty()) session.script(numbersFrom(uniformsFile));

  std::vector<host::Array> argsOwned;
  if (sampled) {
    if (!ratesFile.empty()) {
      if (!positional.empty()) usage("give the samples either on the line or with --rates");
      rates = numbersFrom(ratesFile);
    } else if (positional.size() == 1 && positional[0] == "-") {
      rates = numbersFrom("-");
    } else {
      for (const std::string &p : positional) rates.push_back(number(p));
    }
    argsOwned.push_back(host::row(rates));
    argsOwned.push_back(host::scalar(dt));
    // Left out when empty, so readRequest sees two arguments and picks Approx. A single sample
    // with --dt is read there as a constant rate with dt as its T, and then a method is refused.
    if (!method.empty()) argsOwned.push_back(host::string(method));
  } else {
    if (!method.empty() || !ratesFile.empty()) usage("--method and --rates go with --dt");
    if (positional.size() != 2) usage("give RATE and T, or --dt and the samples");
    argsOwned.push_back(host::scalar(number(positional[0])));
    argsOwned.push_back(host::scalar(number(positional[1])));
  }

  // A build folder holds the module beside the program; an installed tree
  // holds it in its own folder, at a path relative to the program's.
  std::string besideName = TICKGEN_MODULE_FILE;
#ifdef TICKGEN_INSTALLED_MODULE
  const std::string here = host::programDirectory();
  // The build name wins when both files open, and is also kept when neither does.
  if (!std::ifstream(here + besideName) && std::ifstream(here + TICKGEN_INSTALLED_MODULE))
    besideName = TICKGEN_INSTALLED_MODULE;
#endif
  // The lambda lets module be initialised in one step although loading may throw.
  host::Module module = [&] {
    try {
      if (modulePath.empty()) return host::Module::besideProgram(besideName);
      return host::Module::open(modulePath);
    } catch (const std::exception &e) {
      std::cerr << "tickgen: " << e.what() << "\n";
      std::exit(3);
    }
  }();

  std::vector<const mxArray *> callArgs;
  // These pointers are borrowed, so argsOwned has to outlive the call.
  for (const host::Array &a : argsOwned) callArgs.push_back(a.get());
  host::CallResult r = session.call(module.entry(), 1, callArgs);
  if (!r.ok) {
    std::cerr << "tickgen: " << r.error << "\n";
    return 1;
  }

  std::string out;
  char line[32];
  for (double t : host::values(r.outputs[0].get())) {
    // 17 significant digits bring back the same double. The longest finite text, such as
    // -1.2345678901234567e-308, has 24 characters, so newline and NUL fit in 32.
    const int n = std::snprintf(line, sizeof line, "%.17g\n", t);
    out.append(line, static_cast<std::size_t>(n));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

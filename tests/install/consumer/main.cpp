// consumer SEED RATE T [K]: one homogeneous call of the installed tickgen
// module, or with K of the installed tickgen_trials module (K trials, the
// flat form), printing one event time per line at round-trip precision.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host.h"

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: consumer SEED RATE T [K]\n");
    return 2;
  }
  try {
    const bool trials = argc == 5;
    host::Module module = host::Module::open(trials ? TICKGEN_TRIALS_MODULE : TICKGEN_MODULE);
    host::Session session(std::strtoull(argv[1], nullptr, 10));
    host::Array rate = host::scalar(std::strtod(argv[2], nullptr));
    host::Array T = host::scalar(std::strtod(argv[3], nullptr));
    host::Array K = host::scalar(trials ? std::strtod(argv[4], nullptr) : 0);
    host::CallResult r = trials ? session.call(module.entry(), 2, {K.get(), rate.get(), T.get()})
                                : session.call(module.entry(), 1, {rate.get(), T.get()});
    if (!r.ok) {
      std::fprintf(stderr, "consumer: %s\n", r.error.c_str());
      return 1;
    }
    for (double t : host::values(r.outputs[0].get())) std::printf("%.17g\n", t);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "consumer: %s\n", e.what());
    return 3;
  }
  return 0;
}

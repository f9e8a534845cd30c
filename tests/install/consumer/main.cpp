// consumer SEED RATE T: one homogeneous call of the installed module,
// printing one event time per line at round-trip precision.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host.h"

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: consumer SEED RATE T\n");
    return 2;
  }
  try {
    host::Module module = host::Module::open(TICKGEN_MODULE);
    host::Session session(std::strtoull(argv[1], nullptr, 10));
    host::Array rate = host::scalar(std::strtod(argv[2], nullptr));
    host::Array T = host::scalar(std::strtod(argv[3], nullptr));
    host::CallResult r = session.call(module.entry(), 1, {rate.get(), T.get()});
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

// Batches: stretches of rand, the calls drawn within the time budget, and
// the child's script, one line per call.
#include "batch.h"

#include <utility>

#include "calls_family.h"
#include "fake_rand.h"
#include "random.h"

bool knownFaultWith(const Prediction& p, const FakeRand* fake) {
  // A gamma of shape below 1 boosts by U^(1/shape): from a stream of
  // 2^-1074 alone every interval is 0 and the call makes events at one
  // instant until memory runs out; from 0.5 alone each is 0.5^(CV^2) of
  // the mean or less, thousands of times too many events above CV 2.5.
  // "other-generator" seeds rand's old generator afresh before each
  // request: every refill repeats the same numbers, and a gamma of CV above
  // 1 may then find no interval above 0 in them, ever.
  if (fake == nullptr || p.module != Module::Renewal || p.law != "gamma") return false;
  return (fake->name == "smallest" && p.cv > 1) || (fake->name == "half" && p.cv > 2.5) ||
         (fake->name == "other-generator" && p.cv > 1);
}

namespace {

bool quick(const Prediction& p, double addressLimit) {
  if (!p.runs() || p.method == Method::Approx) return true;  // "approx" work follows N, at most 10^6
  return p.expected < 3e6 || p.expected > 1.25L * addressLimit / 8;
}

// The same for tickgen_renewal and tickgen_correlated: quick, or sure to
// fail at once for memory; few enough calls of rand where each is slow.
bool quickFamily(const Prediction& p, double addressLimit, const FakeRand* fake, bool strict) {
  if (!strict && !p.knownFault.empty()) return false;
  if (!strict && knownFaultWith(p, fake)) return false;
  if (!p.runs()) return true;
  if (p.mayBeTooLarge) return true;  // refused before anything is drawn
  // A fake rand is an m-file, about 50 us a call; "slow" pauses 20 ms.
  const long double most = fake == nullptr ? 1e6L : fake->name == "slow" ? 40 : 2e4L;
  if (p.requests > most) return false;
  if (p.module == Module::Correlated) {
    const long double N = static_cast<long double>(p.trains);
    // The trains' list alone, or the mother's store, is beyond the limit: it fails at once.
    if (24 * N > 1.25L * addressLimit || p.firstRun > 1.25L * addressLimit / 8) return true;
    // Each train's plan reads every sample (sip: each private run too).
    if (N * static_cast<long double>(p.samples) > 3e7L) return false;
    return p.typical + p.firstRun < 3e6L && p.need < 0.25L * addressLimit;
  }
  if (p.expected > 1.25L * addressLimit / 8) return true;  // the store cannot be had
  return p.typical < 3e6L && p.need < 0.25L * addressLimit;
}

// Octave's single-quoted text of s.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("''") : std::string(1, c);
  return q + "'";
}

std::string callLine(const Call& c, int k, const Prediction& p, bool builtIn) {
  const std::string result = c.outputs == 0 ? "ans" : "o1";
  std::string report = "attack_report('result', " + result + ")";
  if (c.function == "tickgen_renewal") report = "attack_report('train', " + result + ")";
  // A Poisson process of tickgen_renewal is tickgen's, number for number,
  // and leaves rand where tickgen leaves it: the same call of tickgen
  // again from the same state (with the built-in rand, whose requests the
  // second call does not change).
  if (c.function == "tickgen_renewal" && p.runs() && p.poisson && builtIn && c.outputs <= 1)
    report += "; after_ = builtin('rand', 'state'); rand('state', " + std::to_string(c.state) +
              "); ref_ = tickgen(" + c.args[0].text + ", " + c.args[1].text +
              (p.closedEnd ? ", 'transform'" : "") + "); attack_report('same', " + std::to_string(k) + ", " +
              result + ", ref_, after_); clear after_ ref_";
  if (c.function == "tickgen_correlated")
    report = c.outputs == 2 ? "attack_report('flat', o1, o2)" : "attack_report('cells', " + result + ")";
  // The other modules' calls are followed by whether rand's state is
  // where the call found it.
  const bool family = c.function != "tickgen";
  return "attack_report('begin', " + std::to_string(k) + "); rand('state', " + std::to_string(c.state) +
         "); " + (family ? "attack_report('mark'); " : "") + "clear ans; try, " + c.text() + " " + report +
         "; catch err, attack_report('error', err); end, " +
         (family ? "attack_report('state', " + std::to_string(k) + "), " : "") + "clear o1 o2 o3 ans err\n";
}

// The fakes in an order drawn from the run's seed.
std::vector<int> fakeOrder(uint64_t seed) {
  Random random(partSeed(seed, 0xFA4E));
  std::vector<int> order(fakeRands().size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random.below(i + 1)]);
  return order;
}

}  // namespace

const Stretch& Batch::stretchOf(int call) const {
  size_t i = 0;
  while (i + 1 < stretches.size() && stretches[i + 1].first <= call) ++i;
  return stretches[i];
}

int Batch::stretchEnd(int call) const {
  for (const Stretch& s : stretches)
    if (s.first > call) return s.first;
  return static_cast<int>(calls.size());
}

RandInUse Batch::randOf(int call) const {
  const Stretch& s = stretchOf(call);
  RandInUse r;
  if (s.fake >= 0) r.fake = &fakeRands()[static_cast<size_t>(s.fake)];
  r.onset = s.onset;
  return r;
}

std::string Batch::randName(int call) const {
  const Stretch& s = stretchOf(call);
  if (s.fake < 0) return "built-in";
  return "\"" + fakeRands()[static_cast<size_t>(s.fake)].name + "\" from request " + std::to_string(s.onset);
}

std::string Batch::randKind(int call) const {
  const Stretch& s = stretchOf(call);
  return s.fake < 0 ? "built-in" : fakeRands()[static_cast<size_t>(s.fake)].name;
}

Batch makeBatch(uint64_t seed, int index, int calls, double addressLimit, Module module, bool strict) {
  // The other modules' choices come from streams of their own.
  const uint64_t stream = module == Module::Tickgen ? 0 : module == Module::Renewal ? 0x5E4E : 0xC0EE;
  Random random(partSeed(seed ^ stream, static_cast<uint64_t>(index)));
  Batch b;
  b.index = index;
  b.module = module;
  // Stretches of 10 to 30 calls, every second one with a fake rand.  The
  // fakes follow one order for the whole run, which batch `index` enters
  // at its 4 * index-th place: a batch holds at least 4 of them, so that
  // every fake of the list is met within the first ten batches.
  const std::vector<int> order = fakeOrder(seed);
  size_t fakes = 0;
  for (int first = 0, j = 0; first < calls; first += static_cast<int>(random.between(10, 30)), ++j) {
    Stretch s;
    s.first = first;
    if (j % 2 == 1) s.fake = order[(4 * static_cast<size_t>(index) + fakes++) % order.size()];
    s.onset = 1 + static_cast<int>(random.weighted({7, 2, 1}));
    b.stretches.push_back(s);
  }
  for (int k = 0; k < calls; ++k) {
    Call c;
    Prediction p;
    if (module == Module::Tickgen) {
      do {
        c = generateCall(random);
        p = predict(c);
      } while (!quick(p, addressLimit));
    } else {
      const RandInUse rand = b.randOf(k);
      for (;;) {
        c = module == Module::Renewal ? generateRenewalCall(random) : generateCorrelatedCall(random);
        p = module == Module::Renewal ? predictRenewal(c) : predictCorrelated(c);
        if (quickFamily(p, addressLimit, rand.fake, strict)) break;
        if (!strict && !p.knownFault.empty()) ++b.knownFaults[p.knownFault];
        if (!strict && knownFaultWith(p, rand.fake)) ++b.knownFaults["intervals of 0 from a constant or repeating stream"];
      }
    }
    b.calls.push_back(c);
    b.predictions.push_back(p);
  }
  return b;
}

std::string randFolder(int fake, int onset) {
  return fakeRands()[static_cast<size_t>(fake)].name + "-" + std::to_string(onset);
}

std::string batchScript(const Batch& batch, int from, int to, const std::string& randRoot) {
  std::string s = "% tickgen attack, batch " + std::to_string(batch.index) + ", calls " +
                  std::to_string(from) + " to " + std::to_string(to - 1) + "\n" +
                  (batch.module == Module::Tickgen ? std::string("attack_report('warm');\n")
                                                   : "attack_report('warm', '" + std::string(moduleName(batch.module)) + "');\n");
  for (int k = from; k < to; ++k) {
    const Stretch& st = batch.stretchOf(k);
    if (k == from || st.first == k) {
      const std::string folder = st.fake < 0 ? "" : randRoot + "/" + randFolder(st.fake, st.onset);
      s += "attack_report('rand', " + quoted(folder) + ");\n";
    }
    s += callLine(batch.calls[static_cast<size_t>(k)], k, batch.predictions[static_cast<size_t>(k)], st.fake < 0);
  }
  return s + "attack_report('end');\n";
}

// Shared test fixtures: the module's messages, the module file loaded once,
// calls that own their arguments, and readers for results.
#ifndef TICKGEN_TESTS_SUPPORT_H
#define TICKGEN_TESTS_SUPPORT_H

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host.h"

namespace support {

// The module's messages with their identifiers, which callers match
// exactly (doubled word included).
namespace messages {
struct Message {
  const char *identifier;  // tickgen:<cause>; empty for the host's own errors
  const char *text;
};
inline constexpr Message kNargs{"tickgen:argumentCount", "Requires two or three input arguments."};
inline constexpr Message kFirst{"tickgen:badRate",
                                "The first argument must be a real, double-precision scalar or vector."};
inline constexpr Message kTooManySamples{"tickgen:tooManySamples", "The rate has too many samples."};
inline constexpr Message kScalarThird{"tickgen:methodWithScalarRate",
                                      "Exactly two input arguments required if 'rate' is a scalar."};
inline constexpr Message kSecond{"tickgen:badSecondArgument",
                                 "The second argument must be a real, double-precision scalar."};
inline constexpr Message kTime{"tickgen:nonPositiveTime", "The simulation time must be greater than zero."};
inline constexpr Message kTimeFinite{"tickgen:infiniteTime", "The simulation time must be finite."};
inline constexpr Message kThird{"tickgen:badMethodArgument",
                                "The third argument argument must be a valid method string."};
inline constexpr Message kUnreadable{"tickgen:unreadableMethod", "Could not read the method type string."};
inline constexpr Message kName{"tickgen:unknownMethod", "Invalid method type."};
inline constexpr Message kPeriod{"tickgen:nonPositivePeriod",
                                 "The rate function sampling period must be greater than zero."};
inline constexpr Message kPeriodFinite{"tickgen:infinitePeriod",
                                       "The rate function sampling period must be finite."};
inline constexpr Message kRateFinite{"tickgen:nonFiniteRate", "The rate must be finite."};
inline constexpr Message kTooLarge{"tickgen:tooManyEvents", "The expected number of events is too large."};
inline constexpr Message kOutOfMemory{"tickgen:outOfMemory", "Out of Memory"};
inline constexpr Message kBadRand{
    "tickgen:badRandResult", "The host function rand must return a real double array of the requested size."};
inline constexpr Message kRandRange{
    "tickgen:randOutOfRange", "The host function rand must return numbers in the open interval (0, 1)."};
inline constexpr Message kShrinkWarning{
    "tickgen:shrinkFailed", "Unable to deallocate the unused portion of memory in the output array."};

// tickgen_trials' own messages; the arguments it shares with tickgen keep
// tickgen's above.
inline constexpr Message kTrialsOutputs{"tickgen_trials:outputCount", "Requires at most two output arguments."};
inline constexpr Message kTrialsInputs{"tickgen_trials:argumentCount", "Requires at least three input arguments."};
inline constexpr Message kTrialCount{"tickgen_trials:badTrialCount",
                                     "The number of trials must be an integer scalar from 0 to 2^31 - 1."};
inline constexpr Message kSeeds{"tickgen_trials:badSeeds",
                                "The seeds must be one integer from 0 to 2^32 - 1 for each trial."};
inline constexpr Message kRateColumns{"tickgen_trials:rateColumns",
                                      "The rate matrix must have one column per trial."};
inline constexpr Message kTrialsRenewalMethod{
    "tickgen_trials:renewalMethod",
    "With renewal options a sampled rate is rescaled: the method must be 'transform'."};
inline constexpr Message kBadRng{
    "tickgen_trials:badRngResult",
    "The host functions rng and tickgen_rng_guard must return the generator state and its guard."};

// tickgen_renewal's own messages; the rate and T or dt it reads with
// tickgen's checks and messages above, the form of its options with the
// option reader's (renewalOption... below).
inline constexpr Message kRenewalOutputs{"tickgen_renewal:outputCount", "Requires at most one output argument."};
inline constexpr Message kRenewalInputs{"tickgen_renewal:argumentCount", "Requires at least two input arguments."};
inline constexpr Message kRenewalLaw{
    "tickgen_renewal:unknownInterval",
    "The interval law must be 'exponential', 'gamma', 'lognormal' or 'invgauss'."};
inline constexpr Message kRenewalCV{"tickgen_renewal:badCV",
                                    "The coefficient of variation must be a real double scalar from 0.001 to 1000."};
inline constexpr Message kRenewalExponentialCV{"tickgen_renewal:exponentialCV",
                                               "The exponential law has a coefficient of variation of 1."};
inline constexpr Message kRenewalDeadTime{"tickgen_renewal:badDeadTime",
                                          "The dead time must be a finite, non-negative real double scalar."};
inline constexpr Message kRenewalDeadTooLong{"tickgen_renewal:deadTimeTooLong",
                                             "The rate times the dead time must be below 1 in every sample."};
inline constexpr Message kRenewalFreeRateLarge{
    "tickgen_renewal:freeRateTooLarge",
    "The free rate, rate / (1 - rate times the dead time), must be finite in every sample."};
inline constexpr Message kRenewalStart{"tickgen_renewal:unknownStart", "The start must be 'equilibrium' or 'event'."};
// tickgen_correlated's own messages; the rate and T or dt keep tickgen's.
inline constexpr Message kCorrOutputs{"tickgen_correlated:outputCount", "Requires at most two output arguments."};
inline constexpr Message kCorrInputs{"tickgen_correlated:argumentCount",
                                     "Requires at least three input arguments."};
inline constexpr Message kTrainCount{"tickgen_correlated:badTrainCount",
                                     "The number of trains must be an integer scalar from 1 to 2^31 - 1."};
inline constexpr Message kModel{"tickgen_correlated:badModel", "The model must be 'mip', 'sip' or 'cpp'."};
inline constexpr Message kCorrelation{
    "tickgen_correlated:badCorrelation",
    "The correlation must be a real number in (0, 1] for 'mip' and in [0, 1] for 'sip'."};
inline constexpr Message kJitter{"tickgen_correlated:badJitter",
                                 "The jitter must be a finite real number of at least 0."};
inline constexpr Message kSeed{"tickgen_correlated:badSeeds", "The seed must be one integer from 0 to 2^32 - 1."};
inline constexpr Message kNoModel{"tickgen_correlated:noModel", "The option 'Model' must name the model."};
inline constexpr Message kNotForModel{
    "tickgen_correlated:optionNotForModel",
    "'Correlation' belongs to the models 'mip' and 'sip', 'Amplitude' to 'cpp'."};
inline constexpr Message kMissingParameter{
    "tickgen_correlated:missingParameter",
    "The models 'mip' and 'sip' need 'Correlation', and 'cpp' needs 'Amplitude'."};
inline constexpr Message kAmplitude{"tickgen_correlated:badAmplitude",
                                    "The amplitude distribution must be N doubles of at least 0 that sum to 1."};
inline constexpr Message kRatePerTrain{"tickgen_correlated:ratePerTrain",
                                       "Only the models 'mip' and 'sip' take one rate per train."};
inline constexpr Message kTrainColumns{"tickgen_correlated:rateColumns",
                                       "The rate matrix must have one column per train."};
// The seeding's messages (gateway/seeding.h), with tickgen_correlated's
// identifiers; tickgen_trials' are kBadRng, kNoRngGuard and kBadRngGuard.
inline constexpr Message kCorrBadRng{
    "tickgen_correlated:badRngResult",
    "The host functions rng and tickgen_rng_guard must return the generator state and its guard."};
inline constexpr Message kCorrNoRngGuard{
    "tickgen_correlated:noRngGuard",
    "Seeded ensembles need the function tickgen_rng_guard on the path, beside tickgen_correlated."};
inline constexpr Message kCorrBadRngGuard{
    "tickgen_correlated:badRngGuard",
    "The function tickgen_rng_guard must return an onCleanup object that puts the saved generator state back."};
// Its option reader's messages, as shown() shows them.
inline std::string correlatedOption(const char *cause, const std::string &text) {
  return "[tickgen_correlated:" + std::string(cause) + "] " + text;
}
inline std::string correlatedUnknownOption(const std::string &given) {
  return correlatedOption("unknownOption", "Unknown option '" + given +
                                               "': the options are 'Model', 'Correlation', 'Amplitude', 'Jitter' and "
                                               "'Seeds'.");
}
inline constexpr Message kBadRngGuard{
    "tickgen_trials:badRngGuard",
    "The function tickgen_rng_guard must return an onCleanup object that puts the saved generator state back."};
inline constexpr Message kNoRngGuard{
    "tickgen_trials:noRngGuard", "Seeded trials need the function tickgen_rng_guard on the path, beside tickgen_trials."};
inline constexpr Message kBadPerTrial{"tickgen_trials:badPerTrial",
                                      "The value of the option 'PerTrial' must be true or false."};
inline constexpr Message kPerTrialRates{"tickgen_trials:perTrialRates",
                                        "With 'PerTrial', the rate must be a vector of one rate for each trial."};
inline constexpr Message kAmbiguousRate{
    "tickgen_trials:ambiguousRate",
    "The rate holds one sample per trial and is read as one rate sampled every dt for every trial; give "
    "'PerTrial', true for one constant rate per trial, or name the method."};
// The option reader's messages name the option (or the text given in its
// place, or the argument's number): one identifier each, the text built
// from its parts.
inline std::string optionMessage(const char *cause, const std::string &text) {
  return "[tickgen_trials:" + std::string(cause) + "] " + text;
}
inline std::string unknownOption(const std::string &given) {
  return optionMessage("unknownOption", "Unknown option '" + given +
                                            "': the options are 'Seeds', 'PerTrial', 'Interval', 'CV', 'DeadTime' "
                                            "and 'Start'.");
}
inline std::string repeatedOption(const std::string &name) {
  return optionMessage("repeatedOption", "The option '" + name + "' is given twice.");
}
inline std::string optionWithoutValue(const std::string &name) {
  return optionMessage("optionWithoutValue", "The option '" + name + "' has no value.");
}
inline std::string misplacedOption(const std::string &name) {
  return optionMessage("misplacedOption", "The option '" + name + "' must come after tickgen's arguments.");
}
inline std::string badOptionName(int argument) {
  return optionMessage("badOptionName", "Argument " + std::to_string(argument) + " must be an option name.");
}
// The same for tickgen_renewal's options.
inline std::string renewalOptionMessage(const char *cause, const std::string &text) {
  return "[tickgen_renewal:" + std::string(cause) + "] " + text;
}
inline std::string renewalUnknownOption(const std::string &given) {
  return renewalOptionMessage("unknownOption", "Unknown option '" + given +
                                                   "': the options are 'Interval', 'CV', 'DeadTime' and 'Start'.");
}
inline std::string renewalRepeatedOption(const std::string &name) {
  return renewalOptionMessage("repeatedOption", "The option '" + name + "' is given twice.");
}
inline std::string renewalOptionWithoutValue(const std::string &name) {
  return renewalOptionMessage("optionWithoutValue", "The option '" + name + "' has no value.");
}
inline std::string renewalBadOptionName(int argument) {
  return renewalOptionMessage("badOptionName", "Argument " + std::to_string(argument) + " must be an option name.");
}

// "[identifier] text", so that one comparison checks both and shows both.
inline std::string shown(const Message &m) { return "[" + std::string(m.identifier) + "] " + m.text; }
}  // namespace messages

// The error a call ended with, and each warning it gave, as shown() shows
// a message.
inline std::string errorOf(const host::CallResult &r) { return "[" + r.identifier + "] " + r.error; }
inline std::vector<std::string> warningsOf(const host::CallResult &r) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < r.warnings.size(); ++i)
    out.push_back("[" + (i < r.warningIdentifiers.size() ? r.warningIdentifiers[i] : "?") + "] " +
                  r.warnings[i]);
  return out;
}

// The built module files, opened from beside the test program.
host::MexEntry tickgen();
host::MexEntry tickgenTrials();
// Any module by its name ("tickgen_trials"): the file the build makes of
// gateway/<name>.cpp, opened once; throws std::runtime_error without it.
host::MexEntry module(const std::string &name);
host::MexEntry tickgenRenewal();

// Calls the module `entry` (tickgen by default) with the given argument
// arrays (destroyed afterwards) and checks what every call must leave: no
// misuse of host operations, no write into the arguments, nothing left
// over, nothing alive afterwards but the results.
host::CallResult run(host::MexEntry entry, host::Session &s, std::vector<host::Array> args, int nlhs = 1);
inline host::CallResult run(host::Session &s, std::vector<host::Array> args, int nlhs = 1) {
  return run(tickgen(), s, std::move(args), nlhs);
}

// A malformed call of tickgen and the message it ends with.
struct ErrorCase {
  const char *name;
  std::function<std::vector<host::Array>()> make;
  messages::Message message;
};
// Every argument error of tickgen, one case or more per message.
const std::vector<ErrorCase> &tickgenErrorCases();

template <class... A>
std::vector<host::Array> args(A &&...a) {
  std::vector<host::Array> out;
  (out.push_back(std::forward<A>(a)), ...);
  return out;
}

// Event times of a successful call.
std::vector<double> times(const host::CallResult &r);

// The trains of a cell array of trains, each as a row's values.
std::vector<std::vector<double>> trains(const mxArray *cells);

// The next n numbers of the session's stream, drawn from it.
std::vector<double> nextNumbers(host::Session &s, std::size_t n);

// The uniform whose -ln is x: scripts an exponential threshold or gap.
inline double uniformFor(double x) { return std::exp(-x); }

}  // namespace support

#endif

#!/usr/bin/env bash
# The stand-in host suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer harness and its bounded
# pass.  Without clang and its runtime it says how to get them
# (tools/deps.sh --skip).
#
#   tools/sanitizers.sh BUILD_DIR JOBS [build|test]
set -eu
cd "$(dirname "$0")/.."
dir=$1 jobs=$2 what=${3:-test}

runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
if ! command -v clang++ > /dev/null || [ ! -f "$runtime" ]; then
  exec bash tools/deps.sh --skip sanitizers
fi

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
link="-fsanitize=address,undefined"
# Warnings are the main build's business: clang's differ from g++'s.
cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTICKGEN_FUZZ=ON -DTICKGEN_WERROR=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$link" "-DCMAKE_SHARED_LINKER_FLAGS=$link" "-DCMAKE_MODULE_LINKER_FLAGS=$link"
cmake --build "$dir" -j "$jobs" --target module_tests interleaved_module_tests unit_tests sweep_tests tickgen_cli tickgen_fuzz tickgen_trials_fuzz tickgen_renewal_fuzz tickgen_correlated_fuzz
[ "$what" = build ] && exit 0

# The statistics, packaging and tool checks do not run here: they exercise
# no memory handling that the host suite does not; nor do the Octave ones.
# Every module's export check runs (<id>_exports_only_mexFunction), and the
# module tests run over the modules of both complex APIs (interleaved.*).
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE statistics -E '^octave_' \
  -R '^(interleaved\.)?(Gateway|Run|Poll|Host|Capacity|Homogeneous|Approx|Rescaling|Methods|Trials|TrialsPoll|TrialsErrors|Modules|Renewal|RenewalPoisson|RenewalErrors|RenewalPoll|TrialsRenewal|Models/Correlated|Cases/CorrelatedErrors|CorrelatedSeeds|CorrelatedEmpty|CorrelatedArguments)\.|^(failure_sweep|fuzz_bounded|fuzz_trials_bounded|fuzz_renewal_bounded|fuzz_correlated_bounded|cli_reproducible|[a-z0-9_]*module_exports_only_mexFunction)$'

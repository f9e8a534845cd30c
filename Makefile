# Front door: every target does its own set-up, so each works on a fresh
# machine.  Run as root, a target installs the Debian packages it needs
# (tools/deps.sh): `make demo` a compiler, CMake, Octave and gnuplot;
# `make dist` CMake; `make test` and the other suites everything they use.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTICKGEN_WERROR=ON
endif

.PHONY: all deps build test test-main demo dist clean

all: build

deps:
	@bash tools/deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite: the main build's tests, then each further suite.
test: test-main win32 test-sanitizers
	@bash tools/summarise.sh $(BUILD) $(WIN32_BUILD) $(SAN_BUILD)

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The demo's build: without GoogleTest and the other suites' tools, the
# configure step names each suite it skips.
demo:
	@bash tools/deps.sh demo
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	@bash tools/demo.sh $(BUILD)

# 32-bit Windows: cross-build into $(WIN32_BUILD) and run the whole suite
# under Wine; the Win32 program's output is compared with $(BUILD)'s.
# Without the cross tools it says how to get them (an error under CI=true).
WIN32_BUILD ?= build-win32
.PHONY: win32
win32: build
	@bash tools/win32.sh $(WIN32_BUILD) $(BUILD) $(JOBS) $(CMAKE_FLAGS)

# The statistical checks with samples ten times larger (minutes, not seconds).
.PHONY: stats-long
stats-long: build
	TICKGEN_STATS_LONG=1 $(BUILD)/bin/stats_tests

# Reliability.  test-sanitizers: the stand-in host suite built with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer, with a bounded
# libFuzzer pass; test-valgrind: memcheck of the command-line program (also
# part of test-main); fuzz: an open-ended fuzzing session (FUZZ_SECONDS,
# new inputs kept in $(SAN_BUILD)/fuzz-corpus).
SAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 600
.PHONY: test-sanitizers test-valgrind fuzz
test-sanitizers: deps
	@bash tools/sanitizers.sh $(SAN_BUILD) $(JOBS) test

test-valgrind: build
	ctest --test-dir $(BUILD) --output-on-failure -R '^valgrind_memcheck$$'

fuzz: deps
	@bash tools/sanitizers.sh $(SAN_BUILD) $(JOBS) build
	mkdir -p $(SAN_BUILD)/fuzz-corpus $(SAN_BUILD)/fuzz-artifacts
	$(SAN_BUILD)/bin/tickgen_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=10 -rss_limit_mb=2048 \
	  -print_final_stats=1 -artifact_prefix=$(SAN_BUILD)/fuzz-artifacts/ $(SAN_BUILD)/fuzz-corpus tests/fuzz/corpus

# A longer randomized attack of a module in Octave (tests/attack/):
# ATTACK_CALLS calls from a fresh seed, printed first; ATTACK_SEED=N
# repeats a run; ATTACK_MODULE=tickgen_renewal or tickgen_correlated
# attacks those.  `make test` runs 10000 calls of tickgen and 3000 of each
# other module from seed 1.
ATTACK_CALLS ?= 200000
ATTACK_SEED ?= random
ATTACK_MODULE ?= tickgen
.PHONY: fuzz-octave
fuzz-octave: build
	$(BUILD)/bin/tickgen_attack --module $(ATTACK_MODULE) --seed $(ATTACK_SEED) --calls $(ATTACK_CALLS) --jobs $(JOBS)

# Benchmarks (not tests): Google Benchmark over the stand-in host, then
# tickgen against the floor and vectorized code in Octave, with peak
# memory; results in $(BENCH_BUILD)/results, the plot in docs/benchmarks.png.
# See docs/benchmarks.md.
BENCH_BUILD ?= build-bench
.PHONY: bench
bench: deps
	@bash bench/run_benchmarks.sh $(BENCH_BUILD)

# The Octave package dist/tickgen-<version>.tar.gz, for pkg install: from
# the sources alone, without a build.
dist:
	@bash tools/deps.sh dist
	cmake -DOUT_DIR=dist -P packaging/make-dist.cmake

clean:
	rm -rf $(BUILD) build-* dist

# Front door: every target does its own set-up, so each works on a fresh
# machine.  `make test` installs missing Debian packages when run as root.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTICKGEN_WERROR=ON
endif

.PHONY: all deps build test test-main demo clean

all: build

deps:
	@bash tools/deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The whole suite: the main build's tests, then each further suite.
test: test-main

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) build-*

# A thin wrapper over CMake: make build, make run, make test, make install.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in CI.
WERROR  ?= $(if $(CI),ON,OFF)

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DFOOTINCH_WERROR=$(WERROR)

.PHONY: all deps build run test bench screenshots install package fuzz clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/footinch

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# make bench: speed and memory of a real session, one table (BENCH_RUNS runs each).
bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target session_bench
	@$(BUILD)/bench/session_bench

# make screenshots: the README's pictures of the real screens, taken in a pseudo-terminal.
screenshots: build
	@cmake --build $(BUILD) -j $(JOBS) --target footinch_screenshots
	@$(BUILD)/tests/screenshots/footinch_screenshots docs

install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

package: build
	cd $(BUILD) && cpack -G DEB

# make fuzz: the key loop under libFuzzer for FUZZ_SECONDS (clang).
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps clang libclang-rt-14-dev
	@CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFOOTINCH_FUZZ=ON -DFOOTINCH_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target key_loop_fuzzer
	@mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/key_loop_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -timeout=10 $(BUILD)-fuzz/corpus tests/fuzz/seeds

clean:
	rm -rf $(BUILD)

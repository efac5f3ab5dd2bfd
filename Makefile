# A thin wrapper over CMake: make build, make run, make test, make install.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in CI.
WERROR  ?= $(if $(CI),ON,OFF)

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DFOOTINCH_WERROR=$(WERROR)

.PHONY: all deps build run test install package clean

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

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

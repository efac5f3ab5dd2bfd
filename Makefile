# A thin wrapper over CMake: make build, make run, make test, make install.
BUILD   ?= build
PREFIX  ?= /usr/local
DESTDIR ?=
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in CI.
WERROR  ?= $(if $(CI),ON,OFF)

CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DFOOTINCH_WERROR=$(WERROR)

# quiet(command, lines): runs command leaving out the lines that match the awk
# pattern lines, and ends with command's exit status.
quiet = { $(1) 2>&1; echo "footinch-make-status $$?"; } | \
  awk '/^footinch-make-status [0-9]+$$/ { exit $$2 } $(2) { next } { print; fflush() }'

# CMake's own make runs outside this one's recursion: no "Entering directory"
# lines and no job server shared with it. Of its output, what was built is
# shown and what was already built is not.
CMAKE_BUILD = $(call quiet,env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build $(BUILD) -j $(JOBS) $(1), \
  /^\[ *[0-9]+%\] Built target /)

# configure(tests): (re)configures $(BUILD) only when it is new or was
# configured with other flags, so a build of a built tree prints nothing of it.
# The tests, once configured, stay configured until make clean.
define configure
	@flags="$(CMAKE_FLAGS)"; stamp=$(BUILD)/.footinch-flags; \
	if [ "$(1)" = tests ]; then \
	  grep -qs '^FOOTINCH_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || rm -f $$stamp; \
	  flags="$$flags -DFOOTINCH_TESTS=ON"; \
	fi; \
	if [ ! -f $(BUILD)/CMakeCache.txt ] || [ "$$(cat $$stamp 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  cmake -S . -B $(BUILD) $$flags >/dev/null && echo "$(CMAKE_FLAGS)" > $$stamp; \
	fi
endef

.PHONY: all build run test bench screenshots install install-files uninstall package lintian dist \
	distcheck fuzz clean

all: build

build:
	@scripts/install-deps build
	$(call configure,program)
	@$(call CMAKE_BUILD,--target footinch footinch_docs)

run: build
	@$(BUILD)/footinch

# make test: everything built, then ctest's summary and the failures only.
test:
	@scripts/install-deps test
	$(call configure,tests)
	@$(call CMAKE_BUILD)
	@$(call quiet,ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS), \
	  /^Internal ctest changing into directory/ || /^ +Start +[0-9]+: / || \
	  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: .* Passed +[0-9.]+ sec$$/)

# make bench: speed and memory of a real session, one table (BENCH_RUNS runs each).
bench:
	@scripts/install-deps test
	$(call configure,tests)
	@$(call CMAKE_BUILD,--target session_bench)
	@$(BUILD)/bench/session_bench

# make screenshots: the README's pictures of the real screens, taken in a pseudo-terminal.
screenshots:
	@scripts/install-deps test
	$(call configure,tests)
	@$(call CMAKE_BUILD,--target footinch_screenshots)
	@$(BUILD)/tests/screenshots/footinch_screenshots docs

# make install PREFIX=... DESTDIR=...; make uninstall removes exactly what
# make install put there: its files, and the directories it made for them.
# CMake lists the files, without DESTDIR, in install_manifest.txt, which make
# package and the tests overwrite with their own, so each install's list is
# kept apart in INSTALLED, a directory's name ending in a slash.
INSTALLED ?= $(BUILD)/installed_files.txt

install: build
	@$(MAKE) --no-print-directory install-files

# The files of a built tree, installed and listed. A first install into a
# folder of the build names the files, so that the directories missing for
# them are known before the real install makes them.
install-files:
	@plan=$(BUILD)/install-plan && rm -rf "$$plan" && \
	DESTDIR="$$plan" cmake --install $(BUILD) --prefix "$(PREFIX)" > /dev/null && rm -rf "$$plan" && \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  dir=$${file%/*}; \
	  while [ -n "$$dir" ] && [ ! -d "$(DESTDIR)$$dir" ]; do echo "$(DESTDIR)$$dir/"; dir=$${dir%/*}; done; \
	done < $(BUILD)/install_manifest.txt > "$(INSTALLED).new" && \
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip && \
	awk -v destdir="$(DESTDIR)" '{ print destdir $$0 }' $(BUILD)/install_manifest.txt >> "$(INSTALLED).new" && \
	LC_ALL=C sort -u -o "$(INSTALLED).new" "$(INSTALLED).new" $$([ -f "$(INSTALLED)" ] && echo "$(INSTALLED)") && \
	mv "$(INSTALLED).new" "$(INSTALLED)"

uninstall:
	@if [ ! -f "$(INSTALLED)" ]; then echo "Nothing to uninstall: no $(INSTALLED)"; exit 0; fi; \
	grep -v '/$$' "$(INSTALLED)" | while IFS= read -r file; do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f "$$file" && echo "-- Removed: $$file"; fi; \
	done; \
	grep '/$$' "$(INSTALLED)" | LC_ALL=C sort -r | while IFS= read -r dir; do \
	  if rmdir "$$dir" 2> /dev/null; then echo "-- Removed: $$dir"; fi; \
	done; \
	rm -f "$(INSTALLED)"

# make package: the Debian package in $(BUILD)/; make lintian checks it.
package: build
	@scripts/install-deps package
	@rm -f $(BUILD)/footinch_*.deb && cd $(BUILD) && cpack -G DEB

lintian: package
	@scripts/install-deps lintian
	@lintian --pedantic --fail-on error,warning,pedantic --tag-display-limit 0 $(BUILD)/footinch_*.deb && \
	  echo "lintian --pedantic: no error, warning or pedantic tag in" $(BUILD)/footinch_*.deb

# make dist: the source tarball footinch-X.Y.Z.tar.gz in $(BUILD)/; make
# distcheck unpacks it in a temporary folder and runs make test there.
dist: build
	@cd $(BUILD) && cpack --config CPackSourceConfig.cmake

distcheck: dist
	@dir=$$(mktemp -d) && trap 'rm -rf "$$dir"' EXIT && \
	tar -xzf $(BUILD)/footinch-*.tar.gz -C "$$dir" && \
	cd "$$dir"/footinch-* && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL $(MAKE) test && \
	echo "The source tarball builds and passes every test."

# make fuzz: the key loop under libFuzzer for FUZZ_SECONDS (clang).
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps build clang libclang-rt-14-dev
	@CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFOOTINCH_FUZZ=ON -DFOOTINCH_TESTS=OFF >/dev/null
	@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build $(BUILD)-fuzz -j $(JOBS) \
	  --target key_loop_fuzzer
	@mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/key_loop_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  -timeout=10 $(BUILD)-fuzz/corpus tests/fuzz/seeds

clean:
	rm -rf $(BUILD)

# SPDX-License-Identifier: GPL-3.0-or-later
# The two user commands, `make run` and `make test`, and `make check` for the
# edit-build-test cycle. Installing packages is `make deps` alone (make run
# and make test call it); `make build` and `make check` only build and test.
# ninja shows its progress (one line on a terminal, a line per step in a log)
# and what fails.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_WERROR=ON

TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
DEB_BUILD  ?= build-deb
PREFIX     ?= /usr/local
# The package set `make deps` installs (scripts/install-deps names them).
DEPS       ?= test
JOBS       ?= $(shell nproc)
# Tests of the HeavyTree fixture (hundreds of thousands of files, chains
# thousands deep): make test runs them, make check leaves them out.
HEAVY       = ^HeavyTree\.
CTEST       = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

.PHONY: deps run test check test-heavy build build-asan tsan fuzz tidy screenshots bench clean install uninstall \
	deb check-deb

# $(1): the build folder, $(2): more CMake options.
define configure_and_build
	@echo "build: $(1)"
	@cmake -S . -B $(1) $(CMAKE_FLAGS) $(2) >/dev/null
	@cmake --build $(1)
endef

# $(1): the build folder, $(2): ctest's selection, $(3): the environment.
# The skipped tests' reasons follow the summary. The programs the tests
# start get a runtime folder in the build (Qt would make /tmp/runtime-USER)
# and a home of their own there, made anew for each run, so that nothing
# of the developer's (remembered scans, settings, the caches of the window
# manager and the shells) is read or written.
TEST_HOME = $(abspath $(1))/test-home
define run_tests
	@mkdir -p -m 700 $(1)/runtime
	@rm -rf $(TEST_HOME) && mkdir -p -m 700 $(TEST_HOME)/.cache $(TEST_HOME)/.config $(TEST_HOME)/.local/share
	@cd $(1) && XDG_RUNTIME_DIR=$(abspath $(1))/runtime HOME=$(TEST_HOME) XDG_CACHE_HOME=$(TEST_HOME)/.cache \
		XDG_CONFIG_HOME=$(TEST_HOME)/.config XDG_DATA_HOME=$(TEST_HOME)/.local/share $(3) $(CTEST) $(2); \
		status=$$?; $(CURDIR)/tests/skip-reasons .; exit $$status
endef

deps:
	@scripts/install-deps $(DEPS)

build:
	$(call configure_and_build,$(BUILD),)

run:
	@$(MAKE) --no-print-directory deps DEPS=run
	@$(MAKE) --no-print-directory build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		echo "run: no display (DISPLAY and WAYLAND_DISPLAY are empty); on a machine without a desktop: xvfb-run make run" >&2; \
		exit 1; fi
	@$(BUILD)/brimvale

build-asan:
	$(call configure_and_build,$(ASAN_BUILD),-DBRIMVALE_SANITIZE=ON -DBRIMVALE_REQUIRE_TESTS=ON)

# The edit cycle: the main build brought up to date and its tests, the
# heavy ones left out (about 45 s after a one-file change on two cores).
check:
	$(call configure_and_build,$(BUILD),-DBRIMVALE_REQUIRE_TESTS=ON)
	$(call run_tests,$(BUILD),-E '$(HEAVY)',)

# Every test, then the suite again under ASan and UBSan (the heavy tests
# once, on the main build: under the sanitizers they take minutes).
test:
	@$(MAKE) --no-print-directory deps DEPS=test
	$(call configure_and_build,$(BUILD),-DBRIMVALE_REQUIRE_TESTS=ON)
	@$(MAKE) --no-print-directory build-asan
	$(call run_tests,$(BUILD),,)
	$(call run_tests,$(ASAN_BUILD),-E '$(HEAVY)',ASAN_OPTIONS=detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp)

# The heavy tests alone, on the main build (make test runs them too).
test-heavy:
	$(call configure_and_build,$(BUILD),-DBRIMVALE_REQUIRE_TESTS=ON)
	$(call run_tests,$(BUILD),-R '$(HEAVY)',)

# The core's tests under ThreadSanitizer (not part of make test: a build of its own).
tsan:
	@scripts/install-deps test
	@echo "build: $(TSAN_BUILD) (the core's tests only)"
	@cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) -DBRIMVALE_TSAN=ON -DBRIMVALE_REQUIRE_TESTS=ON >/dev/null
	@cmake --build $(TSAN_BUILD) --target core_tests
	@TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/core_tests --gtest_brief=1 --gtest_filter=-HeavyTree.*

# libFuzzer (clang, with ASan and UBSan) on the scan reader for FUZZ_SECONDS,
# from the saved scans in tests/fuzz/corpus; what it finds stays in $(FUZZ_BUILD).
fuzz:
	@scripts/install-deps fuzz
	@echo "build: $(FUZZ_BUILD) (clang, libFuzzer)"
	@CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_FUZZ=ON \
		-DBRIMVALE_SANITIZE=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target brimvale_scan_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus && cp -n tests/fuzz/corpus/* $(FUZZ_BUILD)/corpus/
	@cd $(FUZZ_BUILD) && ./brimvale_scan_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=2048 \
		-print_final_stats=1 corpus

# clang-tidy's checks in .clang-tidy over src/, with the main build's compile
# commands; any finding fails.
tidy:
	@scripts/install-deps lint
	$(call configure_and_build,$(BUILD),-DBRIMVALE_REQUIRE_TESTS=ON)
	@run-clang-tidy -p $(BUILD) -quiet $(CURDIR)/src/ 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >$(BUILD)/clang-tidy.log; \
		if grep -E "(warning|error):" $(BUILD)/clang-tidy.log | sort -u | grep .; then \
			echo "tidy: findings above; the whole run is in $(BUILD)/clang-tidy.log"; exit 1; fi
	@echo "tidy: clean"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(DEB_BUILD)

# The program, its menu entry, icons, metainfo and man page under PREFIX
# (below DESTDIR when given), from a build made first (`make build`, as
# yourself: run as root, a build would leave root's files in $(BUILD)).
# uninstall removes what the last install wrote, as listed in
# $(BUILD)/installed-files.
install:
	@test -x $(BUILD)/brimvale || { echo "install: nothing built in $(BUILD); run make build first" >&2; exit 1; }
	@# The folders this install will make (those not there yet), so that
	@# uninstall removes them again: found by a rehearsal in a scratch folder.
	@stage=$$(mktemp -d) && DESTDIR=$$stage cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null && \
		(cd $$stage && find . -mindepth 1 -type d | sed 's|^\.||') | sort -r | \
		while read -r dir; do [ -d "$(DESTDIR)$$dir" ] || echo "$(DESTDIR)$$dir"; done > $(BUILD)/installed-folders; \
		rm -rf "$$stage"
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" >/dev/null
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files
	@# The lists stay the build's owner's, as the rest of $(BUILD) is.
	@chown --reference=$(BUILD) $(BUILD)/install_manifest.txt $(BUILD)/installed-files $(BUILD)/installed-folders
	@echo "installed in $(DESTDIR)$(PREFIX): $$(grep -c '' $(BUILD)/installed-files) files"

uninstall:
	@test -f $(BUILD)/installed-files || { echo "uninstall: no install recorded in $(BUILD)" >&2; exit 1; }
	@xargs -d '\n' rm -f -- < $(BUILD)/installed-files
	@# The folders the install made, deepest first, where nothing else is in them.
	@test ! -f $(BUILD)/installed-folders || xargs -d '\n' rmdir --ignore-fail-on-non-empty -- \
		< $(BUILD)/installed-folders 2>/dev/null || true
	@rm -f $(BUILD)/installed-folders
	@echo "removed the $$(grep -c '' $(BUILD)/installed-files) files of the last install"
	@rm -f $(BUILD)/installed-files

# A Debian package, built as `make build` builds (stripped in the package):
# sudo apt install ./build-deb/brimvale_*.deb
deb:
	@scripts/install-deps package
	@echo "build: $(DEB_BUILD) (with Debian's hardening flags)"
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; cmake -S . -B $(DEB_BUILD) $(CMAKE_FLAGS) \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(DEB_BUILD) --target brimvale compressed_docs
	@rm -f $(DEB_BUILD)/brimvale_*.deb   # one package: an older version's would be checked beside it
	@cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	@ls $(DEB_BUILD)/brimvale_*.deb

# The package as a distribution would judge it: lintian (default and
# pedantic), hardening-check, appstreamcli --pedantic (slower than make test:
# CI runs it after the tests).
check-deb: deb
	@scripts/install-deps check-deb
	@tests/package/check-deb $(DEB_BUILD)

screenshots:
	@scripts/install-deps tools
	@$(MAKE) --no-print-directory build
	@cmake --build $(BUILD) --target brimvale_grab -- --quiet
	@scripts/screenshots screenshots

# Measurement against du and find on a synthetic tree and /usr (slow; not part of make test).
bench:
	@scripts/install-deps tools
	@$(MAKE) --no-print-directory build
	@cmake --build $(BUILD) --target brimvale_bench brimvale_run_one brimvale_minimal_walk brimvale_ncdu_load brimvale_dialog_bench brimvale_breakdown_bench -- --quiet
	@bench/compare

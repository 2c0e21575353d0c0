# The two user commands. Each installs what is missing, configures and builds.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test deps build build-asan screenshots bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DBRIMVALE_WERROR=ON >/dev/null
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/brimvale

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DBRIMVALE_WERROR=ON -DBRIMVALE_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD)

# The whole suite, then the same suite again under ASan and UBSan.
test: build build-asan
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

screenshots: build
	@scripts/screenshots screenshots

# Measurement against du and find on a synthetic tree and /usr (slow; not part of make test).
bench: build
	@bench/compare

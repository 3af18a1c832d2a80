# The two everyday commands: `make run` plays, `make test` runs the whole suite.
# Both install missing Debian packages first (scripts/install-deps.sh) and configure on demand.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPV_WERROR=ON
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test test-asan fuzz format format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pinvale3d $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# Same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
test-asan:
	@$(MAKE) --no-print-directory BUILD=build-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DPV_SANITIZE=ON -DPV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo" test

# libFuzzer targets (clang, ASan and UBSan) in their own build folder; each runs FUZZ_SECONDS on
# its seeds. FUZZ_ARGS passes options on to libFuzzer, e.g. FUZZ_ARGS=-fork=4.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= scene gltf picture rolls replay monkey
FUZZ_ARGS ?=
fuzz:
	@$(MAKE) --no-print-directory deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja $(CMAKE_FLAGS) -DPV_FUZZ=ON -DPV_TESTS=OFF -DPV_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do bash scripts/fuzz-run.sh $(FUZZ_BUILD) $$t $(FUZZ_SECONDS) $(FUZZ_ARGS) || exit 1; done

FORMAT_FILES = find src tests bench \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/fixtures/*'

format:
	$(FORMAT_FILES) | xargs clang-format -i

# Fails on any file that clang-format would change.
format-check:
	$(FORMAT_FILES) | xargs clang-format --dry-run -Werror

clean:
	rm -rf build build-asan build-fuzz

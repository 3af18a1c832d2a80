# The two everyday commands: `make run` plays, `make test` runs the whole suite.
# Both install missing Debian packages first (scripts/install-deps.sh) and configure on demand.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DPV_WERROR=ON
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build build-game run test test-asan deb fuzz format format-check clean web-deps web serve-web test-web

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: a player waits for the game, not for the tests and benchmarks.
build-game: configure
	cmake --build $(BUILD) -j $(JOBS) --target pinvale3d pv_packaging_files

run: build-game
	./$(BUILD)/pinvale3d $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The Debian package, from an optimised build of the program alone in build-deb/: the program in
# /usr/games as Debian keeps games, the assets in /usr/share/pinvale3d; CPack strips it.
DEB_BUILD ?= build-deb
deb:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(DEB_BUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_TESTS=OFF -DPV_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

# Same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
test-asan:
	@$(MAKE) --no-print-directory BUILD=build-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DPV_SANITIZE=ON -DPV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo" test

# libFuzzer targets (clang, ASan and UBSan) in their own build folder; each runs FUZZ_SECONDS on
# its seeds. FUZZ_ARGS passes options on to libFuzzer, e.g. FUZZ_ARGS=-fork=4.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= scene gltf picture rolls replay shader prefs monkey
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

# The browser build (Emscripten): its tools, the libraries from Debian's source packages (once,
# into build-web/deps), then the site in build-web/site. `make serve-web` serves it on 127.0.0.1.
WEB ?= build-web
WEB_PORT ?= 8080
web-deps:
	@bash scripts/web-tools.sh
	@bash scripts/web-deps.sh $(CURDIR)/$(WEB)

web: web-deps
	@bash scripts/web-build.sh $(CURDIR)/$(WEB) $(JOBS)

serve-web:
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)/site

# The site in headless Chromium (playwright-core from npm, in build-web/node), against the
# desktop's pictures of the same screens.
test-web: web build
	@mkdir -p $(WEB)/node $(WEB)/test-web
	@cd $(WEB)/node && { [ -d node_modules/playwright-core ] && [ -d node_modules/pngjs ] || \
	  npm install --no-audit --no-fund --no-save playwright-core@1 pngjs@7; }
	./$(BUILD)/pinvale3d --screen MainMenu --screenshot $(WEB)/test-web/desktop_main_menu.png --size 360x640 --frames 120
	./$(BUILD)/pinvale3d --screen InGame --screenshot $(WEB)/test-web/desktop_lane.png --size 360x640 --frames 200
	cp web/test/test-web.mjs $(WEB)/node/
	cd $(WEB)/node && node test-web.mjs $(CURDIR)/$(WEB)/site $(CURDIR)/$(WEB)/test-web/desktop_main_menu.png \
	  $(CURDIR)/$(WEB)/test-web/desktop_lane.png $(CURDIR)/$(WEB)/test-web

clean:
	rm -rf build build-asan build-fuzz build-deb

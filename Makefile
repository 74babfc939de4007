# The two commands a new user needs: `make play` and `make test`.
JOBS ?= $(shell nproc)
DEPS := bash scripts/install-deps.sh

.PHONY: play test package deps deps-play deps-web deps-test build-play build-release build-asan contact-sheet bench bench-play fuzz \
	fuzz-long kill-test soak web web-serve test-web bench-web bench-online

# Package sets of scripts/install-deps.sh, one target each.
deps-play:
	@$(DEPS) play
deps-web:
	@$(DEPS) play web
deps-test:
	@$(DEPS) play package web test
deps: deps-test

# Only the program and its resources: no tests, benchmarks or Java bridge.
build-play: deps-play
	cmake --preset play
	cmake --build --preset play -j $(JOBS)

build-release: deps-test
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan: deps-test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# ARGS go to the program: make play ARGS="--seed 7".
play: build-play
	./build/play/brevon $(ARGS)

test: build-release build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	$(MAKE) test-web WEB_NATIVE=release
	bash scripts/fuzz-smoke.sh

# The browser build: one static folder, build/web/, to put on any web server. Its resources
# come from a native build (the generator's, less the desktop icons): the play
# build's by default, the release build's under make test.
WEB_NATIVE ?= play
web: deps-web build-$(WEB_NATIVE)
	cmake --build --preset $(WEB_NATIVE) --target web_resources -j $(JOBS)
	cmake --preset web -DBREVON_WEB_RESOURCES=$(CURDIR)/build/$(WEB_NATIVE)/res-web
	cmake --build --preset web -j $(JOBS)

# Serves build/web/ on http://127.0.0.1:8080/ (PORT=... for another port).
PORT ?= 8080
web-serve: web
	node tests/web/serve.js build/web $(PORT)

# The browser tests alone: the page in headless Chromium, played with touch events, then in
# Firefox ESR and WebKitGTK (each on a virtual X server of its own).
test-web: web tests/web/node_modules/.stamp
	BREVON_NATIVE=build/$(WEB_NATIVE)/brevon node tests/web/run.js build/web
	cmake --build --preset release --target online_probe online_room_watch brevon -j $(JOBS)
	node tests/web/online.js build/web build/release/tests/online_probe build/release/tests/online_room_watch build/release/brevon

# Figures of the browser build: folder size, page load, match frame time (headless Chromium).
bench-web: web tests/web/node_modules/.stamp
	NODE_PATH=tests/web/node_modules node bench/web/bench.js build/web

# The test script's npm packages, exactly as the lockfile pins them.
tests/web/node_modules/.stamp: tests/web/package.json tests/web/package-lock.json | deps-test
	cd tests/web && npm ci --no-audit --no-fund
	touch $@

# The Debian package of the play build: build/play/brevon_<version>_<arch>.deb.
package: build-play
	@$(DEPS) package
	cd build/play && cpack -G DEB

contact-sheet: build-release
	cmake --build --preset release --target contact_sheet
	@echo "contact sheet: build/release/contact_sheet.png"

# The online load run: one server, 50 rooms of 20 with 500 headless clients over loopback, for
# ONLINE_SECONDS (ten minutes by default; ONLINE_SECONDS=60 for a short run). Stops by itself.
ONLINE_SECONDS ?= 600
bench-online: build-release
	./build/release/bench/online_bench ./build/release/brevon-server --seconds $(ONLINE_SECONDS)

bench: build-release
	bash scripts/run-bench.sh

# The balance benchmark: scripted players by sight play 50 seeds of each mode; fails when a
# Challenge aim is missed. SEEDS=... for another count.
SEEDS ?= 50
bench-play: build-release
	./build/release/bench/play_bench $(SEEDS)

fuzz: deps-test
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target for a million executions (no time limit).
fuzz-long: deps-test
	FUZZ_RUNS=1000000 FUZZ_SECONDS=0 JOBS=$(JOBS) bash scripts/fuzz-smoke.sh

# The profile writer killed at random moments, many more times than in make test.
kill-test: build-release
	BREVON_STORE_KILLS=250 ./build/release/tests/engine_tests --gtest_filter='StoreProcessTest.*'
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy bash tests/profile/match_save_kill.sh ./build/release/brevon \
		tests/match/scripts/edge_failure.txt build/release/program-test/match_save_kill_long "1 2 3 4 5 6 7" 12 200

# Hundreds of replays in one process under the sanitizers: memory must stay flat. Without the
# quarantine of freed blocks, resident memory follows the game rather than the sanitizer.
soak: build-asan
	cmake --build --preset asan --target soak
	ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0 ./build/asan/tests/soak

# The two commands a new user needs: `make play` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: play test deps build-release build-asan contact-sheet bench fuzz

deps:
	@bash scripts/install-deps.sh

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

play: build-release
	./build/release/brevon

test: build-release build-asan
	ctest --preset release -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	bash scripts/fuzz-smoke.sh

contact-sheet: build-release
	cmake --build --preset release --target contact_sheet
	@echo "contact sheet: build/release/contact_sheet.png"

bench: build-release
	bash scripts/run-bench.sh

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

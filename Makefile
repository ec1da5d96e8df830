# Entry points: `make play` plays the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: play test test-asan deps build release bench format clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	@build/release/src/app/stuntdrive play $(ARGS)

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

test: build
	@ctest --preset dev -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: release
	@build/release/bench/stuntdrive_bench

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	@rm -rf build

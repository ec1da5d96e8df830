# Entry points: `make play` plays the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)

.PHONY: play game install test test-asan deps build release bench fuzz format clean

deps:
	@scripts/install-deps.sh

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The game alone (build/release/src/app/stuntdrive), without the tests and benchmarks.
game: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target stuntdrive

play: game
	@build/release/src/app/stuntdrive play $(ARGS)

# A link to the built game in PREFIX/bin (default ~/.local/bin), so that `stuntdrive` runs from
# anywhere; it follows later builds.
PREFIX ?= $(HOME)/.local
install: game
	@mkdir -p $(PREFIX)/bin
	@ln -sf $(CURDIR)/build/release/src/app/stuntdrive $(PREFIX)/bin/stuntdrive
	@echo "$(PREFIX)/bin/stuntdrive -> $(CURDIR)/build/release/src/app/stuntdrive"

build: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

test: build
	@ctest --preset dev -j $(JOBS)

# The asan test preset sets ASAN_OPTIONS=intercept_tls_get_addr=0: the leak check at exit reads a
# stale dynamic-TLS record once the GL driver (loaded by the window tests) has been unloaded, and
# its own tracer crashes on it. Leaks are still checked; the program's own thread-locals are static
# TLS, scanned as before.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# One table of every benchmark against its target; ARGS goes to the benchmark binary (for example
# ARGS=--benchmark_filter=Store).
bench: release
	@build/release/bench/stuntdrive_bench --table $(ARGS)

# The fuzz targets (session language, stored date-times, profile files), each run FUZZ_SECONDS,
# all three at once, built with clang, libFuzzer and the sanitizers in build/fuzz.
FUZZ_SECONDS ?= 60
# (clang 14 cannot build coroutines with its function sanitizer and coverage together: that one
# check is left out.)
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function \
	-fno-sanitize-recover=undefined -fno-omit-frame-pointer
fuzz: deps
	@CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSTUNTDRIVE_FUZZ=ON -DSTUNTDRIVE_BENCH=OFF -DSTUNTDRIVE_MIMALLOC=OFF \
		"-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" \
		"-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_session_parser fuzz_culture_parse \
		fuzz_profile_open
	@fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.hpp')

clean:
	@rm -rf build

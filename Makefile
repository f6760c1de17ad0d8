# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test
# (under AddressSanitizer and UndefinedBehaviorSanitizer). Both install missing packages first.
JOBS ?= $(shell nproc)

.PHONY: play test build bench deps clean

deps:
	@scripts/install-deps.sh

# The game alone: no test program or benchmark stands between a newcomer and the window.
build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVOZ_TESTS=OFF -DZUVOZ_BENCH=OFF
	cmake --build build -j $(JOBS) --target zuvoz

play: build
	./build/zuvoz

test: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZUVOZ_SANITIZE=ON -DZUVOZ_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZUVOZ_TESTS=OFF
	cmake --build build-release -j $(JOBS)
	for b in build-release/bench/bench_*; do $$b; done

clean:
	rm -rf build build-asan build-release

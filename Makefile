# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test
# (under AddressSanitizer and UndefinedBehaviorSanitizer) and each fuzz target for a short smoke time.
# Both install missing packages first. `make fuzz` runs the fuzz targets for FUZZ_SECONDS each.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 10

.PHONY: play test build bench fuzz deps clean

deps:
	@scripts/install-deps.sh

# The game alone: no test program or benchmark stands between a newcomer and the window.
build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUVOZ_TESTS=OFF -DZUVOZ_BENCH=OFF
	cmake --build build -j $(JOBS) --target zuvoz

play: build
	./build/zuvoz

# The fuzz targets build (with Clang) while the tests run, which leave most cores idle.
test: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZUVOZ_SANITIZE=ON -DZUVOZ_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	mkdir -p build-fuzz; scripts/fuzz.sh --build-only >build-fuzz/build.log 2>&1 & fuzz=$$!; \
	ctest --test-dir build-asan --output-on-failure -j $(JOBS); tests=$$?; \
	wait $$fuzz || { tail -n 50 build-fuzz/build.log; exit 1; }; exit $$tests
	scripts/fuzz.sh $(FUZZ_SMOKE_SECONDS)

fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZUVOZ_TESTS=OFF
	cmake --build build-release -j $(JOBS)
	for b in build-release/bench/bench_*; do $$b; done

clean:
	rm -rf build build-asan build-release build-fuzz

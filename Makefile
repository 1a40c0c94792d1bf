# Thin wrapper over CMake: installs missing build dependencies, builds, and
# runs the demo, the tests or the benchmarks.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
DEB_PACKAGES = g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
BENCH_PACKAGES = python3-pywt python3-numpy python3-scipy python3-skimage python3-opencv time
DEB_PACKAGES += valgrind python3-numpy
CLANG_PACKAGES = clang
FUZZ_PACKAGES = clang-14 libclang-rt-14-dev libfuzzer-14-dev
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 4
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build demo test sanitize tsan clang clang-deps bench bench-deps clean fuzz-deps fuzz-build fuzz-smoke

all: build

deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZX_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# y.txt is x.txt moved by (2, 3) pixels with a little noise (examples/make_examples.py),
# so the map peaks at row 17, column 18 (the zero shift is the centre, 15, 15).
demo: build
	@echo "== Vantile x.txt y.txt $(BUILD)/corrmap.txt 16 16   (in examples/)"
	@cd examples && $(abspath $(BUILD))/apps/vantile/Vantile x.txt y.txt $(abspath $(BUILD))/corrmap.txt 16 16
	@echo "== the 31 x 31 normalized map is in $(BUILD)/corrmap.txt"
	@echo "== codaview   (in $(BUILD)/codaview-demo/, on copies of examples/test.wav and examples/test.pgm)"
	@rm -rf $(BUILD)/codaview-demo && mkdir -p $(BUILD)/codaview-demo
	@cp examples/test.wav examples/test.pgm $(BUILD)/codaview-demo/
	@cd $(BUILD)/codaview-demo && $(abspath $(BUILD))/apps/codaview/codaview
	@echo "== wavelet.wav, out.wav, wavelet_separable.pgm, separable.pgm, wavelet.pgm and out.pgm are in $(BUILD)/codaview-demo"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZX_SANITIZE=ON -DZX_BUILD_BENCH=OFF -DZX_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The threads test (transforms from many threads, first calls racing) under
# ThreadSanitizer; the first report ends the run with a failure.
tsan: DEB_PACKAGES += libtsan2
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZX_TSAN=ON -DZX_BUILD_BENCH=OFF \
	  -DZX_BUILD_PROGRAMS=OFF -DZX_WERROR=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target zx_threads_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(TSAN_BUILD)/tests/zx_threads_tests

# The whole suite built by Clang, warnings as errors; then the library alone,
# configured without pkg-config (and so without FFTW), which it does not need.
clang-deps: deps
	@missing=""; for p in $(CLANG_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; fi

clang: clang-deps
	cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DZX_WERROR=ON -DZX_BUILD_BENCH=OFF
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-lib -DCMAKE_BUILD_TYPE=Release -DZX_BUILD_PROGRAMS=OFF -DZX_BUILD_BENCH=OFF \
	  -DZX_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON -DZX_WERROR=ON
	cmake --build build-lib -j $(JOBS)

bench-deps: deps
	@missing=""; for p in $(BENCH_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

# One table of ours against the peers (FFTW, NumPy, SciPy, OpenCV, scikit-image,
# PyWavelets, the standard library), every command pinned to core $(BENCH_CPU);
# also written to $(BUILD)/bench-table.txt, the programs' own output to
# $(BUILD)/bench-log.txt. The command list is at the top of tests/support/bench_table.py.
BENCH_CPU ?= 2
bench: bench-deps build
	BENCH_CPU=$(BENCH_CPU) /usr/bin/python3 tests/support/bench_table.py --build $(BUILD)

# libFuzzer programs (fuzz/) built with clang, ASan and UBSan; the smoke run
# gives each FUZZ_SECONDS, FUZZ_PARALLEL at a time, and fails on any finding.
fuzz-deps: deps
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(FUZZ_PACKAGES)"

fuzz-build: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DZX_FUZZ=ON -DZX_BUILD_TESTS=OFF -DZX_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz-smoke: fuzz-build
	fuzz/smoke.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-clang build-lib $(FUZZ_BUILD)

# The project's interface: `make run` and `make test` (see README.md).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD := build
FUZZ_SECONDS ?= 4
# The smoke pass of the test build mutates from a fixed seed, so a test run repeats
# itself; `make fuzz` explores from a new seed each time.
FUZZ_SEED ?= 1
export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0
export TSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/support/tsan.supp

.PHONY: all deps run build startup-order test tsan fuzz-smoke bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/release/build.ninja: | deps
	cmake -S . -B $(BUILD)/release -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS) --target brisquel

run: build
	cd data && ../$(BUILD)/release/brisquel

# Writes the release link's start-up order list again (cmake/startup-order.txt)
# from the release program run under callgrind; README.md says when.
startup-order: build
	bash scripts/make-startup-order.sh $(BUILD)/release/brisquel

$(BUILD)/asan/build.ninja: | deps
	cmake -S . -B $(BUILD)/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DBRISQUEL_SANITIZE=ON -DBRISQUEL_TESTS=ON -DBRISQUEL_WERROR=ON -DBRISQUEL_UNITY=ON

# The fuzz targets run first. The ThreadSanitizer build compiles beside the
# main suite at idle priority: it takes only the processor time the suite's
# tests leave (they wait on windows, servers and keys for much of theirs),
# and none from them. Its tests run after the suite and say nothing unless
# they fail, so that the closing lines are those of the main suite. The main
# suite renders with Mesa's non-JIT software driver: the JIT one registers
# its code's unwind tables while AddressSanitizer unwinds, which can
# deadlock, and its allocations from JIT frames cannot be told apart in leak
# reports.
TSAN_BUILD_LOG := $(BUILD)/tsan/make-test-build.log
TSAN_TEST_LOG := $(BUILD)/tsan/make-test-tests.log
test: deps $(BUILD)/asan/build.ninja $(BUILD)/tsan/build.ninja
	cmake --build $(BUILD)/asan -j $(JOBS)
	@FUZZ_SEED=$(FUZZ_SEED) bash scripts/run-fuzzers.sh $(BUILD)/asan $(FUZZ_SECONDS) $(JOBS)
	@echo "tsan: the ThreadSanitizer build compiles beside the main suite ($(TSAN_BUILD_LOG)); its tests run after it"
	@chrt --idle 0 cmake --build $(BUILD)/tsan -j $(JOBS) --target concurrency_tests brisquel >$(TSAN_BUILD_LOG) 2>&1 & tsan=$$!; \
	status=0; GALLIUM_DRIVER=softpipe bash scripts/with-display.sh \
	  ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS) --timeout 300 || status=$$?; \
	if ! wait $$tsan; then tail -n 60 $(TSAN_BUILD_LOG); echo "tsan: the build FAILED ($(TSAN_BUILD_LOG))"; exit 1; fi; \
	if ! ctest --test-dir $(BUILD)/tsan -L tsan --output-on-failure -j $(JOBS) --timeout 300 >$(TSAN_TEST_LOG) 2>&1; then \
	  cat $(TSAN_TEST_LOG); echo "tsan: the tests FAILED"; exit 1; fi; \
	exit $$status

# The optimised sanitizer builds keep only line tables and function names:
# enough for their reports' stacks, at a third less compile time than full
# debug information.
LINE_TABLES := -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
# ThreadSanitizer's build optimises less: it checks every access it keeps, and
# at -O1 it keeps at least those of -O2, compiling a fifth faster.
TSAN_LINE_TABLES := -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"

$(BUILD)/tsan/build.ninja: | deps
	cmake -S . -B $(BUILD)/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TSAN_LINE_TABLES) \
	  -DBRISQUEL_TSAN=ON -DBRISQUEL_TESTS=ON -DBRISQUEL_PROGRAM=ON -DBRISQUEL_UNITY=ON

# The tests of code shared between threads and a windowed session of the
# program, under ThreadSanitizer.
tsan: deps $(BUILD)/tsan/build.ninja
	cmake --build $(BUILD)/tsan -j $(JOBS) --target concurrency_tests brisquel
	ctest --test-dir $(BUILD)/tsan -L tsan --output-on-failure -j $(JOBS) --timeout 300

$(BUILD)/fuzz/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LINE_TABLES) \
	  -DBRISQUEL_FUZZ=ON -DBRISQUEL_PROGRAM=OFF -DBRISQUEL_UNITY=ON

# Every fuzz target runs for a few seconds on a copy of its seed corpus,
# driven by random mutations in the test build (as `make test` does it) ...
fuzz-smoke: deps $(BUILD)/asan/build.ninja
	cmake --build $(BUILD)/asan -j $(JOBS) --target fuzzers
	@FUZZ_SEED=$(FUZZ_SEED) bash scripts/run-fuzzers.sh $(BUILD)/asan $(FUZZ_SECONDS) $(JOBS)

# ... or for a minute each under libFuzzer, guided by coverage.
fuzz: deps $(BUILD)/fuzz/build.ninja
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@bash scripts/run-fuzzers.sh $(BUILD)/fuzz 60 $(JOBS)

$(BUILD)/bench/build.ninja: | deps
	cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISQUEL_BENCH=ON -DBRISQUEL_PROGRAM=OFF

# BENCH_FILTER=<regular expression> runs only the pairs, scenes and soak
# whose names it matches (README.md names them).
BENCH_FILTER ?=
bench: deps $(BUILD)/bench/build.ninja
	cmake --build $(BUILD)/bench -j $(JOBS)
	@bash scripts/run-bench.sh $(BUILD)/bench $(if $(BENCH_FILTER),'--benchmark_filter=$(BENCH_FILTER)')

clean:
	rm -rf $(BUILD)

# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
CMAKE_ARGS ?=
NINJA_JOBS ?=
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: run test build build-asan build-tsan deps bench package fuzz clean

deps:
	scripts/install-deps

# Configured again when this file changes, so that a build folder made before picks up new flags.
$(BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_WERROR=ON $(CMAKE_ARGS)

$(ASAN_BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALY_SANITIZE=ON -DTESSALY_BENCH=OFF -DTESSALY_WERROR=ON $(CMAKE_ARGS)

# Only the engine and the command-line tool, whose worker threads it watches: the rest of the
# program runs on one thread.
$(TSAN_BUILD)/build.ninja: Makefile | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_TSAN=ON -DTESSALY_BENCH=OFF -DTESSALY_WERROR=ON $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) $(if $(NINJA_JOBS),-j $(NINJA_JOBS))

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) $(if $(NINJA_JOBS),-j $(NINJA_JOBS))

build-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) --target engine_tests $(if $(NINJA_JOBS),-j $(NINJA_JOBS))

run: build
	$(BUILD)/tessaly

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the engine's and the command-line tool's tests under ThreadSanitizer.
# Tests run gzip and the like through QProcess, which executes them straight after the fork, so
# ThreadSanitizer's refusal to go on after a threaded process forks is turned off.
test: build build-asan build-tsan
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan.supp" ctest -L engine --output-on-failure

bench: build
	$(BUILD)/bench/tessaly-bench

# The Debian package tessaly_<version>_<arch>.deb, in the build folder.
package: build
	cd $(BUILD) && cpack

# The fuzz target, built by clang under AddressSanitizer and UndefinedBehaviorSanitizer in its own
# folder, run for FUZZ_SECONDS from the seeds in tests/fuzz/corpus; what it finds new goes to
# $(FUZZ_BUILD)/corpus, a failing input to $(FUZZ_BUILD)/crash-*. With FUZZ_JOBS above 1, that
# many runs share the corpus, each logging to $(FUZZ_BUILD)/fuzz-N.log.
fuzz:
	scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DTESSALY_SANITIZE=ON -DTESSALY_FUZZ=ON -DTESSALY_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) --target tessaly-fuzz $(if $(NINJA_JOBS),-j $(NINJA_JOBS))
	mkdir -p $(FUZZ_BUILD)/corpus
	cd $(FUZZ_BUILD) && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./tessaly-fuzz \
	  -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS)) \
	  corpus $(CURDIR)/tests/fuzz/corpus

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# Entry points for users and CI. Every target installs what is missing first.
#   make demo   build ksc and run the main job
#   make test   build everything and run the whole test suite
#   make test-sanitize   the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   make bench  build and run the benchmarks
#   make fuzz   fuzz the front end for FUZZ_TIME seconds (600 by default)
#   make fuzz-short   the regression inputs, then a short fuzz run that is
#               the same every time (fixed seed and number of runs)
JOBS ?= 2
MAKEFLAGS += --no-print-directory
BUILD ?= build
SAN_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
# Trees live until the process ends, as in ksc, so a fuzzing process grows
# with every unit: the short run stays well below the memory limit, and the
# long run fuzzes in a child process that is restarted as it goes.
FUZZ_SHORT_RUNS ?= 15000
# Inputs of a few kilobytes; deep nesting beyond that is the parser's limit
# to enforce. A unit taking longer than the timeout counts as a finding.
FUZZ_FLAGS = -max_len=4096 -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
FUZZ_ENV = ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all deps build demo test test-sanitize bench fuzz-build fuzz fuzz-short clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

demo: build
	@scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

$(SAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKSC_SANITIZE=ON -DKSC_ARENA=OFF

# The translator keeps its trees for the whole run by design, so leak
# detection stays off, also while the build runs the sanitized ksc (tester).
SAN_ENV = ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: deps $(SAN_BUILD)/CMakeCache.txt
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j$(JOBS)

$(BENCH_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKSC_BUILD_TESTS=OFF -DKSC_BUILD_BENCH=ON

bench: deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD)

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target ksc_fuzz

# A fresh working corpus: the test fixtures and the handwritten seeds.
define fuzz-corpus
	rm -rf $(FUZZ_BUILD)/corpus && mkdir -p $(FUZZ_BUILD)/corpus
	cp tests/e2e/fixtures/* fuzz/seeds/* fuzz/regressions/* $(FUZZ_BUILD)/corpus/
endef

fuzz: fuzz-build
	$(FUZZ_ENV) $(FUZZ_BUILD)/ksc_fuzz $(FUZZ_FLAGS) fuzz/regressions/*
	$(fuzz-corpus)
	$(FUZZ_ENV) $(FUZZ_BUILD)/ksc_fuzz $(FUZZ_FLAGS) -fork=1 -max_total_time=$(FUZZ_TIME) \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus

fuzz-short: fuzz-build
	$(FUZZ_ENV) $(FUZZ_BUILD)/ksc_fuzz $(FUZZ_FLAGS) fuzz/regressions/*
	$(fuzz-corpus)
	$(FUZZ_ENV) $(FUZZ_BUILD)/ksc_fuzz $(FUZZ_FLAGS) -seed=1 -runs=$(FUZZ_SHORT_RUNS) \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

# Entry points for users and CI. Every target installs what is missing first.
#   make demo   build ksc and run the main job
#   make test   build everything and run the whole test suite
#   make test-sanitize   the suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#               once with every object a heap block of its own and once with
#               the arena, whose rewound memory the sanitizer then watches
#   make bench  build and run the benchmarks
#   make fuzz   fuzz the front end, then the whole translation, for
#               FUZZ_TIME seconds each (600 by default)
#   make fuzz-short   the regression inputs, then a short fuzz run of each
#               target that is the same every time (fixed seed and number of runs)
JOBS ?= 2
MAKEFLAGS += --no-print-directory
BUILD ?= build
SAN_BUILD ?= build-sanitize
SAN_ARENA_BUILD ?= build-sanitize-arena
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_ARENA_BUILD ?= build-fuzz-arena
FUZZ_TIME ?= 600
# Trees live until the process ends, as in ksc, so a fuzzing process grows
# with every unit: the short run stays well below the memory limit, and the
# long run fuzzes in a child process that is restarted as it goes.
FUZZ_SHORT_RUNS ?= 15000
# Inputs of a few kilobytes; deep nesting beyond that is the parser's limit
# to enforce. A unit taking longer than the timeout counts as a finding.
FUZZ_FLAGS = -max_len=4096 -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
FUZZ_ENV = ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

.PHONY: all deps build demo test test-sanitize test-sanitize-heap test-sanitize-arena bench \
	fuzz-build fuzz fuzz-short clean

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

$(SAN_ARENA_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(SAN_ARENA_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKSC_SANITIZE=ON -DKSC_ARENA=ON

# The translator keeps its trees for the whole run by design, so leak
# detection stays off, also while the build runs the sanitized ksc (tester).
SAN_ENV = ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: test-sanitize-heap test-sanitize-arena

test-sanitize-heap: deps $(SAN_BUILD)/CMakeCache.txt
	$(SAN_ENV) cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && $(SAN_ENV) ctest --output-on-failure -j$(JOBS)

test-sanitize-arena: deps $(SAN_ARENA_BUILD)/CMakeCache.txt
	$(SAN_ENV) cmake --build $(SAN_ARENA_BUILD) -j$(JOBS)
	cd $(SAN_ARENA_BUILD) && $(SAN_ENV) ctest --output-on-failure -j$(JOBS)

$(BENCH_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DKSC_BUILD_TESTS=OFF -DKSC_BUILD_BENCH=ON

bench: deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; \
	done

# The front end is fuzzed with every object a heap block of its own, the
# whole translation with the arena on, where the sanitizer watches what a
# rewind takes back.
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_BUILD) -DKSC_ARENA=OFF

$(FUZZ_ARENA_BUILD)/CMakeCache.txt: | deps
	CC=clang CXX=clang++ cmake -S fuzz -B $(FUZZ_ARENA_BUILD) -DKSC_ARENA=ON

fuzz-build: deps $(FUZZ_BUILD)/CMakeCache.txt $(FUZZ_ARENA_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target ksc_fuzz
	cmake --build $(FUZZ_ARENA_BUILD) -j$(JOBS) --target ksc_translate_fuzz

# $(call fuzz-run,build,target,flags): the regression inputs, then a run on a
# fresh working corpus of every test fixture (subfolders too; files of the
# same name kept side by side), the handwritten seeds and the
# regression inputs.
define fuzz-run
	$(FUZZ_ENV) $(1)/$(2) $(FUZZ_FLAGS) fuzz/regressions/*
	rm -rf $(1)/corpus && mkdir -p $(1)/corpus
	find tests/e2e/fixtures fuzz/seeds fuzz/regressions -type f \
		-exec cp --backup=numbered -t $(1)/corpus/ {} +
	$(FUZZ_ENV) $(1)/$(2) $(FUZZ_FLAGS) $(3) -artifact_prefix=$(1)/ $(1)/corpus
endef

fuzz: fuzz-build
	$(call fuzz-run,$(FUZZ_BUILD),ksc_fuzz,-fork=1 -max_total_time=$(FUZZ_TIME))
	$(call fuzz-run,$(FUZZ_ARENA_BUILD),ksc_translate_fuzz,-fork=1 -max_total_time=$(FUZZ_TIME))

fuzz-short: fuzz-build
	$(call fuzz-run,$(FUZZ_BUILD),ksc_fuzz,-seed=1 -runs=$(FUZZ_SHORT_RUNS))
	$(call fuzz-run,$(FUZZ_ARENA_BUILD),ksc_translate_fuzz,-seed=1 -runs=$(FUZZ_SHORT_RUNS))

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(SAN_ARENA_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(FUZZ_ARENA_BUILD)

# The two commands a new user needs: `make run` and `make test`.
BUILD        ?= build
ASAN_BUILD   ?= build-sanitize
FUZZ_BUILD   ?= build-fuzz
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
EXAMPLE      ?= examples/panel.dxf
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local

.PHONY: all deps build run test test-sanitize fuzz bench install package clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/dxf2qvo $(EXAMPLE) $(BUILD)/panel.QVO
	@cat $(BUILD)/panel.QVO

# A test that hangs fails after ten minutes instead of stalling the run.
test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS)

# Whole suite under AddressSanitizer and UndefinedBehaviorSanitizer; leaks fail,
# and so does every UBSan finding (-fno-sanitize-recover=all). The same options
# apply while the build lists the tests (gtest_discover_tests runs them).
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:check_initialization_order=1:detect_stack_use_after_return=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVO1_SANITIZE=ON -DQVO1_BENCH=OFF >/dev/null
	@$(SANITIZE_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure --timeout 300 -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS over the committed corpus.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQVO1_FUZZ=ON -DQVO1_GUI=OFF -DQVO1_TESTS=OFF -DQVO1_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzzers $(FUZZ_BUILD)/bin

bench: build
	scripts/run-bench $(BUILD)

# The programs, desktop entry, icons, man pages, completion and README under
# PREFIX (DESTDIR is honoured as usual).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD)/package/.
package: build
	cmake --build $(BUILD) --target package
	@ls $(BUILD)/package/*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

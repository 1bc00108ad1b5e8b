# The two commands a new user needs: `make run` and `make test`.
BUILD        ?= build
ASAN_BUILD   ?= build-sanitize
FUZZ_BUILD   ?= build-fuzz
WIN_BUILD    ?= build-windows
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
EXAMPLE      ?= examples/panel.dxf
CMAKE_FLAGS  ?=
CTEST_FLAGS  ?=
PREFIX       ?= /usr/local

.PHONY: all deps build run test format format-check test-sanitize windows-build test-windows package-windows fuzz bench install package clean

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
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j $(JOBS) $(CTEST_FLAGS)

# Every C++ source stays as .clang-format has it: make format writes it so,
# make format-check (and make test) fails on any file that differs.
format:
	@scripts/format-check --fix

format-check:
	@scripts/format-check

# Whole suite under AddressSanitizer and UndefinedBehaviorSanitizer; leaks fail,
# and so does every UBSan finding (-fno-sanitize-recover=all). The same options
# apply while the build lists the tests (gtest_discover_tests runs them).
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:check_initialization_order=1:detect_stack_use_after_return=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVO1_SANITIZE=ON -DQVO1_BENCH=OFF >/dev/null
	@$(SANITIZE_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure --timeout 300 -j $(JOBS) $(CTEST_FLAGS)

# The Qt-free core and dxf2qvo.exe cross-built with MinGW-w64 and every test
# run under wine, in a wine prefix of the build's own (no display needed).
# The Linux dxf2qvo and make-array-dxf of $(BUILD) give the job files that
# dxf2qvo.exe must match byte for byte.
# A test that fails runs once more: under a loaded machine wine now and then
# fails to start a program at all (no output, a few milliseconds); a fault of
# the program fails both runs.
WINE_ENV = WINEPREFIX=$(abspath $(WIN_BUILD))/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
windows-build: deps
	@scripts/install-deps --windows
	@cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQVO1_GUI=OFF -DQVO1_BENCH=OFF \
	  -DQVO1_WINEPREFIX=$(abspath $(WIN_BUILD))/wine -DQVO1_HOST_BIN=$(abspath $(BUILD))/bin >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS)

test-windows: windows-build
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target dxf2qvo make-array-dxf
	@[ -f $(WIN_BUILD)/wine/system.reg ] || $(WINE_ENV) wineboot --init >/dev/null 2>&1
	cd $(WIN_BUILD) && $(WINE_ENV) ctest --output-on-failure --timeout 600 -j $(JOBS) --repeat until-pass:2; \
	  status=$$?; $(WINE_ENV) wineserver -k 2>/dev/null; exit $$status

# dxf2qvo.exe and the desktop program qvo1.exe with the README and the
# licence, for copying to a lab PC.
package-windows: windows-build
	@rm -rf $(WIN_BUILD)/package && mkdir -p $(WIN_BUILD)/package/qvo1
	@x86_64-w64-mingw32-strip -o $(WIN_BUILD)/package/qvo1/dxf2qvo.exe $(WIN_BUILD)/bin/dxf2qvo.exe
	@x86_64-w64-mingw32-strip -o $(WIN_BUILD)/package/qvo1/qvo1.exe $(WIN_BUILD)/bin/qvo1.exe
	@sed 's/$$/\r/' README.md >$(WIN_BUILD)/package/qvo1/README.txt
	@sed 's/$$/\r/' LICENSE >$(WIN_BUILD)/package/qvo1/LICENSE.txt
	@cd $(WIN_BUILD)/package && rm -f ../dxf2qvo-windows.zip && \
	  cmake -E tar cf ../dxf2qvo-windows.zip --format=zip qvo1
	@echo "$(WIN_BUILD)/dxf2qvo-windows.zip"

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)

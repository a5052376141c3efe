# The commands people type; CMake and Ninja do the work.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build program demo screenshots test bench install package sanitize thread-safety fuzz windows package-windows clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The program alone, without the tests and benchmarks.
program: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target talvenmark-stats

# The main job on the sample board, in a copy under the build tree so the
# source tree stays clean. Two users of the copy get today as their birthday
# (month and day, columns 21-25 of line 6 of their records), so that every
# section has something to show whatever the date.
DEMO_BIRTHDAY_LINES = 34 104
DEMO_SWITCHES = /1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11

demo: program
	rm -rf $(BUILD)/demo
	cp -R examples/board $(BUILD)/demo
	mkdir -p $(BUILD)/demo/bulletins
	today=$$(date +%m/%d) && for line in $(DEMO_BIRTHDAY_LINES); do \
	  LC_ALL=C sed -i "$${line}s|^\(.\{20\}\)../..|\1$$today|" $(BUILD)/demo/data/USER.DAT || exit 1; \
	done
	cd $(BUILD)/demo && ../talvenmark-stats $(DEMO_SWITCHES)
	@echo
	@echo "The demo board is $(BUILD)/demo; its bulletins, in code page 437, are"
	@echo "  $(BUILD)/demo/bulletins/STATS.ANS  with ANSI colours"
	@echo "  $(BUILD)/demo/bulletins/STATS.ASC  plain text"
	@echo "To view them in a UTF-8 terminal:"
	@echo "  iconv -f CP437 -t UTF-8 $(BUILD)/demo/bulletins/STATS.ANS | less -R"
	@echo "  iconv -f CP437 -t UTF-8 $(BUILD)/demo/bulletins/STATS.ASC | less"

# The picture of the demo's ANSI bulletin in the README, as a caller sees it:
# the host takes the Ctrl-A P and Ctrl-A L lines as its pause and clear-screen
# codes and shows nothing of them, so the picture leaves them out too.
SCREENSHOT = docs/stats-ans.png

screenshots:
	@command -v ansilove >/dev/null 2>&1 || { \
	  echo "make screenshots needs ansilove, the ANSI art renderer (Debian: apt-get install ansilove)" >&2; exit 1; }
	$(MAKE) --no-print-directory demo BUILD=$(BUILD)
	mkdir -p $(BUILD)/screenshots
	LC_ALL=C sed '/^\x01[PL]\r$$/d' $(BUILD)/demo/bulletins/STATS.ANS > $(BUILD)/screenshots/STATS.ANS
	ansilove -o $(SCREENSHOT) $(BUILD)/screenshots/STATS.ANS
	@echo "Made $(SCREENSHOT)"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

# The micro benchmarks, then full runs on generated user bases of 100,000
# and 1,000,000 users against the time it takes just to read them.
bench: build
	$(BUILD)/talvenmark_bench
	bench/full_run.sh $(BUILD)

# The program and its manual page under PREFIX (DESTDIR is honoured too).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same, installing under /usr.
package: build
	cd $(BUILD) && cpack -G DEB

# The same tests, built with AddressSanitizer and UBSan.
sanitize:
	$(MAKE) test BUILD=build-sanitize BUILD_TYPE=Debug CMAKE_FLAGS="-DTALVENMARK_SANITIZE=ON -DTALVENMARK_BENCH=OFF"

# The program built by clang with its thread-safety analysis: state a mutex
# guards (GUARDED_BY in base/thread_annotations.h), touched without it, fails
# the build.
thread-safety:
	cmake -S . -B build-thread-safety -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-Wthread-safety -DTALVENMARK_TESTS=OFF -DTALVENMARK_BENCH=OFF
	cmake --build build-thread-safety --target talvenmark-stats

# Every fuzz target for FUZZ_SECONDS, built with clang's libFuzzer, ASan and
# UBSan. Starts from the seeds in fuzz/corpus/<target>; what the fuzzer finds
# on the way stays in build-fuzz/corpus, a crash, hang or leak in
# build-fuzz/findings, and fails the command.
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTALVENMARK_FUZZ=ON -DTALVENMARK_TESTS=OFF -DTALVENMARK_BENCH=OFF
	cmake --build build-fuzz
	mkdir -p build-fuzz/findings
	set -e; for source in fuzz/*_fuzz.cc; do \
	  target=$$(basename $$source .cc); \
	  mkdir -p build-fuzz/corpus/$$target fuzz/corpus/$$target; \
	  echo "== $$target, $(FUZZ_SECONDS) s"; \
	  build-fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/build-fuzz/findings/$$target- \
	    $(CURDIR)/build-fuzz/corpus/$$target $(CURDIR)/fuzz/corpus/$$target; \
	done

# The Windows program, cross-compiled with mingw-w64, and its tests: the unit
# tests, a run on the top-ten test board and a run matched against the Linux
# program's. They run under wine where it is installed, found each time they
# run, and count as skipped elsewhere. Configured anew when this file changes.
WINDOWS_BUILD ?= build-windows

$(WINDOWS_BUILD)/build.ninja: Makefile
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTALVENMARK_GTEST_FROM_SOURCE=ON -DTALVENMARK_BENCH=OFF \
	  -DTALVENMARK_LINUX_PROGRAM=$(abspath $(BUILD))/talvenmark-stats
	touch $@

windows: program $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure

# A zip for a Windows board: the program, an example quendril.key, the README
# and the manual as text (build-windows/talvenmark-stats-1.0-windows-x64.zip).
package-windows: $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)
	cd $(WINDOWS_BUILD) && cpack -G ZIP

clean:
	rm -rf $(BUILD) build-sanitize build-thread-safety build-fuzz $(WINDOWS_BUILD)

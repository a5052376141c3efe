# The commands people type; CMake and Ninja do the work.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build program demo screenshots readme-picture test bench install uninstall package sanitize \
  thread-safety fuzz windows windows-tools package-windows clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The program alone, without the tests and benchmarks.
program: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target talvenmark-stats

# What a sysop builds (make demo, install, package): a tree of its own that
# knows no tests and no benchmarks, so a compiler, CMake and Ninja are all it
# needs, and whose install builds nothing but what it installs. Warnings stay
# warnings there: a compiler newer than the project's may warn of something
# new, which must not stop a sysop's install. Developers and CI build with
# them as errors (make, make test).
PROGRAM_BUILD ?= $(BUILD)/program

$(PROGRAM_BUILD)/build.ninja:
	cmake -S . -B $(PROGRAM_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
	  -DTALVENMARK_TESTS=OFF -DTALVENMARK_BENCH=OFF -DTALVENMARK_WERROR=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  $(CMAKE_FLAGS)

# The main job on the sample board, in a copy under the build tree so the
# source tree stays clean. Two users of the copy get today as their birthday
# (month and day, columns 21-25 of line 6 of their records), so that every
# section has something to show whatever the date.
DEMO_BIRTHDAY_LINES = 34 104
DEMO_SWITCHES = /1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11

# Run before the date and the program: a faked clock for a demo of a set day.
DEMO_CLOCK ?=

demo: $(PROGRAM_BUILD)/build.ninja
	cmake --build $(PROGRAM_BUILD) --target talvenmark-stats
	rm -rf $(BUILD)/demo
	cp -R examples/board $(BUILD)/demo
	mkdir -p $(BUILD)/demo/bulletins
	today=$$($(DEMO_CLOCK) date +%m/%d) && for line in $(DEMO_BIRTHDAY_LINES); do \
	  LC_ALL=C sed -i "$${line}s|^\(.\{20\}\)../..|\1$$today|" $(BUILD)/demo/data/USER.DAT || exit 1; \
	done
	cd $(BUILD)/demo && $(DEMO_CLOCK) $(abspath $(PROGRAM_BUILD))/talvenmark-stats $(DEMO_SWITCHES)
	@echo
	@echo "The demo board is $(BUILD)/demo; its bulletins, in code page 437, are"
	@echo "  $(BUILD)/demo/bulletins/STATS.ANS  with ANSI colours"
	@echo "  $(BUILD)/demo/bulletins/STATS.ASC  plain text"
	@echo "To view them in a UTF-8 terminal:"
	@echo "  iconv -f CP437 -t UTF-8 $(BUILD)/demo/bulletins/STATS.ANS | less -R"
	@echo "  iconv -f CP437 -t UTF-8 $(BUILD)/demo/bulletins/STATS.ASC | less"

# The picture of the demo's ANSI bulletin, as a caller sees it, in
# build/screenshots: the host takes the Ctrl-A P and Ctrl-A L lines as its
# pause and clear-screen codes and shows nothing of them, so the picture
# leaves them out too. The demo runs on a set day, on which no user of the
# sample board has a birthday of their own, so the picture is the same
# whenever it is made.
SCREENSHOT_DAY = 2026-12-15
SCREENSHOT = $(BUILD)/screenshots/stats-ans.png

screenshots:
	@command -v ansilove >/dev/null 2>&1 || { \
	  echo "make screenshots needs ansilove, the ANSI art renderer (Debian: apt-get install ansilove)" >&2; exit 1; }
	@command -v faketime >/dev/null 2>&1 || { \
	  echo "make screenshots needs faketime, for the demo's set day (Debian: apt-get install faketime)" >&2; exit 1; }
	$(MAKE) --no-print-directory demo BUILD=$(BUILD) DEMO_CLOCK="faketime $(SCREENSHOT_DAY)"
	mkdir -p $(BUILD)/screenshots
	LC_ALL=C sed '/^\x01[PL]\r$$/d' $(BUILD)/demo/bulletins/STATS.ANS > $(BUILD)/screenshots/STATS.ANS
	ansilove -q -o $(SCREENSHOT) $(BUILD)/screenshots/STATS.ANS
	@echo "Made $(SCREENSHOT)"

# The README's picture, made anew: the one file of the source tree that a
# make target writes.
readme-picture: screenshots
	cp $(SCREENSHOT) docs/stats-ans.png

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

# The micro benchmarks, then full runs on generated user bases of 100,000
# and 1,000,000 users against the time it takes just to read them.
bench: build
	$(BUILD)/talvenmark_bench
	bench/full_run.sh $(BUILD)

# The program, stripped, its manual page and its documents under PREFIX
# (DESTDIR is honoured too), listed in $(PROGRAM_BUILD)/install_manifest.txt.
install: $(PROGRAM_BUILD)/build.ninja
	cmake --build $(PROGRAM_BUILD) --target installed_files
	cmake --install $(PROGRAM_BUILD) --prefix $(PREFIX) --strip

# Removes what the last make install put in place, by that list; give it the
# same DESTDIR.
uninstall:
	cmake -DMANIFEST=$(PROGRAM_BUILD)/install_manifest.txt -P cmake/uninstall.cmake

# A Debian package of the same, installing under /usr, as
# $(BUILD)/talvenmark-stats_<version>_<architecture>.deb. It leaves the list
# of make install alone.
package: $(PROGRAM_BUILD)/build.ninja
	@command -v dpkg-shlibdeps >/dev/null 2>&1 && command -v file >/dev/null 2>&1 || { \
	  echo "make package needs dpkg-shlibdeps and file (Debian: apt-get install dpkg-dev file)" >&2; exit 1; }
	cmake --build $(PROGRAM_BUILD) --target installed_files
	cd $(PROGRAM_BUILD) && cpack -G DEB
	mkdir -p $(BUILD) && mv $(PROGRAM_BUILD)/talvenmark-stats_*.deb $(BUILD)/

# The same tests, built with AddressSanitizer and UBSan.
sanitize:
	$(MAKE) test BUILD=build-sanitize BUILD_TYPE=Debug CMAKE_FLAGS="-DTALVENMARK_SANITIZE=ON -DTALVENMARK_BENCH=OFF"

# Every target built by clang with its thread-safety analysis, and the tests
# run: state a mutex guards (GUARDED_BY in base/thread_annotations.h),
# touched without it, fails the build. Configured anew when this file
# changes, so that a tree once made for the program alone is made whole.
THREAD_SAFETY_BUILD ?= build-thread-safety

$(THREAD_SAFETY_BUILD)/build.ninja: Makefile
	cmake -S . -B $(THREAD_SAFETY_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-Wthread-safety -DTALVENMARK_TESTS=ON -DTALVENMARK_BENCH=ON
	touch $@

thread-safety: $(THREAD_SAFETY_BUILD)/build.ninja
	cmake --build $(THREAD_SAFETY_BUILD)
	ctest --test-dir $(THREAD_SAFETY_BUILD) --output-on-failure -j $$(nproc)

# The checks of .clang-tidy on every unit of that clang build, which need
# only its compile_commands.json, on all cores at once; a finding fails it.
.PHONY: tidy
tidy: $(THREAD_SAFETY_BUILD)/build.ninja
	.ci/check-tidy $(THREAD_SAFETY_BUILD)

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

# What the Windows build needs before it can be configured.
windows-tools:
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || { \
	  echo "make windows needs mingw-w64's C++ compiler (Debian: apt-get install g++-mingw-w64-x86-64)" >&2; exit 1; }
	@test -f /usr/src/googletest/CMakeLists.txt || { \
	  echo "make windows needs the GoogleTest sources (Debian: apt-get install googletest)" >&2; exit 1; }
	@command -v groff >/dev/null 2>&1 || { \
	  echo "make windows needs groff, for the manual as text (Debian: apt-get install groff-base)" >&2; exit 1; }

$(WINDOWS_BUILD)/build.ninja: Makefile | windows-tools
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTALVENMARK_GTEST_FROM_SOURCE=ON -DTALVENMARK_BENCH=OFF \
	  -DTALVENMARK_LINUX_PROGRAM=$(abspath $(BUILD))/talvenmark-stats
	touch $@

windows: windows-tools program $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure

# A zip for a Windows board: the program, an example quendril.key, the README
# and the manual as text (build-windows/talvenmark-stats-1.0-windows-x64.zip).
package-windows: $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)
	cd $(WINDOWS_BUILD) && cpack -G ZIP

clean:
	rm -rf $(BUILD) build-sanitize $(THREAD_SAFETY_BUILD) build-fuzz $(WINDOWS_BUILD)

# Every C++ file formatted in place by .clang-format, as .ci/check-format wants.
.PHONY: format
format:
	.ci/check-format --fix

# The commands people type; CMake and Ninja do the work.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build demo test bench install sanitize windows clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The main job on the sample board, in a copy under the build tree so the
# source tree stays clean.
demo: build
	rm -rf $(BUILD)/demo
	cp -R examples/board $(BUILD)/demo
	mkdir -p $(BUILD)/demo/bulletins
	cd $(BUILD)/demo && ../talvenmark-stats /1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11
	@echo
	@echo "Bulletins written: $(BUILD)/demo/bulletins/STATS.ANS and $(BUILD)/demo/bulletins/STATS.ASC"
	@echo "Show the ANSI one with: iconv -f CP437 -t UTF-8 $(BUILD)/demo/bulletins/STATS.ANS"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

bench: build
	$(BUILD)/talvenmark_bench

install: build
	cmake --install $(BUILD)

# The same tests, built with AddressSanitizer and UBSan.
sanitize:
	$(MAKE) test BUILD=build-sanitize BUILD_TYPE=Debug CMAKE_FLAGS="-DTALVENMARK_SANITIZE=ON -DTALVENMARK_BENCH=OFF"

# The Windows program, cross-compiled with mingw-w64, and its unit tests,
# which run under wine where it is installed (and are only built elsewhere).
WINDOWS_BUILD ?= build-windows

$(WINDOWS_BUILD)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTALVENMARK_GTEST_FROM_SOURCE=ON -DTALVENMARK_BENCH=OFF

windows: $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure

clean:
	rm -rf $(BUILD) build-sanitize $(WINDOWS_BUILD)

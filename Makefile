# The commands people type; CMake and Ninja do the work.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all build demo test bench install sanitize fuzz clean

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

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz

# Quick start: `make run` builds and starts the engine (nothing else: no
# tests, no GoogleTest); `make test` builds and runs every test. The
# sanitizer build lives in a folder of its own, and so does the engine that
# `make run` plays. `make install PREFIX=...` installs a Release build
# without the tests.
BUILD_DIR ?= build/release
RUN_DIR ?= build/play
SANITIZE_DIR ?= build/sanitize
INSTALL_BUILD_DIR ?= build/install
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The fuzzer's runs: a bounded one in test-sanitize, a long one in fuzz.
FUZZ = python3 tools/fuzz/fuzz.py --engine $(SANITIZE_DIR)/osprey
FUZZ_SEED ?= 1
FUZZ_LINES ?= 100000
FUZZ_SECONDS ?= 600

.PHONY: all build wasm run test web web-build test-sanitize test-threads sanitize-build fuzz compare install clean tune-data tune tune-match

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The engine, perft and bench for WebAssembly (wasm32-wasi, Debian's clang-19
# and wasi-libc; see cmake/wasm32-wasi.cmake) in build/wasm, for the page's
# Web Worker (web/engine/, where osprey.wasm is copied for the page) and Node.
WASM_DIR ?= build/wasm
wasm:
	cmake -S . -B $(WASM_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(WASM_DIR) -j $(JOBS) --target osprey perft bench
	cp $(WASM_DIR)/osprey.wasm web/engine/osprey.wasm

# Quietly: only the compiler's own messages (if any) come before the engine.
run:
	@cmake -S . -B $(RUN_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(RUN_DIR) -j $(JOBS) --target osprey >/dev/null
	@./$(RUN_DIR)/osprey

# The WebAssembly build too where its toolchain is installed, for the wasm
# tests (which skip without it).
WASM_TOOLCHAIN := $(shell command -v clang++-19 >/dev/null && command -v wasm-ld-19 >/dev/null && \
  test -f /usr/lib/wasm32-wasi/libc.a && test -f /usr/lib/wasm32-wasi/libc++.a && \
  test -f /usr/lib/llvm-19/lib/clang/19/lib/wasi/libclang_rt.builtins-wasm32.a && echo yes)

# The page as well where its packages are installed (cd web && npm ci), for
# its browser tests (which skip without it).
WEB_PACKAGES := $(wildcard web/node_modules/.package-lock.json)

test: build $(if $(WASM_TOOLCHAIN),wasm $(if $(WEB_PACKAGES),web-build))
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Debug keeps the assertions; -O1 keeps the engine fast enough under the
# sanitizers for the end-to-end tests (at -O0 a long random game takes minutes).
# After the tests, a bounded fuzz run of each front end (fixed seeds, about
# a minute and a half in all).
test-sanitize: sanitize-build
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	$(FUZZ) --mode uci --lines 3000 --seed 1
	$(FUZZ) --mode xboard --lines 10000 --seed 1
	$(FUZZ) --mode console --lines 400 --seed 1

sanitize-build:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DBUILD_TESTING=ON -DOSPREY_SANITIZE=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# The long run against the sanitizer build: FUZZ_LINES lines of each
# protocol and FUZZ_SECONDS on the console, from FUZZ_SEED.
fuzz: sanitize-build
	$(FUZZ) --mode uci --lines $(FUZZ_LINES) --seed $(FUZZ_SEED)
	$(FUZZ) --mode xboard --lines $(FUZZ_LINES) --seed $(FUZZ_SEED)
	$(FUZZ) --mode console --seconds $(FUZZ_SECONDS) --seed $(FUZZ_SEED)

# The strong engine's threads under ThreadSanitizer: searches of two threads
# sharing the table.
THREADS_DIR ?= build/tsan
test-threads:
	cmake -S . -B $(THREADS_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DOSPREY_THREAD_SANITIZE=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(THREADS_DIR) -j $(JOBS) --target test_strong
	TSAN_OPTIONS=halt_on_error=1 $(THREADS_DIR)/test_strong --gtest_filter='Search.*:MultiPV.*'

# Same answers as BASE, and how much faster: see tools/compare/compare.sh.
# The default base is the engine before its speed work.
BASE ?= 09cc749
compare:
	tools/compare/compare.sh $(BASE)

# Tuning the strong evaluation (see README): self-play positions, Texel's
# method on them (rewrites strong/weights.cpp), and a match of the tuned
# engine against a copy of osprey built before tuning (TUNE_BASE), both in
# Strong mode without the built-in book (TUNE_OPTIONS).
OPENINGS ?= openings/book-8ply.fen
TUNE_DATA ?= build/tune/selfplay.txt
TUNE_GAMES ?= 1300
TUNE_NODES ?= 3000
TUNE_SEED ?= 1
TUNE_ARGS ?= --epochs 400 --rate 0.05
TUNE_BASE ?= build/tune/osprey-base
TUNE_OPTIONS ?= Mode=Strong;OwnBook=false;Threads=1
MATCH_GAMES ?= 200
MATCH_NODES ?= 20000
tune-data:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tune-data osprey
	mkdir -p $(sort $(dir $(TUNE_DATA)) $(dir $(TUNE_BASE)))
	cp $(BUILD_DIR)/osprey $(TUNE_BASE)
	nice -n 10 ./$(BUILD_DIR)/tune-data $(OPENINGS) $(TUNE_DATA) $(TUNE_GAMES) $(TUNE_NODES) $(TUNE_SEED)

tune:
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tune
	nice -n 10 ./$(BUILD_DIR)/tune $(TUNE_DATA) strong/weights.cpp $(TUNE_ARGS)

tune-match:
	cmake --build $(BUILD_DIR) -j $(JOBS) --target osprey match
	MATCH_OPTIONS_A="$(TUNE_OPTIONS)" MATCH_OPTIONS_B="$(TUNE_OPTIONS)" \
	  nice -n 10 ./$(BUILD_DIR)/match ./$(BUILD_DIR)/osprey $(TUNE_BASE) $(OPENINGS) $(MATCH_GAMES) nodes $(MATCH_NODES)

install:
	cmake -S . -B $(INSTALL_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(INSTALL_BUILD_DIR) -j $(JOBS) --target osprey
	cmake --install $(INSTALL_BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf build

# The page to play in a browser (see README, "Playing in a browser"): the
# engine in WebAssembly, the page and its npm packages copied into WEB_DIR,
# then served on 127.0.0.1 (WEB_PORT).
WEB_DIR ?= build/web
WEB_PORT ?= 8080
web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && npm ci --no-audit --no-fund

web-build: wasm web/node_modules/.package-lock.json
	WASM_DIR=$(WASM_DIR) sh web/build.sh $(WEB_DIR)

web: web-build
	node web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# Quick start: `make run` builds and starts the engine; `make test` builds and
# runs every test. The sanitizer build lives in a folder of its own.
# `make install PREFIX=...` installs a Release build without the tests.
BUILD_DIR ?= build/release
SANITIZE_DIR ?= build/sanitize
INSTALL_BUILD_DIR ?= build/install
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-sanitize compare install clean tune-data tune tune-match

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/osprey

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Debug keeps the assertions; -O1 keeps the engine fast enough under the
# sanitizers for the end-to-end tests (at -O0 a long random game takes minutes).
test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DBUILD_TESTING=ON -DOSPREY_SANITIZE=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Same answers as BASE, and how much faster: see tools/compare/compare.sh.
# The default base is the engine before its speed work.
BASE ?= 09cc749
compare:
	tools/compare/compare.sh $(BASE)

# Tuning the strong evaluation (see README): self-play positions, Texel's
# method on them (rewrites strong/weights.cpp), and a match of the tuned
# engine against a copy of the engine built before tuning (TUNE_BASE).
OPENINGS ?= ../shared/openings/book-8ply.fen
TUNE_DATA ?= build/tune/selfplay.txt
TUNE_GAMES ?= 1300
TUNE_NODES ?= 3000
TUNE_SEED ?= 1
TUNE_ARGS ?= --epochs 400 --rate 0.05
TUNE_BASE ?= build/tune/strong-uci-base
MATCH_GAMES ?= 200
MATCH_NODES ?= 20000
tune-data:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tune-data strong-uci
	mkdir -p $(dir $(TUNE_DATA))
	cp $(BUILD_DIR)/strong-uci $(TUNE_BASE)
	nice -n 10 ./$(BUILD_DIR)/tune-data $(OPENINGS) $(TUNE_DATA) $(TUNE_GAMES) $(TUNE_NODES) $(TUNE_SEED)

tune:
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tune
	nice -n 10 ./$(BUILD_DIR)/tune $(TUNE_DATA) strong/weights.cpp $(TUNE_ARGS)

tune-match:
	cmake --build $(BUILD_DIR) -j $(JOBS) --target strong-uci match
	nice -n 10 ./$(BUILD_DIR)/match ./$(BUILD_DIR)/strong-uci $(TUNE_BASE) $(OPENINGS) $(MATCH_GAMES) nodes $(MATCH_NODES)

install:
	cmake -S . -B $(INSTALL_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(INSTALL_BUILD_DIR) -j $(JOBS) --target osprey
	cmake --install $(INSTALL_BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf build

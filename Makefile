# Quick start: `make run` builds and starts the engine; `make test` builds and
# runs every test. The sanitizer build lives in a folder of its own.
BUILD_DIR ?= build/release
SANITIZE_DIR ?= build/sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-sanitize compare clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/osprey

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DOSPREY_SANITIZE=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# Same answers as BASE, and how much faster: see tools/compare/compare.sh.
BASE ?= issue12-base
compare:
	tools/compare/compare.sh $(BASE)

clean:
	rm -rf build

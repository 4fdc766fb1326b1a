# Quick start: `make run` builds and starts the engine; `make test` builds and
# runs every test. The sanitizer build lives in a folder of its own.
BUILD_DIR ?= build/release
SANITIZE_DIR ?= build/sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test test-sanitize clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/osprey

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Debug keeps the assertions; -O1 keeps the engine fast enough under the
# sanitizers for the end-to-end tests (at -O0 a long random game takes minutes).
test-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DOSPREY_SANITIZE=ON -DOSPREY_WARNINGS_AS_ERRORS=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf build

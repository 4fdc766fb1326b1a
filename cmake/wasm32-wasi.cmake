# WebAssembly (wasm32-wasi) with Debian's clang-19 and lld-19 against the
# WASI C library and libc++ of Debian's wasi-libc, libc++-19-dev-wasm32,
# libc++abi-19-dev-wasm32 and libclang-rt-19-dev-wasm32:
#
#   cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
#
# The programs come out as osprey.wasm, perft.wasm and bench.wasm, WASI
# commands (their _start runs main) for web/engine/ and Node. That library
# has no threads, no exceptions and no file system in libc++: the sources
# see OSPREY_WASM and leave out what needs them (helper threads, the options
# that name files).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT /usr)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(OSPREY_WASM ON)
# -msimd128 lets the compiler vectorise the portable loops; the emulated
# signals make SIG_IGN there for the console's signal call.
set(CMAKE_CXX_FLAGS_INIT "-DOSPREY_WASM -fno-exceptions -msimd128 -D_WASI_EMULATED_SIGNAL")
# A search recurses deeply: 8 MiB of stack, as on a desktop. The memory may
# grow to 1 GiB: see the Hash option in session/options.cpp.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -lwasi-emulated-signal -Wl,-z,stack-size=8388608 -Wl,--max-memory=1073741824")

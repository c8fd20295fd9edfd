#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer into a build folder
# of its own (Debug) and runs it. Any report fails the run: UBSan stops at its first finding,
# ASan at its first error, and LeakSanitizer fails a test that leaks at exit. Leak reports that
# come from inside third-party libraries are suppressed in tools/lsan.supp, each one explained.
# Usage: tools/sanitize.sh [build folder] [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
if [ $# -gt 0 ]; then shift; fi

sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS=$sanitizers" "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
cmake --build "$build" --parallel

export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure --parallel 2 "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Needs no display. Then builds
# the suite a second time with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and
# runs it again; a sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel 2 "$@"
"$root/tools/sanitize.sh" "$root/build-asan" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Needs no display.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel 2 "$@"

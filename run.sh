#!/usr/bin/env bash
# Installs what is missing, builds a Release build into build/ and starts Quillary.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/setup.sh"
exec "$root/build/Quillary" "$@"

#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for the given number of seconds (default 60) from its seed
# corpus (fuzz/corpus/<target>) and its regression inputs (fuzz/regressions/<target>). Any
# finding (a crash, a sanitizer report, a differential mismatch, a timeout or running out of
# memory) fails the run; the input that caused it is kept under build-fuzz/findings/.
#
# Usage: fuzz/run.sh [seconds] [target...]
# The inputs a run finds go to a scratch folder and are dropped, unless QUILLARY_FUZZ_CORPUS
# names a folder to keep them in (one subfolder per target), which a longer run can resume.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ $# -gt 0 ]; then shift; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fontfile facereaders tagstore settings fontdrop descriptorcache)

packages=(clang libclang-rt-14-dev cmake ninja-build qt6-base-dev libqt6sql6-sqlite libfreetype-dev
          libharfbuzz-dev pkg-config libfontconfig-dev fontconfig libicu-dev)
source "$root/tools/packages.sh"
install_missing "${packages[@]}"

build=$root/build-fuzz
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" --parallel 2

scratch=$(mktemp -d /tmp/quillary-fuzz-run-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
findings=$build/findings
mkdir -p "$findings"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:suppressions=$root/fuzz/asan.supp"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=()
for target in "${targets[@]}"; do
  corpus=${QUILLARY_FUZZ_CORPUS:+$QUILLARY_FUZZ_CORPUS/$target}
  corpus=${corpus:-$scratch/$target}
  mkdir -p "$corpus"
  max_len=8192
  case $target in
    fontfile|facereaders) max_len=262144 ;;
    # The smallest cache the program writes is four 8 KiB pages.
    descriptorcache) max_len=65536 ;;
  esac
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=("-dict=$root/fuzz/$target.dict")
  seeds=("$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && seeds+=("$root/fuzz/regressions/$target")
  log=$scratch/$target.log
  echo "fuzz_$target: ${seconds} s"
  # New inputs go to the first folder only: the seeds in the tree stay as they are.
  if "$build/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "${dict[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^#[0-9]+.*DONE|^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  else
    echo "fuzz_$target: FINDING (inputs under $findings)"
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
echo "No findings."

#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, scripts/tree.sh), runs every fuzz target briefly from its
# seeds (scripts/fuzz.sh, in the same tree) and every test. ctest's summary comes last; the
# command fails when a test or a fuzz target failed (the fuzz failure is reported above the
# tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
source "$root/scripts/tree.sh"
build="$test_tree"
bash "$root/scripts/build.sh" "$build" "${test_tree_options[@]}"

fuzz_status=0
echo "Fuzz targets, from a fixed seed:"
# A fixed seed and a bounded number of runs make this step repeatable: a slower machine only
# stops earlier in the same sequence of inputs, so the test command never fails at random.
QX_FUZZ_FRESH=1 QX_FUZZ_TARGET_ARGS="${QX_FUZZ_TARGET_ARGS:--seed=1 -runs=500}" \
  bash "$root/scripts/fuzz.sh" "${QX_FUZZ_SECONDS:-10}" || fuzz_status=$?

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
test_status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 || test_status=$?
[ "$fuzz_status" -eq 0 ] && [ "$test_status" -eq 0 ]

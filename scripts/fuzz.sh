#!/usr/bin/env bash
# fuzz.sh [seconds-per-target] [target...]: builds the libFuzzer targets of fuzz/ with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer (in the tests' tree build/test, see
# scripts/tree.sh; only what the targets need) and runs each one for the given time (default
# 60 s; all targets unless some are named), several at once. The runs work in build/fuzz.
#
# A target starts from the seeds our own writers make (regenerated each run), the inputs
# kept in fuzz/corpus/<target> (inputs that once failed) and the corpus its earlier runs
# grew in build/fuzz/work/corpus/<target>. With QX_FUZZ_FRESH=1 that grown corpus is left
# out (the test command runs so, from the seeds alone), and the run works in build/fuzz/quick
# instead of build/fuzz/work.
#
# Environment: QX_FUZZ_JOBS targets at once (default: the number of processors),
# QX_FUZZ_TARGET_ARGS more libFuzzer arguments for every target.
# Prints one line per target with executions and coverage (also in <work>/summary.txt) and
# fails when any target found a crash, leak, time-out or broken property; the input is then
# in <work>/artifacts/<target>/ and the log in <work>/logs/<target>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true

bash "$root/scripts/deps.sh"
source "$root/scripts/tree.sh"
tree="$test_tree"
build="$root/build/fuzz"
mkdir -p "$tree" "$build"
{ cmake -S "$root" -B "$tree" -G Ninja "${test_tree_options[@]}" &&
  cmake --build "$tree" --target qx_fuzz_all --parallel "$(nproc)"; } > "$build.build.log" 2>&1 ||
  { cat "$build.build.log"; exit 1; }

declare -A dicts=()
all=()
while read -r name dict; do
  all+=("$name")
  dicts[$name]=$dict
done < "$tree/fuzz_targets.txt"
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all[@]}"); fi
# A run from the seeds alone works in a folder of its own, so that it may run beside a long one.
if [ "${QX_FUZZ_FRESH:-0}" = 1 ]; then work="$build/quick"; else work="$build/work"; fi
rm -rf "$work/seeds" "$work/fresh" "$work/artifacts" "$work/logs" "$work/tmp"
mkdir -p "$work/seeds" "$work/artifacts" "$work/logs" "$work/tmp" "$work/corpus"

export TMPDIR="$work/tmp"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local t=$1 bin="$tree/bin/fuzz_$1" out
  "$bin" -write_seeds="$work/seeds/$t" > "$work/logs/$t.log" 2>&1 || return 1
  if [ "${QX_FUZZ_FRESH:-0}" = 1 ]; then out="$work/fresh/$t"; else out="$work/corpus/$t"; fi
  mkdir -p "$out" "$work/artifacts/$t"
  local dirs=("$out" "$work/seeds/$t")
  [ -d "$root/fuzz/corpus/$t" ] && dirs+=("$root/fuzz/corpus/$t")
  local dict=()
  [ -n "${dicts[$t]:-}" ] && dict=(-dict="${dicts[$t]}")
  # shellcheck disable=SC2086
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t/" "${dict[@]}" ${QX_FUZZ_TARGET_ARGS:-} "${dirs[@]}" \
    >> "$work/logs/$t.log" 2>&1
}

# One line per target: executions, executions per second, edges and features covered,
# corpus size, result.
summarise() {
  local t=$1 status=$2 log="$work/logs/$1.log" runs rate cov ft corp
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  ft=$( (grep -o 'ft: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  corp=$( (grep -o 'corp: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  printf '%-20s %12s %8s %7s %7s %6s  %s\n' "$t" "${runs:--}" "${rate:--}" "${cov:--}" "${ft:--}" \
    "${corp:--}" "$status"
}

jobs=${QX_FUZZ_JOBS:-$(nproc)}
for t in "${targets[@]}"; do
  [ -x "$tree/bin/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 1; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  { run_target "$t" && echo 0 || echo 1; } > "$work/logs/$t.rc" &
done
wait

failed=0
{
  printf '%-20s %12s %8s %7s %7s %6s  %s\n' target executions exec/s cov ft corpus result
  for t in "${targets[@]}"; do
    if [ "$(cat "$work/logs/$t.rc")" = 0 ]; then
      summarise "$t" ok
    else
      summarise "$t" "FAILED (log: ${work#"$root"/}/logs/$t.log)"
    fi
  done
} | tee "$work/summary.txt"
failed=$(grep -c FAILED "$work/summary.txt" || true)
if [ "$failed" -gt 0 ]; then
  for t in "${targets[@]}"; do
    [ "$(cat "$work/logs/$t.rc")" = 0 ] && continue
    echo "---- $t"
    grep -e 'ERROR' -e 'runtime error' -e 'property broken' -e '^  [^ ]' -e '^    #[0-9] ' -e 'SUMMARY' -e 'ALARM' \
      -e 'Test unit written' "$work/logs/$t.log" | head -24 || tail -20 "$work/logs/$t.log"
  done
  echo "fuzz targets failed: $failed (inputs in ${work#"$root"/}/artifacts)" >&2
  exit 1
fi

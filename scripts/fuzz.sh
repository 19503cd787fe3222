#!/usr/bin/env bash
# Runs every fuzz harness for SECONDS (default 60) on its seeds (fuzz/corpus/NAME) with its
# dictionary (fuzz/dict/NAME.dict). Inputs that find new code are kept in build-asan/fuzz-corpus/
# for the next run; a crash, hang or sanitizer report is kept as a file in fuzz/crashes/NAME/ and
# makes the script fail. Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build_dir="${MARLET_ASAN_BUILD_DIR:-$root/build-asan}"

if [ -n "${1:-}" ]; then
  harnesses=("$@")
else
  mapfile -t harnesses < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi

if [ -z "${FUZZ_NO_BUILD:-}" ]; then
  "$root/scripts/install-deps.sh"
  . "$root/scripts/build-env.sh"
  marlet_configure_asan "$build_dir"
  cmake --build "$build_dir" --target "${harnesses[@]}"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"
status=0
printf '%-20s %10s %8s %8s %s\n' harness runs cov ft result
for h in "${harnesses[@]}"; do
  work="$build_dir/fuzz-corpus/$h"
  crashes="$root/fuzz/crashes/$h"
  mkdir -p "$work" "$crashes"
  log="$build_dir/fuzz-corpus/$h.log"
  dict=()
  [ -f "$root/fuzz/dict/$h.dict" ] && dict=(-dict="$root/fuzz/dict/$h.dict")
  result=ok
  # New inputs go to the work folder (the first one named); the seeds stay as they are.
  if ! "$build_dir/fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 "${dict[@]}" -artifact_prefix="$crashes/" \
      "$work" "$root/fuzz/corpus/$h" >"$log" 2>&1; then
    result="FAILED (see $log; input kept in $crashes)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-20s %10s %8s %8s %s\n' "$h" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $status

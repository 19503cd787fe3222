#!/usr/bin/env bash
# Builds the core libraries, the core tests and the fuzz harnesses with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, build folder build-asan/, the shared compiler cache) and runs
# the core tests; any sanitizer report fails the run. With FUZZ_SMOKE_SECONDS > 0 each fuzz harness
# then runs that long on its seeds (scripts/fuzz.sh does the longer runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

build_dir="${MARLET_ASAN_BUILD_DIR:-$root/build-asan}"
. "$root/scripts/build-env.sh"
marlet_configure_asan "$build_dir"
# Configure again so that tests added since the last run are listed below.
cmake -S "$root" -B "$build_dir" >/dev/null

# Only what the core tests need: the core libraries, the command-line program and the tests.
# A test runs a program of its own name, or a script (the translation check) that needs no build.
mapfile -t targets < <(cmake --build "$build_dir" --target help | sed -n 's/^\([^ :]*\): .*/\1/p')
mapfile -t tests < <(cd "$build_dir" && ctest -N -L core | sed -n 's/^ *Test *#[0-9]*: *//p' |
  grep -Fxf <(printf '%s\n' "${targets[@]}"))
mapfile -t fuzzers < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build_dir" --target marlet-cli "${tests[@]}" "${fuzzers[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
(cd "$build_dir" && ctest -L core --output-on-failure)

smoke="${FUZZ_SMOKE_SECONDS:-0}"
if [ "$smoke" -gt 0 ]; then
  MARLET_ASAN_BUILD_DIR="$build_dir" FUZZ_NO_BUILD=1 "$root/scripts/fuzz.sh" "$smoke"
fi

#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Marks every process of this run: check-package.sh, last, finds any left running.
export MARLET_TEST_RUN="test-$$-$(date +%s)"
# The test build treats every compiler warning as an error.
MARLET_WERROR=ON "$root/scripts/build.sh"
"$root/scripts/check-format.sh"
# The editor page script's modules.
(cd "$root/resources/editor" && npx --no-install eslint .)

build_dir="${MARLET_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
cd "$build_dir"
ctest --output-on-failure "$@"
FUZZ_SMOKE_SECONDS="${FUZZ_SMOKE_SECONDS:-10}" "$root/scripts/sanitize.sh"
"$root/scripts/check-package.sh"

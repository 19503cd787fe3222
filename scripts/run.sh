#!/usr/bin/env bash
# Builds Marlet and starts it. Extra arguments are passed on to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"

build_dir="${MARLET_BUILD_DIR:-$root/build}"
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$build_dir/bin/Marlet" "$@"

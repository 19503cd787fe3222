#!/usr/bin/env bash
# Builds Marlet and starts it. Extra arguments are passed on to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"

build_dir="${MARLET_BUILD_DIR:-$root/build}"
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ ! -x "$build_dir/bin/Marlet" ]; then
  echo "The Marlet window program is not part of this build yet; what exists is $build_dir/bin/marlet-cli:"
  exec "$build_dir/bin/marlet-cli" --help
fi
exec "$build_dir/bin/Marlet" "$@"

#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing, configures and builds into build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

build_dir="${MARLET_BUILD_DIR:-$root/build}"
. "$root/scripts/build-env.sh"

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# MARLET_WERROR=ON|OFF in the environment switches warnings-as-errors on an existing build too.
if [ -n "${MARLET_WERROR:-}" ]; then
  cmake -S "$root" -B "$build_dir" -DMARLET_WERROR="$MARLET_WERROR" >/dev/null
fi
cmake --build "$build_dir" "$@"

#!/usr/bin/env bash
# Builds the Debian package of Marlet into build/package/ and prints its path. Works on a fresh
# Debian 12 machine: installs what is missing and reuses the build folder when there is one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${MARLET_BUILD_DIR:-$root/build}"

"$root/scripts/build.sh" --target Marlet MarletDropPad marlet-cli marlet_packaging_files >&2

out="$build_dir/package"
rm -rf "$out"
mkdir -p "$out"
# CPack installs into its own staging folder and computes the library dependencies with
# dpkg-shlibdeps.
(cd "$build_dir" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
deb="$(ls "$out"/*.deb)"
echo "$deb"

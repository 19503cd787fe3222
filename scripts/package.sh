#!/usr/bin/env bash
# Builds the Debian package of Marlet (and its -dbgsym package of debug symbols) into
# build/package/ and prints the package's path. Works on a fresh Debian 12 machine: installs what
# is missing. The package has its own build folder, compiled with the flags dpkg-buildflags gives
# a Debian package build (every hardening feature on), without tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
. "$root/scripts/build-env.sh"
pkg_build="${MARLET_PACKAGE_BUILD_DIR:-$root/build-deb}"
out="${MARLET_BUILD_DIR:-$root/build}/package"

# From the checkout, so that the file-prefix map dpkg-buildflags adds points into it.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# CMake does not read CPPFLAGS: the preprocessor flags (_FORTIFY_SOURCE) go with the compiler's.
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# Given on every configure, so a changed dpkg-buildflags reaches an existing build folder.
cmake -S "$root" -B "$pkg_build" -G Ninja -DCMAKE_BUILD_TYPE=None -DMARLET_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >&2
cmake --build "$pkg_build" --target Marlet MarletDropPad marlet-cli marlet_packaging_files >&2

rm -rf "$out"
mkdir -p "$out"
# CPack installs into its own staging folder, computes the library dependencies with
# dpkg-shlibdeps and moves the debug information into the -dbgsym package.
(cd "$pkg_build" && cpack -G DEB -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
# CPack (3.25) lists the debug files in the -dbgsym package's md5sums by their staging path and
# gives it no documentation folder; remade as dh_strip makes it: md5sums of its own files and
# /usr/share/doc/marlet-dbgsym pointing to the package's own documentation.
for ddeb in "$out"/marlet-dbgsym_*.ddeb; do
  fix="$(mktemp -d)"
  dpkg-deb -R "$ddeb" "$fix/pkg"
  mkdir -p "$fix/pkg/usr/share/doc"
  ln -s marlet "$fix/pkg/usr/share/doc/marlet-dbgsym"
  (cd "$fix/pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -Zxz -b "$fix/pkg" "$ddeb" >&2
  rm -rf "$fix"
done
deb="$(ls "$out"/marlet_*.deb)"
echo "$deb"

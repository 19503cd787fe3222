#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Marlet needs.
# Idempotent: installs nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6svg6
  libsqlite3-dev
  libhunspell-dev hunspell-en-us libmythes-dev mythes-en-us
  libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth python3 openssl
  qtkeychain-qt6-dev libsecret-1-0 dbus-daemon gnome-keyring
  librsvg2-bin desktop-file-utils appstream dpkg-dev file
  # A font for Chinese and Japanese text: the posts of the tests and benches hold some. Without
  # one the engine looks for a fallback font on every line of it, which doubles the layout time.
  fonts-wqy-zenhei
  # Checking the Debian package: its policy checker and hardening-check (in devscripts); the
  # MIME database for the content-package type.
  lintian devscripts shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

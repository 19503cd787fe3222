#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Marlet needs, and the npm
# packages of the editor page script's linter.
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
  # A real blog for the publishing tests, started on 127.0.0.1 by tests/support/marlet_wordpress_peer.py
  # (php-xml: its XML-RPC interface; php-mbstring: its text functions).
  wordpress mariadb-server php-cli php-mysql php-xml php-mbstring
  # WebP reading and writing for pictures prepared for upload
  qt6-image-formats-plugins
  # The picture bench's baseline: convert -resize on the same JPEG
  imagemagick
  # Static sites: Markdown to HTML, and the generators, git and the converter the site tests and
  # benches run against.
  libmd4c-dev libmd4c-html0-dev hugo jekyll git pandoc
  # Browser sign-in of the hosted blog services (OAuth 2.0 flow and loopback reply handler).
  qt6-networkauth-dev
  # The editor page script's linter (ESLint, pinned in resources/editor/package-lock.json).
  nodejs
  # Checking the Debian package: its policy checker and hardening-check (in devscripts); the
  # MIME database for the content-package type.
  lintian devscripts shared-mime-info
  # Showing paste and real browser drags under Xvfb: the clipboard tool and the browser the drag
  # recordings come from (tools/record-drags.sh installs the rest it needs).
  xclip chromium
  # Validating the HTML the editor saves (the editor tests).
  tidy
  # Translations: lupdate and lrelease, Qt's own German messages, and a German locale to try
  # the translated programs under.
  qt6-l10n-tools qt6-translations-l10n locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Some builds of nodejs bring npm along; Debian's is a package of its own.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The linter's packages, again whenever the lockfile changed.
editor_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/editor"
if ! cmp -s "$editor_dir/package-lock.json" "$editor_dir/node_modules/.marlet-lock"; then
  (cd "$editor_dir" && npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.marlet-lock)
fi

# A German locale, so that the translated programs can be started under LANG=de_DE.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

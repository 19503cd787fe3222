#!/usr/bin/env bash
# Checks the Debian package the way a user's machine would see it: builds it (package.sh),
# extracts it into a temporary root, checks its files and metadata, and runs the extracted
# programs with a temporary home: their data must land in that home's XDG folders.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb="${1:-$("$root/scripts/package.sh")}"

work="$(mktemp -d)"
marlet_pid=""
cleanup() {
  if [ -n "$marlet_pid" ]; then kill "$marlet_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

tree="$work/root"
dpkg-deb -x "$deb" "$tree"
echo "check-package: $(basename "$deb")"

# Files.
for f in usr/bin/Marlet usr/bin/MarletDropPad usr/bin/marlet-cli \
    usr/share/applications/org.marlet.Marlet.desktop \
    usr/share/applications/org.marlet.MarletDropPad.desktop \
    usr/share/metainfo/org.marlet.Marlet.metainfo.xml \
    usr/share/man/man1/marlet-cli.1.gz \
    usr/share/icons/hicolor/scalable/apps/org.marlet.Marlet.svg; do
  [ -f "$tree/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$tree/usr/share/icons/hicolor/${size}x${size}/apps/org.marlet.Marlet.png"
  [ -f "$png" ] || fail "missing ${size}x${size} icon"
  [[ "$(file "$png")" == *"PNG image data, $size x $size"* ]] || fail "${size}x${size} icon is not that size"
done
for f in Marlet MarletDropPad marlet-cli; do
  [ -x "$tree/usr/bin/$f" ] || fail "$f is not executable"
done
[ "$(ls "$tree/usr/bin" | wc -l)" -eq 3 ] || fail "unexpected files in usr/bin: $(ls "$tree/usr/bin")"
[ ! -e "$tree/usr/bin/Marlet.portable" ] || fail "the package holds the portable marker"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt6webenginecore6* && "$depends" == *libsqlite3-0* ]] ||
  fail "dependencies not computed: $depends"
[[ "$(zcat "$tree/usr/share/man/man1/marlet-cli.1.gz")" == *".TH MARLET-CLI 1"* ]] || fail "bad manual page"

# Metadata.
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.marlet.Marlet.metainfo.xml"

# The extracted programs, with a home of their own and nothing of this machine's settings.
home="$work/home"
mkdir -p "$home"
run() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    ${QTWEBENGINE_DISABLE_SANDBOX:+QTWEBENGINE_DISABLE_SANDBOX=1} "$@"
}
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

help="$(run "$tree/usr/bin/marlet-cli" --help)" || fail "marlet-cli --help failed"
grep -q "usage: marlet-cli" <<<"$help" || fail "marlet-cli --help printed no usage"

data="$home/.local/share/Marlet"
run "$tree/usr/bin/Marlet" >"$work/marlet.log" 2>&1 &
marlet_pid=$!
for _ in $(seq 1 120); do
  [ -f "$data/Data/MRTDB.sqlite" ] && break
  kill -0 "$marlet_pid" 2>/dev/null || { cat "$work/marlet.log" >&2; fail "Marlet ended"; }
  sleep 0.5
done
[ -f "$data/Data/MRTDB.sqlite" ] || { cat "$work/marlet.log" >&2; fail "no database under $data"; }
[ -d "$data/DropData" ] || fail "no drop folder under $data"
[ -d "$home/.config/Marlet" ] || fail "no settings folder under $home/.config"
for d in "$data" "$data/Data" "$data/DropData" "$home/.config/Marlet"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "$d is not 0700"
done
[ "$(stat -c %a "$data/Data/MRTDB.sqlite")" = 600 ] || fail "database is not 0600"

# A second start hands its address over to the running copy and ends; the tool, started
# without options from the same tree, sees the item in the same database.
run timeout 60 "$tree/usr/bin/Marlet" "https://example.com/handed-over" || fail "second start"
workpad=""
for _ in $(seq 1 60); do
  workpad="$(run "$tree/usr/bin/marlet-cli" workpad list)"
  grep -q "example.com/handed-over" <<<"$workpad" && break
  sleep 0.5
done
grep -q "example.com/handed-over" <<<"$workpad" ||
  fail "the handed-over address is not in the WorkPad: $workpad"
kill "$marlet_pid"
wait "$marlet_pid" 2>/dev/null || true
marlet_pid=""

# Nothing beside the executables.
[ "$(ls "$tree/usr/bin" | wc -l)" -eq 3 ] || fail "files appeared beside the programs: $(ls "$tree/usr/bin")"
echo "check-package: ok"

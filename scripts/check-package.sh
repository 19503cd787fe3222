#!/usr/bin/env bash
# Checks the Debian package the way Debian and a user's machine would see it: builds it
# (package.sh), runs lintian and hardening-check, checks the -dbgsym package, extracts the
# package into a temporary root, checks its files and metadata, and runs the extracted programs
# with a temporary home: their data must land in that home's XDG folders, a second start (also
# from another runtime folder) hands over, and a content package opens as an item.
#
# Whatever it starts runs in a process group of its own and is ended with it, however this
# script ends. Last, it checks that the test run that called it (scripts/test.sh) left no
# process behind.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Marks every process of this run (and of the test run that called it), so that one left
# behind is found even when it left the process group.
export MARLET_TEST_RUN="${MARLET_TEST_RUN:-check-package-$$}"
deb="${1:-$("$root/scripts/package.sh")}"

work="$(mktemp -d)"
groups=() # process groups started here
stop_groups() {
  local pg
  for pg in "${groups[@]}"; do kill -TERM -- "-$pg" 2>/dev/null || true; done
  for _ in $(seq 1 50); do
    local alive=0
    for pg in "${groups[@]}"; do kill -0 -- "-$pg" 2>/dev/null && alive=1; done
    [ "$alive" -eq 0 ] && break
    sleep 0.1
  done
  for pg in "${groups[@]}"; do kill -KILL -- "-$pg" 2>/dev/null || true; done
}
cleanup() {
  stop_groups
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() { echo "check-package: $*" >&2; exit 1; }

tree="$work/root"
dpkg-deb -x "$deb" "$tree"
echo "check-package: $(basename "$deb")"

# Files.
for f in usr/bin/Marlet usr/bin/MarletDropPad usr/bin/marlet-cli \
    usr/share/applications/org.marlet.Marlet.desktop \
    usr/share/applications/org.marlet.MarletDropPad.desktop \
    usr/share/metainfo/org.marlet.Marlet.metainfo.xml \
    usr/share/mime/packages/org.marlet.Marlet.xml \
    usr/share/man/man1/Marlet.1.gz usr/share/man/man1/MarletDropPad.1.gz \
    usr/share/man/man1/marlet-cli.1.gz \
    usr/share/doc/marlet/copyright usr/share/doc/marlet/changelog.gz \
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
for page in Marlet MarletDropPad marlet-cli; do
  man -l "$tree/usr/share/man/man1/$page.1.gz" >/dev/null 2>"$work/man.err" || fail "bad manual page $page"
  [ ! -s "$work/man.err" ] || fail "manual page $page: $(cat "$work/man.err")"
done

# Metadata.
depends="$(dpkg-deb -f "$deb" Depends)"
[[ "$depends" == *libqt6webenginecore6* && "$depends" == *libsqlite3-0* ]] ||
  fail "dependencies not computed: $depends"
maintainer="$(dpkg-deb -f "$deb" Maintainer)"
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[a-z0-9.-]+\.[a-z]+\>$ && "$maintainer" != *localhost* ]] ||
  fail "maintainer address: $maintainer"
[[ "$(dpkg-deb -f "$deb" Homepage)" == https://* ]] || fail "no Homepage"
description="$(dpkg-deb -f "$deb" Description)"
if grep -q '^ *;' <<<"$description"; then fail "description lines begin with ';': $description"; fi
if awk 'length > 80 { found = 1 } END { exit !found }' <<<"$description"; then
  fail "description lines over 80 columns"
fi
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.marlet.Marlet.metainfo.xml"
for entry in org.marlet.Marlet org.marlet.MarletDropPad; do
  grep -q '^MimeType=.*application/x-marlet-content-package;' \
    "$tree/usr/share/applications/$entry.desktop" || fail "$entry does not open content packages"
done
# The type's definition compiles, with its name pattern and its magic.
update-mime-database "$tree/usr/share/mime"
grep -q 'application/x-marlet-content-package:\*\.mcp' "$tree/usr/share/mime/globs2" ||
  fail "no *.mcp pattern in the MIME database"
grep -aq 'MarletContentPackage' "$tree/usr/share/mime/magic" || fail "no magic for content packages"

# Debian's own checks: no lintian error or warning, none overridden.
dbgsym="$(ls "$(dirname "$deb")"/marlet-dbgsym_*deb 2>/dev/null | head -n 1 || true)"
[ -n "$dbgsym" ] || fail "no -dbgsym package beside $deb"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" "$dbgsym" >&2 ||
  fail "lintian found errors or warnings"
# Debian 12's dpkg-buildflags gives no -fcf-protection (stack-clash protection is only "unknown"),
# so it is not asked for. Marlet and MarletDropPad call only memcpy, memmove and memset with sizes the
# compiler cannot know, which _FORTIFY_SOURCE leaves unchecked; hardening-check then finds no
# *_chk function and says "no" (marlet-cli, built with the same flags, imports __fprintf_chk).
for f in Marlet MarletDropPad marlet-cli; do
  skip=(--nocfprotection)
  if [ "$f" != marlet-cli ]; then skip+=(--nofortify); fi
  hardening-check "${skip[@]}" "$tree/usr/bin/$f" >&2 || fail "hardening-check: $f"
done
# The debug symbols of each program sit in the -dbgsym package under the program's build id.
dpkg-deb -x "$dbgsym" "$work/dbgsym"
for f in Marlet MarletDropPad marlet-cli; do
  [[ "$(file -b "$tree/usr/bin/$f")" == *", stripped"* ]] || fail "$f is not stripped"
  id="$(readelf -n "$tree/usr/bin/$f" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')"
  [ -n "$id" ] || fail "$f has no build id"
  [ -f "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
    fail "no debug symbols of $f in $(basename "$dbgsym")"
done

# The extracted programs, with a home of their own and nothing of this machine's settings.
home="$work/home"
mkdir -p "$home" "$work/run" "$work/run2"
chmod 700 "$work/run" "$work/run2"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# The type is known as the installed package makes it known.
run_env=(PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
  XDG_DATA_DIRS="$tree/usr/share:/usr/share" MARLET_TEST_RUN="$MARLET_TEST_RUN"
  ${QTWEBENGINE_DISABLE_SANDBOX:+QTWEBENGINE_DISABLE_SANDBOX=1})
run() { env -i "${run_env[@]}" XDG_RUNTIME_DIR="${runtime:-$work/run}" "$@"; }
# Starts a program in a process group of its own: setsid makes the background child (no group
# leader, so it does not fork) the leader, and execs; its pid is the group's id.
start_group() {
  local log="$1"
  shift
  setsid env -i "${run_env[@]}" XDG_RUNTIME_DIR="$work/run" "$@" >"$log" 2>&1 </dev/null &
  started="$!"
  groups+=("$started")
}

help="$(run "$tree/usr/bin/marlet-cli" --help)" || fail "marlet-cli --help failed"
grep -q "usage: marlet-cli" <<<"$help" || fail "marlet-cli --help printed no usage"

data="$home/.local/share/Marlet"
start_group "$work/marlet.log" "$tree/usr/bin/Marlet"
marlet_pid="$started"
for _ in $(seq 1 120); do
  [ -f "$data/Data/MRTDB.sqlite" ] && break
  kill -0 "$marlet_pid" 2>/dev/null || { cat "$work/marlet.log" >&2; fail "Marlet ended"; }
  sleep 0.5
done
[ -f "$data/Data/MRTDB.sqlite" ] || { cat "$work/marlet.log" >&2; fail "no database under $data"; }
[ "$(ps -o pgid= -p "$marlet_pid" | tr -d ' ')" = "$marlet_pid" ] ||
  fail "Marlet does not lead a process group of its own"
[ -d "$data/DropData" ] || fail "no drop folder under $data"
[ -d "$home/.config/Marlet" ] || fail "no settings folder under $home/.config"
for d in "$data" "$data/Data" "$data/DropData" "$home/.config/Marlet"; do
  [ "$(stat -c %a "$d")" = 700 ] || fail "$d is not 0700"
done
[ "$(stat -c %a "$data/Data/MRTDB.sqlite")" = 600 ] || fail "database is not 0600"

workpad_has() {
  local workpad=""
  for _ in $(seq 1 60); do
    workpad="$(run "$tree/usr/bin/marlet-cli" workpad list)"
    grep -q "$1" <<<"$workpad" && return 0
    sleep 0.5
  done
  fail "$1 is not in the WorkPad: $workpad"
}

# A second start hands its address over to the running copy and ends; the tool, started
# without options from the same tree, sees the item in the same database. So does a start from
# another session (another runtime folder): the data folder is taken.
run timeout 60 "$tree/usr/bin/Marlet" "https://example.com/handed-over" || fail "second start"
workpad_has "example.com/handed-over"
runtime="$work/run2" run timeout 60 "$tree/usr/bin/Marlet" "https://example.com/other-session" ||
  fail "second start from another runtime folder"
workpad_has "example.com/other-session"

# A content package opened with Marlet becomes the item it holds.
run "$tree/usr/bin/marlet-cli" package write --type 1 --title "Packed clip" \
  --item-url "https://example.com/packed" --out "$work/clip.mcp" >/dev/null ||
  fail "marlet-cli package write"
run timeout 60 "$tree/usr/bin/Marlet" "$work/clip.mcp" || fail "Marlet clip.mcp"
workpad_has "example.com/packed"
[ "$(pgrep -c -g "$marlet_pid" -x Marlet)" -eq 1 ] || fail "more than one Marlet runs"

stop_groups
for pg in "${groups[@]}"; do
  if pgrep -g "$pg" >/dev/null; then fail "processes of group $pg outlived it"; fi
done
groups=()

# Nothing beside the executables.
[ "$(ls "$tree/usr/bin" | wc -l)" -eq 3 ] || fail "files appeared beside the programs: $(ls "$tree/usr/bin")"

# Nothing of this test run may outlive it. A process left behind is one that carries this run's
# mark, or one of this process group that lost its parent; this script and its callers (and
# what they run beside it, such as a pipe's other end) are not.
ancestors=" $$ "
pid=$$
while [ "$pid" -gt 1 ]; do
  pid="$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status")"
  ancestors+="$pid "
done
left=()
pgrep -g "$(ps -o pgid= -p $$ | tr -d ' ')" >"$work/group" || true
while read -r p; do
  [[ "$ancestors" == *" $p "* ]] && continue
  parent="$(awk '/^PPid:/ { print $2 }' "/proc/$p/status" 2>/dev/null || echo 0)"
  [[ "$ancestors" == *" $parent "* ]] || left+=("$p")
done <"$work/group"
for environ in /proc/[0-9]*/environ; do
  p="${environ#/proc/}"
  p="${p%/environ}"
  [[ "$ancestors" == *" $p "* ]] && continue
  while IFS= read -r -d '' var; do
    if [ "$var" = "MARLET_TEST_RUN=$MARLET_TEST_RUN" ]; then
      left+=("$p")
      break
    fi
  done 2>/dev/null <"$environ" || true
done
if [ "${#left[@]}" -gt 0 ]; then
  ps -o pid,pgid,sid,etime,args -p "$(IFS=,; echo "${left[*]}")" >&2 || true
  fail "processes of this test run are still running"
fi
echo "check-package: ok"

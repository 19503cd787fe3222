#!/usr/bin/env bash
# Records real drags from Chromium and Firefox into recording folders (index.txt and one .bin file
# per format), the fixtures that the drop tests replay. For maintainers, when the browsers change;
# CI never runs it.
#
#   tools/record-drags.sh [OUT_DIR]        (default: tests/data/drop; BROWSER/CASE inside)
#   RECORD_SET=today tools/record-drags.sh (default OUT_DIR: tests/data/drop/today)
#
# It starts its own X server (Xvfb), a window manager, a web server on 127.0.0.1 for
# tests/data/drop/page (port 8761: the recorded addresses carry it), each browser with a throwaway
# profile, and marlet-droprecorder as the drop target, then drags with xdotool: a paragraph
# selected by a triple click, a wide selection (paragraph to the end of the page), the link and
# the picture. Element places are page coordinates of tests/data/drop/page/index.html; check the
# screenshots it leaves in the work folder when a browser lays the page out differently.
#
# RECORD_SET=today records from tests/data/drop/today/site instead (port 8762), a page built like
# today's sites: a responsive picture (srcset), a <picture> with WebP sources, a lazy picture
# (data-src behind a data: placeholder), a linked picture, an accented file name, inline SVG
# icons, a video frame, mailto:/tel:/bookmark links, a <base href>. Cases: each picture dragged
# by itself, the whole page selected and dragged (article), and the whole page copied to the
# clipboard (clipboard: what a paste would get).
#
# Environment: RECORD_DISPLAY (default :77), FIREFOX_TOOLBAR (height of Firefox's tab and address
# bars in pixels, default 85), RECORD_BROWSERS (default "chromium firefox"), RECORD_SET,
# RECORD_CASES (today set only: the cases to record again, for example "responsive"; default all,
# and the recordings of the other cases are left as they are).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
set_name="${RECORD_SET:-classic}"
if [ "$set_name" = today ]; then
  out="$(realpath -m "${1:-$root/tests/data/drop/today}")"
  site="$root/tests/data/drop/today/site"
  port=8762
  page_path=blog/2024/tarts.html
  title="clip test"
else
  out="$(realpath -m "${1:-$root/tests/data/drop}")"
  site="$root/tests/data/drop/page"
  port=8761
  page_path=index.html
  title="drag test"
fi
display="${RECORD_DISPLAY:-:77}"
firefox_toolbar="${FIREFOX_TOOLBAR:-85}"
browsers="${RECORD_BROWSERS:-chromium firefox}"
cases="${RECORD_CASES:-}"
recorder="$root/build/bin/marlet-droprecorder"

# Debian's own browser builds and X tools.
need=()
for p in chromium firefox-esr xdotool openbox xvfb x11-utils imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
if [ ! -x "$recorder" ]; then
  "$root/scripts/build.sh" --target marlet-droprecorder
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  echo "work folder (logs, screenshots): $work"
}
trap cleanup EXIT

export DISPLAY="$display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
sleep 2
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" \
  >"$work/http.log" 2>&1 &
pids+=($!)
sleep 2

page="http://127.0.0.1:$port/$page_path"
ox=0 # page origin on the screen
oy=0

wait_window() { # NAME-PATTERN -> window id
  local id=""
  for _ in $(seq 1 120); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  echo "no window named $1" >&2
  return 1
}

start_browser() { # chromium|firefox
  case "$1" in
  chromium)
    # --test-type keeps the "unsupported flag" bar (root needs --no-sandbox) from moving the page.
    chromium --no-sandbox --test-type --user-data-dir="$work/chromium-profile" --no-first-run \
      --no-default-browser-check --disable-gpu --disable-features=Translate,TranslateUI \
      --password-store=basic --window-position=0,0 --window-size=940,1000 --app="$page" \
      >"$work/chromium.log" 2>&1 &
    pids+=($!)
    ;;
  firefox)
    mkdir -p "$work/firefox-profile"
    cat >"$work/firefox-profile/user.js" <<'PREFS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.translations.enable", false);
user_pref("browser.sessionstore.resume_from_crash", false);
PREFS
    firefox-esr --no-remote --profile "$work/firefox-profile" --width 940 --height 1000 "$page" \
      >"$work/firefox.log" 2>&1 &
    pids+=($!)
    ;;
  esac
  local id
  id="$(wait_window "$title")"
  xdotool windowactivate --sync "$id" windowmove --sync "$id" 0 0
  sleep 8 # the page settles (fonts, picture)
  eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "ox=" $4} /Absolute upper-left Y/{print "oy=" $4}')"
  [ "$1" = firefox ] && oy=$((oy + firefox_toolbar))
  BROWSER_PID=${pids[-1]}
  BROWSER_WINDOW=$id
}

at() { # page X Y -> move the pointer there
  xdotool mousemove --sync $((ox + $1)) $((oy + $2))
}

# Press at the current place and move in steps onto the recorder, then release.
drag_to_recorder() {
  local tx=1110 ty=710
  xdotool mousedown 1
  sleep 0.4
  eval "$(xdotool getmouselocation --shell)"
  local x=$X y=$Y
  for i in $(seq 1 25); do
    xdotool mousemove $((x + (tx - x) * i / 25)) $((y + (ty - y) * i / 25))
    sleep 0.05
  done
  sleep 0.5
  xdotool mousemove $((tx + 3)) $((ty + 3))
  sleep 0.5
  xdotool mouseup 1
}

record() { # browser case gesture...
  local browser="$1" case="$2"
  shift 2
  local dir="$out/$browser/$case"
  rm -rf "$dir"
  "$recorder" --once --out "$dir" --at 960,560,300,300 >"$work/recorder-$browser-$case.log" 2>&1 &
  local rec=$!
  pids+=($rec)
  wait_window "Drop recorder" >/dev/null
  # The new recorder window takes the focus; a first click would only give it back. A drag that
  # did not start (the browser busy) is tried once more.
  for attempt in 1 2; do
    xdotool windowactivate --sync "$BROWSER_WINDOW"
    sleep 1
    "$@"
    for _ in $(seq 1 30); do
      kill -0 "$rec" 2>/dev/null || break 2
      sleep 0.5
    done
    [ "$attempt" = 1 ] && echo "$browser $case: no drop yet, once more" >&2
  done
  import -window root "$work/$browser-$case.png"
  if kill -0 "$rec" 2>/dev/null; then
    kill "$rec"
    echo "$browser $case: nothing was dropped (see $work/$browser-$case.png)" >&2
    return 1
  fi
  echo "$browser $case: $dir"
}

# The gestures, in page coordinates of index.html.
clear_selection() { # a click on the page's empty part
  at 600 700
  xdotool click 1
  sleep 0.5
}
selection() {
  at 60 132
  xdotool click --repeat 3 --delay 120 1
  sleep 0.5
  at 190 132
  drag_to_recorder
}
selection_wide() {
  at 30 132
  xdotool mousedown 1
  sleep 0.2
  at 120 300
  sleep 0.2
  at 200 532
  sleep 0.2
  xdotool mouseup 1
  sleep 1
  at 190 132
  drag_to_recorder
}
link() {
  at 80 193
  drag_to_recorder
}
picture() {
  at 110 290
  drag_to_recorder
}

# The today set, in page coordinates of today/site/blog/2024/tarts.html.
select_all() {
  at 600 40
  xdotool click 1
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  sleep 0.5
}
article() {
  select_all
  at 140 95
  drag_to_recorder
}
picture_at() { # X Y
  at "$1" "$2"
  drag_to_recorder
}
record_clipboard() { # browser
  local dir="$out/$1/clipboard"
  rm -rf "$dir"
  xdotool windowactivate --sync "$BROWSER_WINDOW"
  sleep 0.5
  select_all
  xdotool key --clearmodifiers ctrl+c
  sleep 1
  "$recorder" --clipboard --out "$dir" >"$work/recorder-$1-clipboard.log" 2>&1 &&
    echo "$1 clipboard: $dir" || echo "$1 clipboard: nothing recorded" >&2
}

wanted() { # CASE -> whether it is recorded this time
  [ -z "$cases" ] || [[ " $cases " == *" $1 "* ]]
}
record_case() { # browser case gesture...
  wanted "$2" || return 0
  record "$@" || true
}

if [ "$set_name" = today ]; then
  for browser in $browsers; do
    start_browser "$browser"
    import -window root "$work/$browser-page.png"
    record_case "$browser" responsive picture_at 140 230
    record_case "$browser" picture picture_at 400 230
    record_case "$browser" lazy picture_at 660 230
    record_case "$browser" linked picture_at 140 440
    record_case "$browser" accented picture_at 400 440
    record_case "$browser" lazy-relative picture_at 660 440
    record_case "$browser" article article
    clear_selection
    wanted clipboard && record_clipboard "$browser"
    kill "$BROWSER_PID" 2>/dev/null || true
    sleep 2
  done
  exit 0
fi

for browser in $browsers; do
  start_browser "$browser"
  record "$browser" selection selection
  clear_selection
  record "$browser" selection-wide selection_wide
  clear_selection
  record "$browser" link link
  record "$browser" picture picture
  kill "$BROWSER_PID" 2>/dev/null || true
  sleep 2
done

#!/usr/bin/env bash
# Runs a test with a Secret Service of its own: a private session bus and an unlocked keyring in
# a temporary home, so the user's keyring is never touched. With "--no-keyring" the test runs
# with no session bus at all (the fallback).
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  shift
  # A test that is not there would leave the keyring daemon behind with nobody to end it.
  [ -x "$1" ] || { echo "run-with-keyring: no program $1" >&2; exit 127; }
  # gnome-keyring creates and unlocks the "login" collection with the password given on stdin.
  printf 'marlet-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
  exec "$@"
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share"
export XDG_CONFIG_HOME="$home/.config" XDG_CURRENT_DESKTOP=GNOME
unset DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- "$0" --inside "$@"

#!/usr/bin/env bash
# The demo's form on a headless Wayland compositor (weston) with Qt's wayland platform: the click shadow of every
# button runs as an overlay inside the form's window and leaves nothing behind (tests/e2e/wayland_click.cpp).
# Exits with 77 (skipped) when weston or Qt's wayland platform is missing or weston cannot start here.
#   wayland_e2e.sh path/to/lustrel_wayland_click
set -uo pipefail

program=${1:?usage: wayland_e2e.sh path/to/lustrel_wayland_click}
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps.sh)"
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=lustrel-e2e QT_QPA_PLATFORM=wayland
# The animations are under test: the desktop this runs on must not turn them off.
export LUSTREL_REDUCED_MOTION=0
unset DISPLAY
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.05
done
[ -S "$runtime/$WAYLAND_DISPLAY" ] || skip "weston did not start: $(tail -5 "$runtime/weston.log")"

"$program" >"$runtime/program.log" 2>&1
rc=$?
if grep -q 'Could not find the Qt platform plugin "wayland"' "$runtime/program.log"; then
    skip "Qt's wayland platform is missing (qt6-wayland)"
fi
cat "$runtime/program.log"
[ "$rc" = 0 ] || fail "exit code $rc"

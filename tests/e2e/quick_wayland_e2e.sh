#!/usr/bin/env bash
# The QML example on a headless Wayland compositor (weston) with Qt's wayland platform: the program shows its
# first frame and ends with 0; then its document, clicked in-process (tests/e2e/quick_wayland_click.cpp), shows
# each click's shadow in the scene rather than in a window of its own, and ends with 0 once the window closes.
# Exits with 77 (skipped) when weston or Qt's wayland platform is missing or weston cannot start here.
#   quick_wayland_e2e.sh path/to/lustrel-quick-example path/to/lustrel_quick_wayland_click
set -uo pipefail

example=${1:?usage: quick_wayland_e2e.sh path/to/lustrel-quick-example path/to/lustrel_quick_wayland_click}
program=${2:?usage: quick_wayland_e2e.sh path/to/lustrel-quick-example path/to/lustrel_quick_wayland_click}
. "$(cd "$(dirname "$0")" && pwd)/westonsession.sh"
weston_start
# The headless compositor has no input devices, and Qt 6.4's Wayland text-input context crashes on a focus change
# without one; the compose context needs none.
export QT_IM_MODULE=compose

timeout 60 "$example" --grab "$runtime/first.png" >"$runtime/example.log" 2>&1
rc=$?
weston_check_platform "$runtime/example.log"
[ "$rc" = 0 ] || fail "the example ended with $rc: $(cat "$runtime/example.log")"
[ -s "$runtime/first.png" ] || fail "the example saved no first frame"

timeout 120 "$program" >"$runtime/program.log" 2>&1
rc=$?
cat "$runtime/program.log"
[ "$rc" = 0 ] || fail "exit code $rc"

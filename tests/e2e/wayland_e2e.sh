#!/usr/bin/env bash
# The demo's form on a headless Wayland compositor (weston) with Qt's wayland platform: the click shadow of every
# button runs as an overlay inside the form's window and leaves nothing behind (tests/e2e/wayland_click.cpp).
# Exits with 77 (skipped) when weston or Qt's wayland platform is missing or weston cannot start here.
#   wayland_e2e.sh path/to/lustrel_wayland_click
set -uo pipefail

program=${1:?usage: wayland_e2e.sh path/to/lustrel_wayland_click}
. "$(cd "$(dirname "$0")" && pwd)/westonsession.sh"
weston_start

"$program" >"$runtime/program.log" 2>&1
rc=$?
weston_check_platform "$runtime/program.log"
cat "$runtime/program.log"
[ "$rc" = 0 ] || fail "exit code $rc"

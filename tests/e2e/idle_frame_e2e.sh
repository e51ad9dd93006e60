#!/usr/bin/env bash
# A helper window's frame reaches the X server while the application is idle (tests/e2e/idle_frame.cpp), on a
# private X server with openbox and no compositor.
#   idle_frame_e2e.sh path/to/lustrel_idle_frame
set -uo pipefail
program=${1:?usage: idle_frame_e2e.sh path/to/lustrel_idle_frame}
. "$(dirname "$0")/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1
timeout 30 "$program" || { echo "FAIL: the idle frame check ended with $?"; exit 1; }
echo "PASS: the frame reached the X server while the application was idle"

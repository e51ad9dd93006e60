#!/usr/bin/env bash
# A helper window's frames of changing shape land where they belong (tests/e2e/frame_layout.cpp), on a private X
# server with openbox and no compositor; XSESSION_XVFB_ARGS can take shared memory away from the server.
#   frame_layout_e2e.sh path/to/lustrel_frame_layout
set -uo pipefail
program=${1:?usage: frame_layout_e2e.sh path/to/lustrel_frame_layout}
. "$(dirname "$0")/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1
timeout 30 "$program" || { echo "FAIL: the frame layout check ended with $?"; exit 1; }
echo "PASS: every frame's pixels showed where they belong"

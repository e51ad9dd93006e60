#!/usr/bin/env bash
# The Qt Quick tests on OpenGL: Mesa on a private X server, the basic render loop, no wait for an idle
# moment before a frame. Each test checks that the window really renders with OpenGL.
#   opengl.sh TEST-PROGRAM INPUT...     runs the program once per Qt Quick Test input (a file or a folder)
set -u
# shellcheck source=../e2e/xsession.sh
. "$(dirname "$0")/../e2e/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic QT_QPA_UPDATE_IDLE_TIME=0 LUSTREL_EXPECT_BACKEND=opengl
unset QT_QUICK_BACKEND
# Under AddressSanitizer these runs leave a few allocations whose stacks end in a library already unloaded at
# exit (the OpenGL driver is loaded and unloaded at run time), which no suppression can name. Leaks are checked by
# the same tests on the software backend (quick, quick.hidpi); here only memory errors are.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
program=$1
shift
status=0
for input in "$@"; do
    "$program" -input "$input" || status=1
done
exit $status

#!/usr/bin/env bash
# An application writes 2 MiB of pixels to an X server that has stopped reading (tests/e2e/display_buffer.cpp):
# the writes must all go into the connection within a few seconds, not wait for the server.
#   display_buffer_e2e.sh path/to/lustrel_display_buffer
set -uo pipefail
program=${1:?usage: display_buffer_e2e.sh path/to/lustrel_display_buffer}
. "$(dirname "$0")/xsession.sh"
xsession_workdir
xvfb=""
# The server runs again before anything else ends, whatever happens.
trap '[ -n "$xvfb" ] && kill -CONT "$xvfb" 2>/dev/null; xsession_stop' EXIT
xsession_start || exit 1
xvfb=${XSESSION_PIDS[0]}

coproc app { timeout 60 "$program"; }
exec {to}>&"${app[1]}" {from}<&"${app[0]}"
read -r -t 20 line <&"$from" || { echo "FAIL: the program did not start"; exit 1; }
if [ "$line" != ready ]; then
    wait "$app_PID" 2>/dev/null
    status=$?
    [ "$status" = 77 ] && { echo "SKIP: $line"; exit 77; }
    echo "FAIL: the program said \"$line\" and ended with $status"
    exit 1
fi
kill -STOP "$xvfb"
echo go >&"$to"
written=0
read -r -t 10 line <&"$from" && [ "$line" = written ] && written=1
kill -CONT "$xvfb"
echo end >&"$to"
wait "$app_PID"
status=$?
[ "$written" = 1 ] || { echo "FAIL: 10 s after the server stopped reading, the pixels were not yet written"; exit 1; }
[ "$status" = 0 ] || { echo "FAIL: the program ended with $status"; exit 1; }
echo "PASS: 2 MiB of pixels went into the connection while the server read nothing"

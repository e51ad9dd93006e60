#!/usr/bin/env bash
# An application draws while its X server has stopped reading (tests/e2e/stalled_server.cpp): twenty large frames
# of a shadow's window must be presented, a large window repaint every 10 ms for a second, and then 1 MiB of pixels
# go out, each within a few seconds, not wait for the server; once it runs again, both windows show their last
# frames.
#   stalled_server_e2e.sh path/to/lustrel_stalled_server
set -uo pipefail
program=${1:?usage: stalled_server_e2e.sh path/to/lustrel_stalled_server}
. "$(dirname "$0")/xsession.sh"
xvfb=""
# The server runs again before anything else ends, whatever happens.
trap '[ -n "$xvfb" ] && kill -CONT "$xvfb" 2>/dev/null; xsession_stop' EXIT
xsession_start || exit 1
xvfb=${XSESSION_PIDS[0]}

coproc app { timeout 60 "$program"; }
exec {to}>&"${app[1]}" {from}<&"${app[0]}"
read -r -t 20 line <&"$from" || line=""
if [ "$line" != ready ]; then
    wait "$app_PID" 2>/dev/null
    echo "FAIL: the program did not get ready (said \"$line\", ended with $?)"
    exit 1
fi
kill -STOP "$xvfb"
echo go >&"$to"
presented="" repainted="" written=""
read -r -t 10 presented <&"$from" && read -r -t 10 written <&"$from" && read -r -t 10 repainted <&"$from"
kill -CONT "$xvfb"
echo end >&"$to"
wait "$app_PID"
status=$?
[ "$presented" = presented ] ||
    { echo "FAIL: 10 s after the server stopped reading, the shadow's frames were not yet presented"; exit 1; }
[ "${written%%:*}" = written ] ||
    { echo "FAIL: 10 s after the server stopped reading, the 1 MiB of pixels was not yet written"; exit 1; }
[ "${repainted%%:*}" = repainted ] ||
    { echo "FAIL: 10 s after the pixels were written, a second of repaints of a large window was not over"; exit 1; }
[ "$status" = 0 ] || { echo "FAIL: the program ended with $status"; exit 1; }
echo "PASS: while the server read nothing, the shadow's frames were presented and a window repainted, the last" \
    "of each shown; $written; $repainted"

#!/usr/bin/env bash
# A plain Qt program, linked to nothing of ours, under `-style lustrel` on a private X server with openbox and
# picom: hovered, its push button fades; clicked, the effect is a window of its own that reaches beyond the
# program's window and takes no input (tests/e2e/style_watch.py). The screenshot taken meanwhile is kept.
#   style_e2e.sh path/to/lustrel-plain-example PLUGIN_DIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
plain=${1:?usage: style_e2e.sh path/to/lustrel-plain-example PLUGIN_DIR}
plugins=${2:?usage: style_e2e.sh path/to/lustrel-plain-example PLUGIN_DIR}
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (scripts/install-deps.sh)"
xsession_begin

env -u QT_STYLE_OVERRIDE -u LUSTREL_THEME XDG_CONFIG_HOME="$work/config" QT_PLUGIN_PATH="$plugins" LUSTREL_TRACE=1 \
    "$plain" -style lustrel --places >"$work/places.txt" 2>"$work/trace.log" &
pid=$!
xsession_track "$pid"
xsession_find_program_window "$pid" || fail "the program's window did not open: $(cat "$work/trace.log")"
xsession_ensure_active "$wid"
for _ in $(seq 100); do [ "$(wc -l <"$work/places.txt")" -ge 4 ] && break; sleep 0.1; done
xsession_start_compositor || fail "no compositor"
shot=${TMPDIR:-/tmp}/lustrel-style-e2e.png
/usr/bin/python3 "$here/style_watch.py" --trace "$work/trace.log" --places "$work/places.txt" --window "$wid" \
    --screenshot "$shot" || fail "the style under picom"
xsession_close_program "$pid" "$work/trace.log" || fail "$close_error"
echo "PASS: a plain program under -style lustrel: the hover fade, and the effect as a click-through window beyond" \
    "the program's window (screenshot: $shot); exit code 0"

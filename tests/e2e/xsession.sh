# A private X server with openbox, for the scripts that run the demo without a display. Sourced, not run:
#   . tests/e2e/xsession.sh
#   xsession_workdir              sets $work, a scratch folder that xsession_stop removes
#   trap xsession_stop EXIT       (or call it from the script's own exit handler)
#   xsession_start || exit 1      exports DISPLAY; the reason for a failure goes to standard error
#                                 (XSESSION_XVFB_ARGS: more options for the X server)
#   "$program" & xsession_track $!
#   xsession_find_window '^Title$' || ...   sets wid
#   xsession_find_program_window $pid || ... sets wid, whatever the window's title
#   xsession_start_compositor || ...        picom, once the program's window is managed
#   xsession_picom_pids                     the picom processes on this display, whoever started them
#   xsession_shoot FILE                     the window $wid's pixels as raw 8-bit RGB
#   xsession_close_program $pid LOG || fail "$close_error"   Alt+F4 as a user would; fails unless it ends with 0
#   fail "why"                              prints it, keeps the last screenshot, exits 1
# Every process handed to xsession_track is ended by xsession_stop, the latest first.
# The scripts that drive the demo start alike:
#   xsession_begin                          sets work, starts the session (ended on exit), the pointer in a corner
#   xsession_demo_prologue "$@"             sets demo ($1), then xsession_begin
#   xsession_launch_demo [VAR=value ...]    the demo traced, its window found: sets demo_pid, wid
#   xsession_read_places                    sets centre[button]="x y" (client coordinates) and rest="x y"
# Python run from here imports $XSESSION_SUPPORT (tests/support/lustrel.py).
# The scripts that use AT-SPI run on a D-Bus session of their own with its own accessibility bus:
#   xsession_a11y_session "$0" "$@"       first thing: runs the script again under dbus-run-session (once)
#   xsession_start_a11y_bus CLIENT        after xsession_start: the bus, once `CLIENT --probe` answers on it
# Both exit with 77 (skipped) when that cannot be done here. $XSESSION_PYTHON runs the clients.

XSESSION_PIDS=()
XSESSION_SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/lustrel.py
XSESSION_DIR=""
XSESSION_WORK=""
# The animations are under test: the desktop this runs on must not turn them off.
export LUSTREL_REDUCED_MOTION=0

# Debian's own python3: another one on PATH may lack the GObject bindings.
XSESSION_PYTHON=/usr/bin/python3
XSESSION_A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher

xsession_skip() {
    echo "SKIP: $*"
    exit 77
}

# Everything runs on a session bus of its own, so no desktop's accessibility bus is touched.
xsession_a11y_session() {
    [ -n "${LUSTREL_A11Y_SESSION:-}" ] && return 0
    command -v dbus-run-session >/dev/null ||
        xsession_skip "dbus-run-session is missing (package dbus, scripts/install-deps.sh)"
    [ -x "$XSESSION_A11Y_LAUNCHER" ] ||
        xsession_skip "$XSESSION_A11Y_LAUNCHER is missing (package at-spi2-core, scripts/install-deps.sh)"
    local out
    out=$("$XSESSION_PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>&1) ||
        xsession_skip "no Atspi client in $XSESSION_PYTHON (python3-gi, gir1.2-atspi-2.0): $out"
    LUSTREL_A11Y_SESSION=1 exec dbus-run-session -- bash "$@"
}

# The accessibility bus: the launcher starts its own bus daemon, where the registry is started on demand.
xsession_start_a11y_bus() {
    "$XSESSION_A11Y_LAUNCHER" --launch-immediately >"$work/launcher.log" 2>&1 &
    xsession_track $!
    local _
    for _ in $(seq 200); do
        "$XSESSION_PYTHON" "$1" --probe >"$work/probe.log" 2>&1 && return 0
        sleep 0.1
    done
    xsession_skip "the AT-SPI bus did not answer within 20 s: $(cat "$work/probe.log" "$work/launcher.log" | tail -5)"
}

xsession_workdir() {
    work=$(mktemp -d)
    XSESSION_WORK=$work
}

xsession_track() {
    XSESSION_PIDS+=("$@")
}

xsession_stop() {
    local i
    for ((i = ${#XSESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${XSESSION_PIDS[i]}" 2>/dev/null && wait "${XSESSION_PIDS[i]}" 2>/dev/null || true
    done
    XSESSION_PIDS=()
    [ -n "$XSESSION_DIR" ] && rm -rf "$XSESSION_DIR"
    [ -n "$XSESSION_WORK" ] && rm -rf "$XSESSION_WORK"
    XSESSION_DIR=""
    XSESSION_WORK=""
    return 0
}

xsession_start() {
    XSESSION_DIR=$(mktemp -d)
    local numfile=$XSESSION_DIR/display
    # Xvfb takes a free display number itself and writes it to descriptor 3. Without -noreset it would start
    # afresh whenever its last client leaves, as the short-lived polling clients do before openbox is up.
    # XSESSION_XVFB_ARGS adds options, such as "-extension MIT-SHM" for a server without shared memory.
    # shellcheck disable=SC2086 # split on purpose
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset ${XSESSION_XVFB_ARGS:-} 3>"$numfile" \
        >"$XSESSION_DIR/xvfb.log" 2>&1 &
    xsession_track $!
    local _
    for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
    if [ ! -s "$numfile" ]; then
        echo "Xvfb did not start: $(cat "$XSESSION_DIR/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -1 "$numfile")"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM

    openbox >"$XSESSION_DIR/openbox.log" 2>&1 &
    xsession_track $!
    local wm=0
    for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep window >/dev/null && { wm=1; break; }
        sleep 0.05
    done
    if [ "$wm" != 1 ]; then
        echo "openbox did not start: $(cat "$XSESSION_DIR/openbox.log")" >&2
        return 1
    fi
    return 0
}

# Openbox can miss a window mapped while it is still starting: the request waits unread until some other event
# reaches it. A property change on the root window is such an event.
xsession_nudge() {
    xprop -root -f _LUSTREL_NUDGE 32c -set _LUSTREL_NUDGE 1 2>/dev/null || true
}

# The first visible window whose name matches the pattern, within 20 s, nudging openbox while waiting.
xsession_find_window() {
    local _
    for _ in $(seq 40); do
        wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$wid" ] && return 0
        xsession_nudge
        sleep 0.5
    done
    return 1
}

# The first visible normal window of process $1, within 20 s, nudging openbox while waiting; sets wid. Fails
# at once when the process has ended or shows a dialog instead (a start-up error's message box).
xsession_find_program_window() {
    local _ window type dialog
    for _ in $(seq 40); do
        dialog=0
        for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
            type=$(xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
            # A dialog lists NORMAL too, after its own type.
            case $type in
            *_NET_WM_WINDOW_TYPE_DIALOG*) dialog=1 ;;
            *_NET_WM_WINDOW_TYPE_NORMAL*) wid=$window; return 0 ;;
            esac
        done
        [ "$dialog" = 1 ] && return 1
        kill -0 "$1" 2>/dev/null || return 1
        xsession_nudge
        sleep 0.5
    done
    return 1
}

# Whether a compositing manager owns the _NET_WM_CM_S<screen> selection (python3-xlib: Debian's own python3).
xsession_compositor_running() {
    /usr/bin/python3 "$XSESSION_SUPPORT" compositor 2>/dev/null
}

# Starts picom and waits until it composites. Started together with a program, the two can race so that the
# program's first mapping is lost: start it once the program's window is managed. An empty configuration keeps
# picom's own defaults (no drop shadows, no fading), whatever configuration the machine has.
xsession_start_compositor() {
    : >"$XSESSION_DIR/picom.conf"
    picom --backend xrender --config "$XSESSION_DIR/picom.conf" >"$XSESSION_DIR/picom.log" 2>&1 &
    xsession_track $!
    local _
    for _ in $(seq 200); do
        xsession_compositor_running && return 0
        sleep 0.05
    done
    echo "picom did not take the compositing selection within 10 s: $(cat "$XSESSION_DIR/picom.log")" >&2
    return 1
}

# The picom on this session's display, whoever started it (one started in a subshell is not a child of this one).
xsession_picom_pids() {
    local pid
    for pid in $(pgrep -x picom); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
    done
    return 0
}

# The pixels of window $wid as raw 8-bit RGB in file $1, row after row.
xsession_shoot() {
    import -window "$wid" -depth 8 "rgb:$1" 2>/dev/null
}

# Closes window $wid through the window manager (Alt+F4) as a user would and waits up to 10 s for process $1 to
# end; fails unless it ended by itself with exit code 0, with the reason in $close_error (and the program's
# output, file $2). Not in a subshell: only this shell can wait for the program.
xsession_close_program() {
    local _ rc=0
    close_error=""
    xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        # What each thread waits in, and where the keys went: a program that never heard of the close waits in
        # its event loop's poll with the window still there.
        local waits
        waits=$(for t in /proc/"$1"/task/*; do printf '%s:%s ' "$(cat "$t/comm")" "$(cat "$t/wchan")"; done 2>/dev/null)
        close_error="still running 10 s after the window was closed; threads waiting in: $waits;"
        close_error+=" active window: $(xdotool getactivewindow getwindowname 2>&1);"
        close_error+=" its window: $(xwininfo -id "$wid" 2>&1 | grep -E 'Map State|error' | tr -s ' ')"
        return 1
    fi
    wait "$1" || rc=$?
    [ "$rc" = 0 ] && return 0
    close_error="exit code $rc; output: $(cat "$2")"
    return 1
}

# The start of a script that drives the demo ($1): a scratch folder, the session, the pointer away from every
# button.
xsession_demo_prologue() {
    demo=${1:?usage: $(basename "$0") path/to/lustrel-demo}
    xsession_begin
}

# The scratch folder, the session ended on exit, the X server started and the pointer in a corner.
xsession_begin() {
    xsession_workdir
    trap xsession_stop EXIT
    xsession_start || fail "no X session"
    xdotool mousemove 0 0
}

# Starts the demo with LUSTREL_TRACE=1 and the VAR=value given (output in $work/demo.log, standard error and the
# trace in $work/trace.log) and waits for its window.
xsession_launch_demo() {
    env LUSTREL_TRACE=1 "$@" "$demo" >"$work/demo.log" 2>"$work/trace.log" &
    demo_pid=$!
    xsession_track "$demo_pid"
    xsession_find_program_window "$demo_pid" ||
        fail "the demo's window did not open within 20 s; the program: $(cat "$work/demo.log"; grep -v ' hover \| shadow ' "$work/trace.log")"
    xsession_ensure_active "$wid"
}

# Openbox activates a new window itself, but on a loaded machine it may not get to it; the tests need the window
# that opened to be the active one, so it is activated here when that has not happened within 2 s.
xsession_ensure_active() {
    local _
    for _ in $(seq 20); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        xsession_nudge
        sleep 0.1
    done
    xdotool windowactivate --sync "$1" 2>/dev/null || true
}

# The demo's buttons as its form reader places them: centre[name]="x y" in client coordinates, and rest="x y",
# the point of the form farthest from every button.
xsession_read_places() {
    declare -gA centre=()
    local name left top width height _ places
    places=$(/usr/bin/python3 "$XSESSION_SUPPORT" places) || fail "cannot describe the demo's form"
    while read -r name left top width height _; do
        if [ "$name" = rest ]; then rest="$left $top"; else centre[$name]="$((left + width / 2)) $((top + height / 2))"; fi
    done <<<"$places"
}

# Prints the reason and ends the script with 1, keeping the last screenshot of the window for a post-mortem:
# $work/shot.png, or else $work/shot.rgb when $xsession_shot_size (WxH) says how to read it, goes to
# ${TMPDIR:-/tmp}/lustrel-<script>-failure.png.
fail() {
    echo "FAIL: $*"
    local kept="${TMPDIR:-/tmp}/lustrel-$(basename "$0" .sh)-failure.png"
    if [ -f "${work:-}/shot.png" ]; then
        cp "$work/shot.png" "$kept" && echo "screenshot: $kept"
    elif [ -f "${work:-}/shot.rgb" ] && [ -n "${xsession_shot_size:-}" ]; then
        convert -size "$xsession_shot_size" -depth 8 "rgb:$work/shot.rgb" "$kept" 2>/dev/null && echo "screenshot: $kept"
    fi
    exit 1
}

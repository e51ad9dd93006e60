# Sourced by the end-to-end tests on Wayland: a headless weston of their own, with skip and fail.
#   weston_start    starts it (or skips with 77 where it cannot run) and points Qt's wayland platform at it;
#                   $runtime is a private folder removed at exit, with weston's log in it
#   skip / fail     end the test with 77 or 1

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

weston_pid=""
weston_stop() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}

weston_start() {
    command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps.sh)"
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    trap weston_stop EXIT
    export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=lustrel-e2e QT_QPA_PLATFORM=wayland
    # The animations are under test: the desktop this runs on must not turn them off.
    export LUSTREL_REDUCED_MOTION=0
    unset DISPLAY
    weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$runtime/weston.log" 2>&1 &
    weston_pid=$!
    local _
    for _ in $(seq 200); do
        [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -S "$runtime/$WAYLAND_DISPLAY" ] || skip "weston did not start: $(tail -5 "$runtime/weston.log")"
}

# Skips when a program's log says Qt has no wayland platform.
weston_check_platform() { # log
    if grep -q 'Could not find the Qt platform plugin "wayland"' "$1"; then
        skip "Qt's wayland platform is missing (qt6-wayland)"
    fi
}

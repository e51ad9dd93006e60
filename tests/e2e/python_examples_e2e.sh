#!/usr/bin/env bash
# The Python examples on a private X server with openbox and picom, with real input: in each, a click on the
# first button casts its shadow in a click-through window of its own; each window is kept as a picture in
# OUT_DIR; Alt+F4 ends each program with 0.
#   python_examples_e2e.sh PYTHONPATH_DIR OUT_DIR
set -uo pipefail

module_dir=${1:?usage: python_examples_e2e.sh PYTHONPATH_DIR OUT_DIR}
out=${2:?usage: python_examples_e2e.sh PYTHONPATH_DIR OUT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
examples=$(cd "$here/../../examples/python" && pwd)
. "$here/xsession.sh"
xsession_workdir
trap xsession_stop EXIT
mkdir -p "$out"

/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (scripts/install-deps.sh)"
xsession_start || fail "no X session"
xdotool mousemove 0 0
export PYTHONPATH=$module_dir
compositor=0

# example title x y: runs the example, clicks at (x, y) of its window, waits for the shadow's window.
run_example() {
    local example=$1 title=$2 x=$3 y=$4 catcher _
    LUSTREL_TRACE=1 /usr/bin/python3 "$examples/$example" >"$work/$example.out" 2>"$work/$example.trace" &
    pid=$!
    xsession_track "$pid"
    xsession_find_window "^$title\$" || fail "$example: no window titled '$title': $(cat "$work/$example.out")"
    if [ $compositor -eq 0 ]; then
        xsession_start_compositor || fail "no compositor"
        compositor=1
    fi
    sleep 1
    # Two moves, as a hand makes them: the first enters the window, the second the button.
    xdotool mousemove --window "$wid" "$((x - 2))" "$((y - 2))"
    sleep 0.1
    xdotool mousemove --window "$wid" "$x" "$y"
    for _ in $(seq 100); do grep -qE "hover .*end" "$work/$example.trace" && break; sleep 0.05; done
    rm -f "$work/watching"
    /usr/bin/python3 "$here/shadow_catch.py" "$work/watching" >"$work/catch.out" 2>&1 &
    catcher=$!
    for _ in $(seq 200); do [ -e "$work/watching" ] && break; sleep 0.05; done
    xdotool click 1
    wait "$catcher" ||
        fail "$example: $(cat "$work/catch.out"); the trace: $(grep -E 'shadow' "$work/$example.trace" | head -3)"
    sleep 1
    xdotool mousemove 0 0
    sleep 0.5
    import -window "$wid" "png:$out/${example%.py}.png" 2>/dev/null || fail "$example: no screenshot"
    [ "$(convert "$out/${example%.py}.png" -format '%k' info:)" -gt 16 ] || fail "$example: a blank window"
    xsession_close_program "$pid" "$work/$example.out" || fail "$example: $close_error"
}

run_example button_example.py "Button example" 100 18
run_example quick_example.py LustrelButton 150 22
echo "PASS: both Python examples cast the click's shadow in a click-through window and ended with 0;" \
    "pictures in $out"

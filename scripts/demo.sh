#!/usr/bin/env bash
# Builds the demonstration application in build/ and opens its window.
# With a display ($DISPLAY set) the program runs there until you close it. Without one, it runs on a private
# X server with openbox (and picom), a screenshot of the window is saved to out/demo.png, and the window is
# then closed as a user would close it; the script fails unless the program ends by itself with exit code 0.
# Arguments go to the program (`scripts/demo.sh --form FILE` opens that form description).
# LUSTREL_DEMO=PROGRAM runs that program instead of building one; LUSTREL_DEMO_SCREENSHOT=FILE puts the
# screenshot there instead of out/demo.png.
set -euo pipefail
# Paths given relative to where the script was started from stay so once it has moved to the checkout.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
arguments=()
while [ $# -gt 0 ]; do
    arguments+=("$1")
    if [ "$1" = --form ] && [ $# -gt 1 ]; then
        arguments+=("$(absolute "$2")")
        shift
    fi
    shift
done
set -- ${arguments[@]+"${arguments[@]}"}
[ -n "${LUSTREL_DEMO:-}" ] && LUSTREL_DEMO=$(absolute "$LUSTREL_DEMO")
[ -n "${LUSTREL_DEMO_SCREENSHOT:-}" ] && LUSTREL_DEMO_SCREENSHOT=$(absolute "$LUSTREL_DEMO_SCREENSHOT")
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo

if [ -n "${LUSTREL_DEMO:-}" ]; then
    demo=$LUSTREL_DEMO
else
    scripts/build-programs.sh lustrel-demo
    demo=$PWD/build/demo/lustrel-demo
fi
shot=${LUSTREL_DEMO_SCREENSHOT:-$PWD/out/demo.png}

if [ -n "${DISPLAY:-}" ]; then
    exec "$demo" "$@"
fi

. tests/e2e/xsession.sh
xsession_workdir
trap xsession_stop EXIT
xsession_start || exit 1
echo "== no display: private X server on $DISPLAY with openbox and picom"
xdotool mousemove 0 0

errors=$work/errors
"$demo" "$@" 2> >(tee "$errors" >&2) &
demo_pid=$!
xsession_track "$demo_pid"
# The program's own window, whatever the form's caption: a start-up error shows a message box instead.
if ! xsession_find_program_window "$demo_pid"; then
    sleep 0.2 # what the program wrote last may still be on its way through tee
    echo "the window did not open; the program said:" >&2
    grep -v '^QStandardPaths:' "$errors" >&2 || true
    exit 1
fi
# The compositor comes once the window is managed: started together, the two can race so that the window's
# first mapping is lost.
picom --backend xrender >/dev/null 2>&1 &
xsession_track $!
sleep 1 # the first paint, the focus and the compositor's first frame

# The window with its frame, cut from the screen.
info=$(xwininfo -id "$wid")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
w=$(awk '/^  Width:/ {print $2}' <<<"$info")
h=$(awk '/^  Height:/ {print $2}' <<<"$info")
extents=""
for _ in $(seq 100); do
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | grep -o '[0-9].*' || true)
    [ -n "$extents" ] && break
    sleep 0.05
done
read -r left right top bottom _ <<<"${extents//,/} 0 0 0 0" # missing extents count as 0
mkdir -p "$(dirname "$shot")"
import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage "$shot"
echo "== screenshot: $shot"

xdotool windowactivate --sync "$wid" key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo_pid" 2>/dev/null; then
    echo "the program did not end after its window was closed" >&2
    exit 1
fi
rc=0
wait "$demo_pid" || rc=$?
echo "== window closed; the program ended with exit code $rc"
exit "$rc"

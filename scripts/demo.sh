#!/usr/bin/env bash
# Builds the demonstration application in build/ and opens its window.
# With a display ($DISPLAY set) the program runs there until you close it. Without one, it runs on a private
# X server with openbox (and picom), a screenshot of the window is saved to out/demo.png, and the window is
# then closed as a user would close it; the script fails unless the program ends by itself with exit code 0.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUSTREL_BUILD_DEMO=ON "${launcher[@]}" >/dev/null
cmake --build build --target lustrel-demo -j "$(nproc)"
demo=$PWD/build/demo/lustrel-demo

if [ -n "${DISPLAY:-}" ]; then
    exec "$demo"
fi

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

# Xvfb takes a free display number itself and writes it to descriptor 3. Without -noreset it would start
# afresh whenever its last client leaves, as the short-lived polling clients do before openbox is up.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
[ -s "$numfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$numfile")"
rm -f "$numfile"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
echo "== no display: private X server on $DISPLAY with openbox and picom"
openbox >/dev/null 2>&1 &
pids+=($!)
wm=0
for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep window >/dev/null && { wm=1; break; }; sleep 0.05; done
[ "$wm" = 1 ] || { echo "openbox did not start" >&2; exit 1; }
xdotool mousemove 0 0

# Openbox can miss a window mapped while it is still starting: the request waits unread until some other event
# reaches it. A property change on the root window is such an event, so the wait nudges it now and then.
find_window() {
    for _ in $(seq 40); do
        wid=$(xdotool search --onlyvisible --name '^TLustrel Example$' 2>/dev/null | head -1)
        [ -n "$wid" ] && return 0
        xprop -root -f _LUSTREL_NUDGE 32c -set _LUSTREL_NUDGE 1 2>/dev/null
        sleep 0.5
    done
    return 1
}

"$demo" &
demo_pid=$!
pids+=("$demo_pid")
find_window || { echo "the window did not open" >&2; exit 1; }
# The compositor comes once the window is managed: started together, the two can race so that the window's
# first mapping is lost.
picom --backend xrender >/dev/null 2>&1 &
pids+=($!)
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
read -r left right top bottom <<<"${extents//,/} 0 0 0 0"
mkdir -p out
import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage out/demo.png
echo "== screenshot: $PWD/out/demo.png"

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

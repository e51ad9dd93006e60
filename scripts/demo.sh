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
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
    return 0
}
trap cleanup EXIT

for n in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || { echo "no free display number" >&2; exit 1; }
export DISPLAY=$display
echo "== no display: private X server on $DISPLAY with openbox and picom"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
picom --backend xrender >/dev/null 2>&1 &
pids+=($!)
xdotool mousemove 0 0

"$demo" &
demo_pid=$!
pids+=("$demo_pid")
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^TLustrel Example$' | head -1)
[ -n "$wid" ] || { echo "the window did not open" >&2; exit 1; }
sleep 1 # the first paint and the focus

# The window with its frame, cut from the screen.
info=$(xwininfo -id "$wid")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
w=$(awk '/^  Width:/ {print $2}' <<<"$info")
h=$(awk '/^  Height:/ {print $2}' <<<"$info")
read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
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

#!/usr/bin/env bash
# Cadence and cost of the demo's two animations on a private X server with openbox and picom. The demo runs
# with LUSTREL_TRACE=1; real pointer input (xdotool) hovers and clicks every enabled button, round after round,
# and the trace's time stamps give each hover fade's and click shadow's duration and the longest pause between
# two of its ticks. The CPU time of the demo and of picom is read over each shadow and over an idle stretch as
# long, which is subtracted. Prints each figure beside its target; exits with 1 when one is missed.
#   tools/measure_animations.sh build-dir [rounds]
set -euo pipefail
build=${1:?usage: measure_animations.sh build-dir [rounds]}
rounds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target lustrel-demo >/dev/null
demo=$(cd "$build" && pwd)/demo/lustrel-demo
form=$root/demo/Unit1.form
trace_file=$(cd "$build" && pwd)/animations.trace # kept for a closer look
rm -f "$trace_file"

. "$root/tests/e2e/xsession.sh"
xsession_workdir
trap xsession_stop EXIT
trap 'exit 1' INT TERM # through the exit handler
fail() {
    echo "measure_animations: $*" >&2
    if [ -s "$trace_file" ]; then
        echo "last trace lines:" >&2
        tail -5 "$trace_file" >&2
    fi
    exit 1
}

# Name, left, top, width, height and 1 when enabled, of each button in the form description; then the client size.
buttons=$(awk '
    /^  object [A-Za-z0-9_]+: TLustrel$/ { name = $2; sub(":", "", name); enabled = 1; next }
    name != "" && /^    (Left|Top|Width|Height) = / { r[$1] = $3 }
    name != "" && /^    Enabled = False$/ { enabled = 0 }
    name != "" && /^  end$/ { print name, r["Left"], r["Top"], r["Width"], r["Height"], enabled; name = "" }
' "$form")
client_w=$(awk '/^  ClientWidth = / { print $3 }' "$form")
client_h=$(awk '/^  ClientHeight = / { print $3 }' "$form")
[ -n "$buttons" ] && [ -n "$client_w" ] && [ -n "$client_h" ] || fail "cannot read the buttons from $form"
# The point of the client area farthest from every button: where the pointer rests between buttons.
read -r rest_x rest_y < <(awk -v W="$client_w" -v H="$client_h" '
    { l[NR] = $2; t[NR] = $3; r[NR] = $2 + $4; b[NR] = $3 + $5 }
    END {
        best = -1
        for (x = 4; x < W - 4; x += 2) for (y = 4; y < H - 4; y += 2) {
            d = 1e9
            for (i = 1; i <= NR; i++) {
                dx = x < l[i] ? l[i] - x : (x >= r[i] ? x - r[i] + 1 : 0)
                dy = y < t[i] ? t[i] - y : (y >= b[i] ? y - b[i] + 1 : 0)
                e = dx > dy ? dx : dy
                if (e < d) d = e
            }
            if (d > best) { best = d; bx = x; by = y }
        }
        print bx, by
    }' <<<"$buttons")

xsession_start || exit 1
xdotool mousemove 0 0
sleep 1 # openbox finishes starting; a window mapped before then can go unnoticed

LUSTREL_TRACE=1 "$demo" >/dev/null 2>"$trace_file" &
app=$!
xsession_track "$app"
xsession_find_window '^TLustrel Example$' || fail "the window did not open"
# The compositor comes once the window is managed (see xsession_start_compositor), and is waited for.
xsession_start_compositor || fail "no compositor"
compositor=${XSESSION_PIDS[-1]}
sleep 1 # the compositor's first frames and the window's focus settle before anything is measured

info=$(xwininfo -id "$wid")
origin_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
origin_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")

# Waiting and sleeping without starting a process: a read with a timeout on a pipe nobody writes to.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause() { read -r -t "$1" -u "$never" _ || true; }

# The trace is followed through one descriptor; a line still being written is kept until its end arrives.
exec {trace}<"$trace_file"
partial=""
# Reads the trace until each of the given lines ("hover Lustrel1 end", ...) has appeared, or fails after 10 s.
await() {
    local -A pending=()
    local want line
    for want in "$@"; do pending[$want]=1; done
    local deadline=$((${EPOCHREALTIME/./} + 10000000))
    while ((${#pending[@]})); do
        while IFS= read -r -u "$trace" line; do
            line=$partial$line
            partial=""
            unset "pending[${line#* }]"
        done
        partial+=$line
        ((${#pending[@]})) || break
        ((${EPOCHREALTIME/./} < deadline)) || fail "timed out waiting for: ${!pending[*]}"
        pause 0.005
    done
}

# CPU time of a process in nanoseconds, all threads: the scheduler's run time, fine-grained where
# /proc/PID/stat's utime+stime count whole clock ticks. REPLY_TICKS carries utime+stime as a cross-check.
cpu() {
    local f run sum=0 stat
    for f in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$f" 2>/dev/null && sum=$((sum + run))
    done
    REPLY=$sum
    read -r stat <"/proc/$1/stat"
    stat=${stat##*) }
    read -r -a stat <<<"$stat"
    REPLY_TICKS=$((stat[11] + stat[12]))
}
kill -0 "$compositor" 2>/dev/null || fail "picom ended: $(cat "$XSESSION_DIR/picom.log")"

# One line per shadow: button, phase µs, app ns, picom ns, idle µs, app idle ns, picom idle ns, app ticks over
# the shadow and over the idle stretch, picom the same; then the fade before it: phase µs, app ns, picom ns.
costs=$work/costs
: >"$costs"
for round in $(seq "$rounds"); do
    while read -r name left top width height enabled; do
        [ "$enabled" = 1 ] || continue
        x=$((origin_x + left + width / 2))
        y=$((origin_y + top + height / 2))
        fade_start=${EPOCHREALTIME/./}
        cpu "$app"; h0=$REPLY
        cpu "$compositor"; g0=$REPLY
        xdotool mousemove "$x" "$y"
        await "hover $name end"
        pause 0.05
        cpu "$app"; h1=$REPLY
        cpu "$compositor"; g1=$REPLY
        fade=$((${EPOCHREALTIME/./} - fade_start))

        # The click lands where the pointer already is, so the fade it starts (the release shows the hover look)
        # is the only one under way: a pointer that came in with the click would start one more and cut it off.
        start=${EPOCHREALTIME/./}
        cpu "$app"; a0=$REPLY; at0=$REPLY_TICKS
        cpu "$compositor"; p0=$REPLY; pt0=$REPLY_TICKS
        xdotool click 1
        await "shadow $name end" "hover $name end"
        pause 0.05 # the compositor's frame after the shadow window has gone
        cpu "$app"; a1=$REPLY; at1=$REPLY_TICKS
        cpu "$compositor"; p1=$REPLY; pt1=$REPLY_TICKS
        phase=$((${EPOCHREALTIME/./} - start))

        # The same stretch with nothing happening: the baseline both processes cost anyway.
        idle_start=${EPOCHREALTIME/./}
        cpu "$app"; b0=$REPLY; bt0=$REPLY_TICKS
        cpu "$compositor"; q0=$REPLY; qt0=$REPLY_TICKS
        pause "$(printf '%d.%06d' $((phase / 1000000)) $((phase % 1000000)))"
        cpu "$app"; b1=$REPLY; bt1=$REPLY_TICKS
        cpu "$compositor"; q1=$REPLY; qt1=$REPLY_TICKS
        idle=$((${EPOCHREALTIME/./} - idle_start))
        echo "$name $phase $((a1 - a0)) $((p1 - p0)) $idle $((b1 - b0)) $((q1 - q0))" \
            "$((at1 - at0)) $((bt1 - bt0)) $((pt1 - pt0)) $((qt1 - qt0))" \
            "$fade $((h1 - h0)) $((g1 - g0))" >>"$costs"

        xdotool mousemove "$((origin_x + rest_x))" "$((origin_y + rest_y))"
        pause 0.1 # the button has shown its normal look again
    done <<<"$buttons"
    echo "round $round of $rounds done" >&2
done
kill -0 "$app" 2>/dev/null || fail "the demo ended during the measurement"
load=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$trace_file" "$costs" "$(getconf CLK_TCK)" "$load" "$(awk '$6 == 1 { print $1 }' <<<"$buttons")" <<'EOF'
import statistics, sys

trace_path, costs_path, clk_tck, load, order = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5].split()
FADE, FADE_TOL, SHADOW, SHADOW_TOL, GAP, CPU_APP, CPU_PICOM = 190.0, 10.0, 200.0, 15.0, 15.0, 15.0, 15.0

# Each animation of a button is the run of its lines from "start" to "end"; a start before the end cuts it off.
runs = {"hover": {}, "shadow": {}}
open_runs, aborted, first_hover = {}, 0, None
for raw in open(trace_path, encoding="utf-8", errors="replace"):
    parts = raw.split()
    if len(parts) != 4 or parts[1] not in runs:
        continue
    t, kind, name, what = float(parts[0]), parts[1], parts[2], parts[3]
    key = (kind, name)
    if what == "start":
        aborted += key in open_runs
        open_runs[key] = [t]
        if kind == "hover" and first_hover is None:
            first_hover = (name, open_runs[key])
        continue
    if key not in open_runs:
        continue
    open_runs[key].append(t)
    if what == "end":
        runs[kind].setdefault(name, []).append(open_runs.pop(key))

expected_lines = {"hover": 20, "shadow": 21}
def figures(times):
    return times[-1] - times[0], max(b - a for a, b in zip(times, times[1:]))

def verdict(ok):
    return "met" if ok else "MISSED"

missed = []
def judge(label, ok):
    if not ok:
        missed.append(label)
    return verdict(ok)

def duration_cell(label, durations, nominal, tolerance):
    if not durations:
        return f"{'-':>6} {'-':>6} {'':6}"
    worst = max(durations, key=lambda d: abs(d - nominal))
    ok = all(abs(d - nominal) <= tolerance for d in durations)
    return f"{statistics.median(durations):6.1f} {worst:6.1f} {judge(label, ok):6}"

def gap_cell(label, gaps):
    if not gaps:
        return f"{'-':>5} {'':6}"
    return f"{max(gaps):5.1f} {judge(label, max(gaps) <= GAP):6}"

# Costs: shadow minus the idle stretch scaled to the shadow's length, in ms.
costs = {}
for line in open(costs_path):
    f = line.split()
    name, phase, app, picom, idle, app_idle, picom_idle = f[0], *map(int, f[1:7])
    app_ticks, app_idle_ticks, picom_ticks, picom_idle_ticks = map(int, f[7:11])
    fade, fade_app, fade_picom = map(int, f[11:14])
    scale = phase / idle if idle else 1.0
    fade_scale = fade / idle if idle else 1.0
    costs.setdefault(name, []).append((
        (app - app_idle * scale) / 1e6, (picom - picom_idle * scale) / 1e6,
        (app_ticks - app_idle_ticks * scale) * 1000 / clk_tck, (picom_ticks - picom_idle_ticks * scale) * 1000 / clk_tck,
        (fade_app - app_idle * fade_scale) / 1e6, (fade_picom - picom_idle * fade_scale) / 1e6))

def cpu_cells(label, rows):
    if not rows:
        return f"{'-':>5} {'':6} {'-':>5} {'':6}"
    app = statistics.median(r[0] for r in rows)
    picom = statistics.median(r[1] for r in rows)
    return (f"{app:5.1f} {judge(label + ' app CPU', app <= CPU_APP):6} "
            f"{picom:5.1f} {judge(label + ' picom CPU', picom <= CPU_PICOM):6}")

first = first_hover[1] if first_hover and len(first_hover[1]) == expected_lines["hover"] else None
def fades_of(name):
    return [r for r in runs["hover"].get(name, []) if r is not first]

print(f"targets: fade {FADE:.0f} ms ± {FADE_TOL:.0f}, shadow {SHADOW:.0f} ms ± {SHADOW_TOL:.0f}, no pause between "
      f"two lines of one animation over {GAP:.0f} ms, CPU per shadow (median) at most {CPU_APP:.0f} ms in the demo "
      f"and {CPU_PICOM:.0f} ms in picom")
print("fade and shadow: median and worst duration in ms, then the longest pause; CPU: ms per shadow, idle subtracted")
print(f"{'':9} {'fades':>5} {'fade':>6} {'worst':>6} {'':6} {'pause':>5} {'':6} | {'shadows':>7} {'shadow':>6} "
      f"{'worst':>6} {'':6} {'pause':>5} {'':6} | {'demo':>5} {'':6} {'picom':>5}")
all_fades, all_shadows, all_costs = [], [], []
for name in order:
    fades, shadows, rows = fades_of(name), runs["shadow"].get(name, []), costs.get(name, [])
    all_fades += fades
    all_shadows += shadows
    all_costs += rows
    fd = [figures(r) for r in fades]
    sd = [figures(r) for r in shadows]
    print(f"{name:9} {len(fd):5} {duration_cell(name + ' fade', [d for d, _ in fd], FADE, FADE_TOL)} "
          f"{gap_cell(name + ' fade pause', [g for _, g in fd])} | {len(sd):7} "
          f"{duration_cell(name + ' shadow', [d for d, _ in sd], SHADOW, SHADOW_TOL)} "
          f"{gap_cell(name + ' shadow pause', [g for _, g in sd])} | {cpu_cells(name, rows)}")
fd = [figures(r) for r in all_fades]
sd = [figures(r) for r in all_shadows]
print(f"{'overall':9} {len(fd):5} {duration_cell('fade', [d for d, _ in fd], FADE, FADE_TOL)} "
      f"{gap_cell('fade pause', [g for _, g in fd])} | {len(sd):7} "
      f"{duration_cell('shadow', [d for d, _ in sd], SHADOW, SHADOW_TOL)} "
      f"{gap_cell('shadow pause', [g for _, g in sd])} | {cpu_cells('overall', all_costs)}")
if first:
    d, g = figures(first)
    gaps = [b - a for a, b in zip(first, first[1:])]
    print(f"first hover after start ({first_hover[0]}): {d:.1f} ms "
          f"{judge('first fade', abs(d - FADE) <= FADE_TOL)}, longest pause {g:.1f} ms {judge('first fade pause', g <= GAP)}"
          f" (pauses: {' '.join(f'{p:.1f}' for p in gaps)})")
else:
    missed.append("first fade")
    print("first hover after start: not found whole in the trace MISSED")
if all_costs:
    ticks_app = statistics.fmean(r[2] for r in all_costs)
    ticks_picom = statistics.fmean(r[3] for r in all_costs)
    print(f"cross-check from utime+stime ({1000 // clk_tck} ms ticks), mean per shadow: demo {ticks_app:.1f} ms, "
          f"picom {ticks_picom:.1f} ms")
    # A click's release shows the hover look, so a fade runs inside every shadow: its own cost, for comparison.
    print(f"CPU per fade on entering (no target; a fade also runs inside each shadow), median: "
          f"demo {statistics.median(r[4] for r in all_costs):.1f} ms, picom {statistics.median(r[5] for r in all_costs):.1f} ms")
# Where in an animation the long pauses fall: after which line ("start", "5", ...) they come.
for kind, labels in (("hover", ["start"] + [str(s) for s in range(5, 95, 5)]),
                     ("shadow", ["start"] + [str(s) for s in range(95, 0, -5)])):
    late = {}
    for v in runs[kind].values():
        for r in v:
            if len(r) == len(labels) + 1:
                for label, a, b in zip(labels, r, r[1:]):
                    if b - a > GAP:
                        late[label] = late.get(label, 0) + 1
    if late:
        print(f"{kind} pauses over {GAP:.0f} ms, by the line they follow: "
              + ", ".join(f"{label} {n}x" for label, n in late.items()))
counts = {k: sum(len(v) for v in runs[k].values()) for k in runs}
short = sum(len(r) != expected_lines[k] for k in runs for v in runs[k].values() for r in v)
print(f"{counts['hover']} fades and {counts['shadow']} shadows whole in the trace; {aborted} cut off; "
      f"{short} with a line count other than expected; load average at the end: {load}")
if aborted or short:
    missed.append("animation runs")
print("all targets met" if not missed else "MISSED: " + ", ".join(missed))
print(f"trace: {trace_path}")
sys.exit(1 if missed else 0)
EOF

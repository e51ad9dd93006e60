#!/usr/bin/env bash
# The studio end to end, on a private X server and a private D-Bus session with its own accessibility bus: it
# opens a copy of the demo's form on Lustrel3; a client (tests/e2e/studio_client.py) finds the hover gradient's
# stop bar and preview over AT-SPI, drags the last stop with xdotool, sees the preview's pixels change, undoes
# and redoes with the keys, saves with Ctrl+S, and lustrel-render of the saved form paints what the preview
# showed. Then by keys alone: the stop table's look chosen, Tab into the table and out, a hover stop's colour
# typed and saved (the title marks the edit until then), Ctrl+Q asked about and Escape keeping the work, a
# nonsense colour refused in place, and Ctrl+Z from a field back to the original, saved as the original bytes (cmp). Then the copy goes bad on disk: an edit and Ctrl+S show the reader's message naming the line, and the
# file keeps its bytes; started on the bad form, the studio names the line and exits. Exits with 77 (skipped)
# when the accessibility bus cannot start here.
#   studio_e2e.sh path/to/lustrel-studio path/to/lustrel-render
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_a11y_session "$0" "$@"

studio=${1:?usage: studio_e2e.sh path/to/lustrel-studio path/to/lustrel-render}
render=${2:?usage: studio_e2e.sh path/to/lustrel-studio path/to/lustrel-render}
client=$here/studio_client.py
xsession_begin
xsession_start_a11y_bus "$here/accessibility_client.py"

# Never the repository's form: a copy in a folder of its own, which holds nothing else.
original=$here/../../demo/Unit1.form
mkdir "$work/forms"
form=$work/forms/Unit1.form
cp "$original" "$form"

# Without a screen reader running, Qt exposes its tree only when told to.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$studio" "$form" --button Lustrel3 >"$work/studio.log" 2>&1 &
pid=$!
xsession_track "$pid"
xsession_find_program_window "$pid" || fail "the studio's window did not open within 20 s: $(cat "$work/studio.log")"
xsession_ensure_active "$wid"

"$XSESSION_PYTHON" "$client" edit "$pid" "$form" "$original" "$render" ||
    fail "see above; the studio's output: $(tail -5 "$work/studio.log")"
"$XSESSION_PYTHON" "$client" keyboard "$pid" "$form" "$original" ||
    fail "see above; the studio's output: $(tail -5 "$work/studio.log")"
cmp "$form" "$original" || fail "undone back to the original and saved, the form differs from the original"

# The copy goes bad on disk while the studio holds it: a colour of the wrong kind in another button.
line=$(grep -n '^    NormalRect = 7585144$' "$form" | cut -d: -f1)
[ -n "$line" ] || fail "the demo's form has no green frame to spoil"
sed -i "${line}s/7585144/'red'/" "$form"
"$XSESSION_PYTHON" "$client" refused "$pid" "$form" "$line" ||
    fail "see above; the studio's output: $(tail -5 "$work/studio.log")"
kill "$pid" 2>/dev/null

# Started on the bad form: the reader's message and exit code 2, no window, the file as it was.
cp "$form" "$work/bad.form"
timeout 20 "$studio" "$form" --button Lustrel3 >"$work/bad.log" 2>&1
rc=$?
[ "$rc" = 2 ] || fail "the studio on a bad form exited with $rc: $(cat "$work/bad.log")"
grep -qF "Lustrel5.NormalRect, line $line" "$work/bad.log" || fail "no message naming the line: $(cat "$work/bad.log")"
cmp -s "$form" "$work/bad.form" || fail "the bad form was changed"
[ "$(ls "$work/forms")" = Unit1.form ] || fail "files left beside the form: $(ls "$work/forms")"
echo "PASS: a stop of Lustrel3's hover gradient dragged changes its preview, undo and redo bring each picture" \
    "back, the save changes only that gradient and lustrel-render paints it as the preview did; a form gone bad" \
    "is named by its line and left as it was"

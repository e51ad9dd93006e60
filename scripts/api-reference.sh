#!/usr/bin/env bash
# Builds the API reference into OUTDIR (default build/api): OUTDIR/html/index.html and OUTDIR/lustrel.qch, the
# Qt Help file for Qt Creator. Fails on any Doxygen warning (an undocumented public or protected member first of
# all), on a member of the QML item that its page leaves out, and when the help file is missing or not one.
#   scripts/api-reference.sh [OUTDIR]
# Needs doxygen and Qt's qhelpgenerator (scripts/install-deps.sh test installs both); QHELPGENERATOR=PROGRAM
# names another help generator.
set -euo pipefail
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
out=$(absolute "${1:-build/api}")
cd "$(dirname "$0")/.."
source_dir=$PWD

command -v doxygen >/dev/null || { echo "api-reference: doxygen is not installed" >&2; exit 2; }
generator=${QHELPGENERATOR:-}
if [ -z "$generator" ]; then
    libexec=$(qtpaths6 --query QT_HOST_LIBEXECS 2>/dev/null || true)
    for candidate in "$libexec/qhelpgenerator" /usr/lib/qt6/libexec/qhelpgenerator; do
        [ -x "$candidate" ] && { generator=$candidate; break; }
    done
fi
[ -n "$generator" ] && [ -x "$generator" ] || { echo "api-reference: Qt's qhelpgenerator was not found" >&2; exit 2; }

# The QML type's page against what QML sees of the item: Doxygen cannot tell what it leaves out. Its faults fail
# the run after Doxygen's, so that one run shows both.
qml_status=0
python3 docs/api/qml_coverage.py quick/QuickButton.h docs/api/LustrelButton.dox || qml_status=$?

version=$(sed -n 's/^project(Lustrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "api-reference: no version in CMakeLists.txt" >&2; exit 2; }

mkdir -p "$out"
rm -rf "$out/html" "$out/lustrel.qch"
# Without a runtime directory the help generator warns about it, and every line on stderr fails the run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# Doxygen's warnings and the help generator's errors go to stderr, its progress to stdout.
log=$out/doxygen-warnings.log
status=0
LUSTREL_SOURCE_DIR=$source_dir LUSTREL_API_OUT=$out LUSTREL_VERSION=$version LUSTREL_QHELPGENERATOR=$generator \
    doxygen docs/api/Doxyfile >"$out/doxygen.log" 2>"$log" || status=$?
warnings=$(grep -c . "$log" || true)
if [ "$status" -ne 0 ] || [ "$warnings" -ne 0 ]; then
    cat "$log" >&2
    echo "api-reference: doxygen exited with $status and wrote $warnings lines of warnings and errors ($log)" >&2
    exit 1
fi
[ "$qml_status" -eq 0 ] || { echo "api-reference: the QML type's page misses members of the item" >&2; exit 1; }

qch=$out/lustrel.qch
[ -f "$out/html/index.html" ] || { echo "api-reference: no $out/html/index.html" >&2; exit 1; }
[ -s "$qch" ] || { echo "api-reference: qhelpgenerator made no $qch" >&2; exit 1; }
# A help file is an SQLite database; its first 16 bytes say so.
[ "$(head -c 15 "$qch")" = "SQLite format 3" ] || { echo "api-reference: $qch is not an SQLite database" >&2; exit 1; }
echo "api-reference: Lustrel $version, no warnings: $out/html/index.html, $qch ($(stat -c %s "$qch") bytes)"

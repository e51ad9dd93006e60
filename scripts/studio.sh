#!/usr/bin/env bash
# Builds lustrel-studio in build/ and opens it: scripts/studio.sh [FORM [--button NAME]].
# With a display ($DISPLAY set) it runs there until you close it. Without one it runs the way scripts/demo.sh
# runs the demo: on a private X server with openbox and picom, a screenshot of its window goes to out/studio.png
# (LUSTREL_STUDIO_SCREENSHOT=FILE puts it elsewhere), and the window is then closed as a user would close it.
set -euo pipefail
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
arguments=()
while [ $# -gt 0 ]; do
    case $1 in
    --button) arguments+=("$1" "${2:-}"); shift $(($# > 1 ? 2 : 1)) ;;
    -*) arguments+=("$1"); shift ;;
    *) arguments+=("$(absolute "$1")"); shift ;;
    esac
done
shot=$(absolute "${LUSTREL_STUDIO_SCREENSHOT:-out/studio.png}")
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
scripts/build-programs.sh lustrel-studio
LUSTREL_DEMO=$PWD/build/studio/lustrel-studio LUSTREL_DEMO_SCREENSHOT=$shot \
    exec scripts/demo.sh ${arguments[@]+"${arguments[@]}"}

#!/usr/bin/env bash
# Runs an end-to-end program on a private X server with openbox and no compositor; XSESSION_XVFB_ARGS can take an
# extension away from the server. The program's exit code decides, and it says on standard error what failed.
#   x_program_e2e.sh path/to/program "what a pass shows"
set -uo pipefail
program=${1:?usage: x_program_e2e.sh path/to/program "what a pass shows"}
shows=${2:?usage: x_program_e2e.sh path/to/program "what a pass shows"}
. "$(dirname "$0")/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1
timeout 30 "$program" || { status=$?; echo "FAIL: ${program##*/} ended with $status"; exit 1; }
echo "PASS: $shows"

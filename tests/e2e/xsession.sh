# A private X server with openbox, for the scripts that run the demo without a display. Sourced, not run:
#   . tests/e2e/xsession.sh
#   xsession_workdir              sets $work, a scratch folder that xsession_stop removes
#   trap xsession_stop EXIT       (or call it from the script's own exit handler)
#   xsession_start || exit 1      exports DISPLAY; the reason for a failure goes to standard error
#                                 (XSESSION_XVFB_ARGS: more options for the X server)
#   "$program" & xsession_track $!
#   xsession_find_window '^Title$' || ...   sets wid
#   xsession_find_program_window $pid || ... sets wid, whatever the window's title
#   xsession_start_compositor || ...        picom, once the program's window is managed
#   xsession_shoot FILE                     the window $wid's pixels as raw 8-bit RGB
#   xsession_close_program $pid LOG || fail "$close_error"   Alt+F4 as a user would; fails unless it ends with 0
#   fail "why"                              prints it, keeps the last screenshot, exits 1
#   skip "why"                              prints it, exits 77 (skipped)
# Every process handed to xsession_track is ended by xsession_stop, the latest first.
# The scripts that drive the demo start alike:
#   xsession_demo_prologue "$@"             sets demo ($1), work and the session; the pointer away from the buttons
#   xsession_launch_demo [VAR=value ...]    the demo traced, its window found: sets demo_pid, wid
#   xsession_read_places                    sets centre[button]="x y" (client coordinates) and rest="x y"
# Python run from here imports $XSESSION_SUPPORT (tests/support/lustrel.py).
# The scripts that use AT-SPI run on a D-Bus session of their own with its own accessibility bus:
#   xsession_a11y_session "$0" "$@"       first thing: runs the script again under dbus-run-session (once)
#   xsession_start_a11y_bus CLIENT        after xsession_start: the bus, once `CLIENT --probe` answers on it
# Both exit with 77 (skipped) when that cannot be done here. $XSESSION_PYTHON runs the clients.

XSESSION_PIDS=()
XSESSION_SUPPORT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/lustrel.py
XSESSION_DIR=""
XSESSION_WORK=""
# The animations are under test: the desktop this runs on must not turn them off.
export LUSTREL_REDUCED_MOTION=0

# Debian's own python3: another one on PATH may lack the GObject bindings.
XSESSION_PYTHON=/usr/bin/python3
XSESSION_A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher

xsession_
# shellcheck shell=bash
# Sourced. A private X display for one run: Xvfb picks a free display number itself, and only
# clients that hold this run's cookie may connect to it.
#   start_private_display   starts Xvfb; exports DISPLAY and XAUTHORITY
#   start_window_manager    gives the display title bars, moving and closing as on a desktop
#   stop_private_display    stops both and removes the cookie; harmless to call at any time
#   begin_run               a scratch folder ($work) and traps that end the run's children
#                           (each added to pids as it starts), the display and the folder
# Call stop_private_display from an EXIT trap set before starting (begin_run sets one): each
# process is added to PRIVATE_DISPLAY_PIDS as soon as it is started, so a signal at any moment
# leaves nothing behind.

PRIVATE_DISPLAY_PIDS=()
PRIVATE_DISPLAY_DIR=

start_private_display() {
    PRIVATE_DISPLAY_DIR=$(mktemp -d) # mode 700: the cookie is for this user alone
    local auth=$PRIVATE_DISPLAY_DIR/Xauthority log=$PRIVATE_DISPLAY_DIR/xvfb.log
    local name cookie pid number=
    name=$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # xauth's numeric form: family, address, display number, protocol name and cookie, each as
    # a length and hex bytes. The server chooses its number only later, so the entry is a
    # wildcard (family ffff, no address, no number), as display managers write it.
    (umask 077 && : >"$auth" &&
        echo "ffff 0000  0000  0012 $name 0010 $cookie" | xauth -q -f "$auth" nmerge -) || return 1

    # -noreset: no reset, with the cookie file read again, each time the last client leaves.
    Xvfb -displayfd 3 -auth "$auth" -nolisten tcp -noreset -screen 0 1024x768x24 \
        3>"$PRIVATE_DISPLAY_DIR/display" >"$log" 2>&1 &
    pid=$!
    PRIVATE_DISPLAY_PIDS+=("$pid")

    # Xvfb writes the number once it accepts connections.
    for _ in $(seq 200); do
        read -r number <"$PRIVATE_DISPLAY_DIR/display" && break # a whole line, never half a number
        number=
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$number" ]; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    export DISPLAY=:$number XAUTHORITY=$auth
}

start_window_manager() {
    openbox --sm-disable >"$PRIVATE_DISPLAY_DIR/wm.log" 2>&1 &
    local pid=$!
    PRIVATE_DISPLAY_PIDS+=("$pid")
    # Once the manager owns the screen, it frames each window from its first appearance.
    for _ in $(seq 200); do
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "The window manager did not start:" >&2
    cat "$PRIVATE_DISPLAY_DIR/wm.log" >&2
    return 1
}

stop_private_display() {
    local pid
    for pid in "${PRIVATE_DISPLAY_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PRIVATE_DISPLAY_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    PRIVATE_DISPLAY_PIDS=()
    [ -z "$PRIVATE_DISPLAY_DIR" ] || rm -rf "$PRIVATE_DISPLAY_DIR"
    PRIVATE_DISPLAY_DIR=
}

end_run() {
    trap - EXIT INT TERM
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    stop_private_display
    [ -z "$work" ] || rm -rf "$work"
}

begin_run() {
    work=
    pids=()
    trap end_run EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    work=$(mktemp -d)
}

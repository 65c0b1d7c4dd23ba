# Sourced: start_private_display starts Xvfb on a display number nobody uses, waits until it
# answers and exports DISPLAY. The caller stops it: kill "$XVFB_PID".

start_private_display() {
    local n display=
    for n in $(seq 50 199); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "No free X display number." >&2; return 1; }
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=$display
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null
    echo "Xvfb did not start on $display." >&2
    return 1
}

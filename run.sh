#!/usr/bin/env bash
# Installs what is missing, builds and opens the window.
# With no display (a server, a container), the window opens on a private virtual display that
# a VNC viewer on this machine, or through an ssh tunnel, can reach.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/packages.sh
source scripts/xdisplay.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake --preset default >/dev/null
cmake --build --preset default
program=build/default/resistor-code

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

ensure_packages xvfb x11vnc x11-utils
work=$(mktemp -d)
pids=()
stop() {
    trap - EXIT INT TERM
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

start_private_display
pids+=("$XVFB_PID")

"$program" &
program_pid=$!
pids+=("$program_pid")

# A password for this run only; x11vnc deletes the file once it has read it.
password=$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')  # VNC reads eight characters
(umask 077 && printf '%s\n' "$password" >"$work/password")
x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -quiet \
    -passwdfile "rm:$work/password" >"$work/vnc.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT=' "$work/vnc.log" && break; sleep 0.1; done
port=$(sed -n 's/^PORT=//p' "$work/vnc.log")
[ -n "$port" ] || { echo "x11vnc did not start:" >&2; cat "$work/vnc.log" >&2; exit 1; }

cat <<MSG

There is no display here, so the window runs on a private virtual display ($DISPLAY).
Connect a VNC viewer on this machine to 127.0.0.1:$port, password $password. From another
machine, tunnel the port over ssh first (ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname)),
then point the viewer at localhost:$port. Closing the window or pressing Ctrl+C stops it all.
MSG
wait "$program_pid" || true

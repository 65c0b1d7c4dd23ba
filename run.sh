#!/usr/bin/env bash
# Installs what is missing, builds and opens the window: on this session's display when it
# answers, otherwise on a private virtual display that a VNC viewer on this machine, or through
# an ssh tunnel, can reach.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
source scripts/packages.sh
source scripts/xdisplay.sh
source scripts/xwindows.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
cmake --preset default >/dev/null
cmake --build --preset default
program=build/default/resistor-code

# A DISPLAY left behind by a session that has ended names no server, and Qt aborts on it.
if [ -n "${DISPLAY:-}" ]; then
    ensure_packages x11-utils
    timeout 5 xdpyinfo >/dev/null 2>&1 && exec "$program"
    echo "The display $DISPLAY does not answer." >&2
fi
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    socket=$WAYLAND_DISPLAY
    [ "${socket:0:1}" = / ] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
    [ -S "$socket" ] && QT_QPA_PLATFORM=wayland exec "$program"
    echo "The Wayland display $WAYLAND_DISPLAY does not exist." >&2
fi

ensure_packages "${PRIVATE_DISPLAY_PACKAGES[@]}"
begin_run

start_private_display
start_window_manager
unset WAYLAND_DISPLAY
QT_QPA_PLATFORM=xcb "$program" &
pids+=($!)
program_pid=$!
# The address is worth giving once there is a window to see.
window_titled resistor-code '?*' >/dev/null || { echo "The window did not open." >&2; exit 1; }

# A password for this run only. VNC reads eight characters: any printable one but the space,
# which the message below could not show.
draw_password() {
    local drawn=
    while [ ${#drawn} -lt 8 ]; do drawn+=$(head -c 64 /dev/urandom | LC_ALL=C tr -dc '!-~'); done
    printf '%s' "${drawn:0:8}"
}
password=$(draw_password)
# x11vnc reads a line starting with # as a comment, and one like __SKIP__ as a directive.
while [[ $password == '#'* || $password == __*__ ]]; do password=$(draw_password); done
(umask 077 && printf '%s\n' "$password" >"$work/password")
# x11vnc deletes the password file once it has read it.
x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -autoport 5900 -forever -shared \
    -quiet -passwdfile "rm:$work/password" >"$work/vnc.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT=' "$work/vnc.log" && break; sleep 0.1; done
port=$(sed -n 's/^PORT=//p' "$work/vnc.log")
[ -n "$port" ] || { echo "x11vnc did not start:" >&2; cat "$work/vnc.log" >&2; exit 1; }

cat <<MSG

The window runs on a private virtual display ($DISPLAY) that only this run can use.
Connect a VNC viewer on this machine to 127.0.0.1:$port, password $password
From another machine, tunnel the port over ssh first
(ssh -L $port:127.0.0.1:$port $(id -un)@$(hostname)), then point the viewer at localhost:$port.
Closing the window (the × in its title bar) or pressing Ctrl+C here stops it all.
MSG
wait "$program_pid"

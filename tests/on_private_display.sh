#!/usr/bin/env bash
# Runs a command on a private X display of its own, which ends with it.
#   on_private_display.sh COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xdisplay.sh"
trap stop_private_display EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_private_display || { echo "no virtual display" >&2; exit 1; }
"$@"

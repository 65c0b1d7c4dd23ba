# shellcheck shell=bash
# Sourced. A program's windows on an X display: found by their caption, as a person finds them,
# and measured. Captions are read from _NET_WM_NAME, in UTF-8, which xdotool's name search
# does not read.
#   window_caption ID                    prints the window's caption; fails if it has none
#   window_titled CLASS PATTERN [LIMIT]  prints the id of a shown window of the class (a regular
#                                        expression, as xdotool takes it) whose caption matches
#                                        PATTERN, a bash pattern (quote the parts that are
#                                        literal), once there is one; fails after LIMIT seconds,
#                                        60 unless given
#   window_geometry ID                   prints "WIDTH HEIGHT LEFT TOP": the window's size and
#                                        its place on the screen
#   window_size ID                       prints WIDTHxHEIGHT
#   window_viewable ID                   succeeds while the window shows

window_caption() {
    local shown
    shown=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null) || return 1
    [[ $shown == '_NET_WM_NAME(UTF8_STRING) = "'*'"' ]] || return 1
    shown=${shown#'_NET_WM_NAME(UTF8_STRING) = "'}
    printf '%s\n' "${shown%'"'}"
}

window_titled() {
    local class=$1 pattern=$2 deadline=$((SECONDS + ${3:-60})) id caption
    while [ "$SECONDS" -lt "$deadline" ]; do
        # The program's other windows, tooltips among them, share its class.
        for id in $(xdotool search --onlyvisible --class "$class" 2>/dev/null); do
            caption=$(window_caption "$id") || continue # gone meanwhile, or not named yet
            # shellcheck disable=SC2053 # a pattern
            [[ $caption == $pattern ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

window_geometry() {
    xwininfo -id "$1" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2}
        /Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        END {if (w == "") exit 1; print w, h, x, y}'
}

window_size() {
    local width height
    read -r width height _ < <(window_geometry "$1") || return 1
    echo "${width}x$height"
}

window_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

#!/usr/bin/env bash
# The real program on a virtual X display: its window maps with the caption and size it was
# designed with, shows the start-up bands, and answers the keyboard.
#   e2e_x11.sh PROGRAM CLIPBOARD_OWNER PHOTO
set -euo pipefail
program=$1 owner=$2 photo=$3
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xdisplay.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xwindows.sh"
begin_run

fail() { echo "FAIL: $*" >&2; exit 1; }

# No window manager: the X window is the client area, so its size is the designed one.
start_private_display || fail "no virtual display"

LANG=ru_RU.UTF-8 LC_ALL= LC_NUMERIC= QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
pids+=($!)

caption="Определение сопротивления резистора по цветовой маркировке"
window=$(window_titled resistor-code "$caption") \
    || fail "no window captioned \"$caption\" appeared: $(cat "$work/program.log")"

read -r width height left top < <(window_geometry "$window") || fail "the window went away"
[ "$width x $height" = "683 x 231" ] || fail "client area is $width x $height"
icons=$(xprop -id "$window" _NET_WM_ICON)
grep -q 'Icon (32 x 32)' <<<"$icons" || fail "no 32 x 32 window icon"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 683 by 231' <<<"$hints" && grep -q 'maximum size: 683 by 231' <<<"$hints" \
    || fail "the window can be resized: $hints"
echo "window $window: ${width}x$height at $left,$top"

# The hints bind window managers only: another X client may resize the window anyway, larger
# or smaller. It goes back to its size.
for size in "900 400" "300 100"; do
    xdotool windowsize "$window" $size
    for _ in $(seq 40); do
        [ "$(window_size "$window")" = 683x231 ] && break
        sleep 0.1
    done
    [ "$(window_size "$window")" = 683x231 ] \
        || fail "resized to ${size/ /x} by another client, the window stays $(window_size "$window")"
done

# The colour of one pixel of the screen, as rrggbb.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr A-F a-f; }

# The picture sits at 376,8 in the window; slot n's middle column is 90 + 20 (n - 1). Waits
# until the screen shows the slots' colours, or fails saying which differs.
expect_slots() {
    local shot=$work/$1.png; shift
    local slot want got
    for _ in $(seq 100); do
        import -window "$window" "$shot"
        slot=1
        for want in "$@"; do
            got=$(pixel "$shot" $((376 + 90 + 20 * (slot - 1))) $((8 + 100)))
            [ "$got" = "$want" ] || break
            slot=$((slot + 1))
        done
        [ "$slot" -gt $# ] && return 0
        sleep 0.1
    done
    fail "$shot: slot $slot is $got, expected ${!slot}"
}

expect_slots start 000000 000000 000000 c0c0c0 c0c0c0

# The first list has the focus: Down picks brown as the first digit.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" Down
expect_slots after 763400 000000 000000 c0c0c0 c0c0c0

# Ctrl+V while the clipboard's owner hangs, dies mid-way or holds 50 MB: the window answers the
# next key at once (Qt's own clipboard would hold it 5 s and more), and takes no more memory
# than a few kilobytes of text need.
# The first band's colour on the screen.
first_slot() {
    import -window "$window" -crop 1x1+466+108 -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' \
        | tr -d '#' | tr A-F a-f
}
for case in "hang ff0000" "die ff6400" "big 50 ffff00"; do
    colour=${case##* }
    mode=${case% *}
    coproc OWNER { exec "$owner" $mode; }
    owner_pid=$OWNER_PID # bash forgets it once the owner has ended
    pids+=("$owner_pid")
    read -r -t 10 -u "${OWNER[0]}" ready || fail "the clipboard owner ($mode) did not start"
    started=$(date +%s%N)
    xdotool key --window "$window" ctrl+v Down
    for _ in $(seq 100); do
        [ "$(first_slot)" = "$colour" ] && break
        sleep 0.1
    done
    answered=$((($(date +%s%N) - started) / 1000000))
    [ "$(first_slot)" = "$colour" ] || fail "owner $mode: the key after Ctrl+V was not answered"
    # A margin for a loaded machine: Qt's own clipboard would hold the window 5 s and more.
    [ "$answered" -lt 3000 ] || fail "owner $mode: the key after Ctrl+V was answered after $answered ms"
    echo "clipboard owner $mode: the next key answered within $answered ms"
    # The next Ctrl+V gives up this read, if still under way, for one of its own.
    kill "$owner_pid" 2>/dev/null || true
    wait "$owner_pid" 2>/dev/null || true
done
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/${pids[0]}/status")
[ "$peak" -lt 200000 ] || fail "the window's memory peaked at $peak kB"
echo "memory peak after a 50 MB clipboard: $peak kB"

# Ctrl+V with a photo on the clipboard, held as an image viewer holds one (a PNG and no text):
# the photo window opens beside the main one, with a line proposed along the resistor. A line
# dragged along it, lead to lead, replaces that one, then Enter ("Применить") sets the bands;
# Escape closes the window.
convert "$photo" "$work/photo.png"
coproc OWNER { exec "$owner" image "$work/photo.png"; }
owner_pid=$OWNER_PID
pids+=("$owner_pid")
read -r -t 10 -u "${OWNER[0]}" ready || fail "the clipboard owner (image) did not start"
xdotool key --window "$window" ctrl+v
photo_window=$(window_titled resistor-code 'Распознавание по фото'*) \
    || fail "Ctrl+V with an image on the clipboard opened no photo window"
read -r _ _ pleft ptop < <(window_geometry "$photo_window")

# The view's dark grey shows above and below the photo, which fills its width. The first run
# of that grey along a line of the screen, as its first and last pixel:
grey_run() { # WIDTHxHEIGHT+X+Y (one line) x|y
    convert "$work/photo-window.png" -crop "$1" +repage txt:- | awk -F'[,: ]+' -v axis="$2" '
        /#303030/ { at = axis == "x" ? $1 : $2
                    if (start == "") start = at; else if (at != last + 1) exit
                    last = at }
        END { print start, last }'
}
# Once the photo is drawn, the grey shows above it, and ends where it begins.
view_top= grey_end=
for _ in $(seq 100); do
    import -window root "$work/photo-window.png"
    read -r view_top grey_end < <(grey_run "1x400+$((pleft + 100))+$ptop" y)
    [ -n "$view_top" ] && [ "$grey_end" -lt 399 ] && break
    sleep 0.1
done
[ -n "$view_top" ] || fail "no photo view in the photo window"
read -r view_left view_right < <(grey_run "1000x1+0+$((ptop + view_top + 2))" x)
[ -n "$view_left" ] || fail "no photo view in the photo window"
# The proposed line is drawn in yellow over the photo.
yellow=$(convert "$work/photo-window.png" \
    -crop "$((view_right - view_left + 1))x$((grey_end - view_top + 400))+$view_left+$((ptop + view_top))" \
    +repage -fill black +opaque '#ffe600' -fill white -opaque '#ffe600' \
    -format '%[fx:int(mean * w * h + 0.5)]' info:)
[ "$yellow" -gt 100 ] || fail "the photo opened with no line proposed along the resistor"
echo "photo opened with a line proposed: $yellow yellow pixels"
# Where a point of the 480 x 320 photo is on the screen.
on_screen() {
    awk -v x="$1" -v y="$2" -v left="$view_left" -v right="$view_right" \
        -v top=$((ptop + view_top)) -v grey=$((grey_end - view_top + 1)) '
        BEGIN { s = (right - left + 1) / 480; printf "%d %d\n", left + x * s + 0.5, top + grey + y * s + 0.5 }'
}
read -r x1 y1 < <(on_screen 252.2 35.7)
read -r x2 y2 < <(on_screen 224.7 277.7)
xdotool mousemove "$x1" "$y1" mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove $((x1 + (x2 - x1) * step / 5)) $((y1 + (y2 - y1) * step / 5))
done
xdotool mousemove "$x2" "$y2" mouseup 1
# The window reads the line as the button is let go, and the X server hands it the keys after
# that: Enter applies the reading, Escape closes the window.
xdotool windowfocus --sync "$photo_window"
xdotool key Return
xdotool key Escape
for _ in $(seq 100); do
    window_viewable "$photo_window" || break
    sleep 0.1
done
window_viewable "$photo_window" && fail "Escape left the photo window open"
# Red, black, green (x100 000) and gold, and the body where a fifth band would be.
expect_slots photo ff0000 000000 008000 ecf009 f0f5e0
echo "photo pasted, read and applied: 2 МОм ±5%"
echo "1 passed, 0 failed"

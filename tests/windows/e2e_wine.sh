#!/usr/bin/env bash
# The Windows program under 64-bit Wine, in a fresh Wine prefix, on a private virtual X display,
# checked as the Linux end-to-end test checks the Qt window: caption and client size, the
# start-up picture, keys in the lists and the spin edit, the Tab order, typed values out of
# range and the focus leaving, the result line; then a run of bad input into the spin edit.
# The probe, a Windows program in the same prefix and display, reads the controls.
#   e2e_wine.sh PROGRAM.exe PROBE.exe
# E2E_SEED picks the random texts typed into the spin edit (the seed is printed).
set -euo pipefail
program=$1 probe=$2
work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/prefix/home WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ ! -e "$WINEPREFIX" ] || /usr/lib/wine/wineserver -k 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$work/program.log" ] || echo "program output: $(cat "$work/program.log")" >&2
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xdisplay.sh"
start_private_display || fail "no virtual display"
pids+=("$XVFB_PID")

# A Russian user: the decimal separator is a comma. Wine reads the locale from LC_ALL, even
# where the system has no such locale installed. Every Windows process here has it: one
# started with another locale would set the user's settings to that one for all.
wine() { LC_ALL=ru_RU.UTF-8 /usr/lib/wine/wine64 "$@"; }
mkdir -p "$HOME"
wine wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"
wine "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

window=$(timeout 30 xdotool search --sync --onlyvisible --class resistor-code.exe | head -n 1) \
    || fail "no window appeared"

# Without a window manager Wine draws no frame: the X window is the client area.
caption="Определение сопротивления резистора по цветовой маркировке"
shown=$(xprop -id "$window" _NET_WM_NAME)
[ "$shown" = "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ] || fail "caption: $shown"
geometry=$(xwininfo -id "$window")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[ "$width x $height" = "683 x 231" ] || fail "client area is $width x $height"
echo "window $window: ${width}x$height at $left,$top"

# The probe's report, "KEY VALUE" lines, read into state[KEY]. One probe runs all along and
# reports whenever asked: starting a Windows process takes a while.
coproc PROBE { wine "$probe" --serve 2>/dev/null; }
pids+=("$PROBE_PID")
declare -A state
read_state() {
    local line
    state=()
    echo >&"${PROBE[1]}" || fail "the probe has ended"
    while IFS= read -r -t 20 -u "${PROBE[0]}" line; do
        line=${line%$'\r'}
        [ "$line" = end ] && return 0
        state[${line%% *}]=${line#* }
    done
    fail "the probe did not answer"
}
shown_state() {
    local key
    for key in "${!state[@]}"; do echo "  $key ${state[$key]}"; done | sort
}
matches() {
    local pair
    for pair in "$@"; do
        [ "${state[${pair%%=*}]-(none)}" = "${pair#*=}" ] || return 1
    done
}
# Waits, at most 10 s, until every KEY=VALUE holds, and checks that the program is still well.
expect() {
    local _
    for _ in $(seq 200); do
        read_state
        matches "$@" && break
        sleep 0.05
    done
    matches "$@" || fail "expected $*; the program shows:
$(shown_state)"
    kill -0 "$program_pid" 2>/dev/null || fail "the program has ended"
    [ "${state[boxes]}" = 0 ] || fail "a message box is open"
}

# The picture sits at 376,8 in the window; slot n's middle column is 90 + 20 (n - 1). The
# screen may lag the controls a little, so look again for a while.
expect_slots() {
    local want="$*" got= format= slot _
    for slot in $(seq 0 $(($# - 1))); do format+="%[hex:u.p{$((376 + 90 + 20 * slot)),108}] "; done
    for _ in $(seq 30); do
        got=$(import -window "$window" png:- | convert - -format "${format% }" info: | tr A-F a-f)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "the bands are $got, expected $want"
}
key() { xdotool key --delay 30 "$@"; }

black=000000 silver=c0c0c0 brown=763400 yellow=ffff00 violet=ff00ff red=ff0000 gold=ecf009
body=f0f5e0

# Start-up: five lists at their first colours, five bands, the start-up line and bands.
expect focus=ComboBox1 SpinEdit1.text=5 "Label1.text=0 Ом ±10%" \
    ComboBox1.index=0 ComboBox2.index=0 ComboBox3.index=0 ComboBox4.index=0 ComboBox5.index=0 \
    ComboBox3.visible=1 ComboBox5.visible=1 \
    "StaticText1.text=Цвет полос" "StaticText2.text=Количество полос" "StaticText3.text=Сопротивление"
expect_slots $black $black $black $silver $silver
echo "start-up: caption, size, controls and picture as designed"

xdotool windowfocus --sync "$window"

# Tab runs through the five lists, then the spin edit, then back to the first list.
for next in ComboBox2 ComboBox3 ComboBox4 ComboBox5 SpinEdit1 ComboBox1; do
    key Tab
    expect focus=$next
done

# Keys in the lists: yellow, violet, black, red (×100), gold.
key Down
expect ComboBox1.index=1 "Label1.text=1 Ом ±10%"
expect_slots $brown $black $black $silver $silver
key Down Down Down Tab Down Down Down Down Down Down Down Tab Tab Down Down Down Down Tab Down
expect focus=ComboBox5 ComboBox1.index=4 ComboBox2.index=7 ComboBox3.index=0 ComboBox4.index=4 \
    ComboBox5.index=1 "Label1.text=47 кОм ±5%"
expect_slots $yellow $violet $black $red $gold
echo "lists: keys pick colours, the line and the bands follow"

# The spin edit's arrow keys step within 3 to 5 and show the lists the count has.
key Tab
expect focus=SpinEdit1
key Down
expect SpinEdit1.text=4 ComboBox3.visible=0 ComboBox5.visible=1 "Label1.text=4,7 кОм ±5%"
expect_slots $yellow $violet $red $gold $body
key Down
expect SpinEdit1.text=3 ComboBox3.visible=0 ComboBox5.visible=0 "Label1.text=4,7 кОм ±20%"
expect_slots $yellow $violet $red $body $body
# Hidden lists are skipped by Tab.
for next in ComboBox1 ComboBox2 ComboBox4 SpinEdit1; do
    key Tab
    expect focus=$next
done
# Down at 3 stays at 3: the step up after it reaches 4, not 3.
key Down Up
expect SpinEdit1.text=4 ComboBox3.visible=0 ComboBox5.visible=1
key Up
expect SpinEdit1.text=5 ComboBox3.visible=1 ComboBox5.visible=1 ComboBox3.index=0 \
    ComboBox5.index=1 "Label1.text=47 кОм ±5%"
key Up Down
expect SpinEdit1.text=4
key Up
expect SpinEdit1.text=5
echo "spin edit: arrow keys step within 3 to 5; lists hide and come back with their colours"

# Typed values: out of range they stay until the focus leaves, then come back into the range.
clear_spin() { key End shift+Home BackSpace; }
clear_spin
expect SpinEdit1.text= ComboBox3.visible=0 ComboBox5.visible=0 "Label1.text=4,7 кОм ±20%"
xdotool type 9
expect SpinEdit1.text=9 ComboBox3.visible=1 ComboBox5.visible=1 "Label1.text=47 кОм ±5%"
expect_slots $yellow $violet $body $body $body
key Tab
expect focus=ComboBox1 SpinEdit1.text=5 ComboBox3.visible=1 ComboBox5.visible=1
expect_slots $yellow $violet $black $red $gold
key shift+Tab
expect focus=SpinEdit1
clear_spin
xdotool type 3
expect SpinEdit1.text=3 ComboBox3.visible=0 ComboBox5.visible=0 "Label1.text=4,7 кОм ±20%"
clear_spin
xdotool type 0
expect SpinEdit1.text=0 ComboBox3.visible=0 ComboBox5.visible=0
key Tab
expect focus=ComboBox1 SpinEdit1.text=3 ComboBox3.visible=0 ComboBox5.visible=0
expect_slots $yellow $violet $red $body $body
echo "spin edit: typed values stay out of range until the focus leaves"

# Bad input: whatever is typed, the window lives on, shows no error, and the line is the one
# the shown lists give; once the focus leaves, the count is 3, 4 or 5 and the lists agree.
consistent() {
    case "${state[ComboBox3.visible]}${state[ComboBox5.visible]}" in
    11) [ "${state[Label1.text]}" = "47 кОм ±5%" ] ;;
    01) [ "${state[Label1.text]}" = "4,7 кОм ±5%" ] ;;
    00) [ "${state[Label1.text]}" = "4,7 кОм ±20%" ] ;;
    *) false ;;
    esac
}
# The lists a count shows, as the visible flags of the third digit and the tolerance.
shown_for() { if [ "$1" -ge 5 ]; then echo 11; elif [ "$1" -eq 4 ]; then echo 01; else echo 00; fi; }

seed=${E2E_SEED:-$RANDOM}
echo "bad input: random texts from seed $seed (E2E_SEED=$seed repeats them)"
RANDOM=$seed
alphabet='0123456789+-., ez'
texts=(abc - + -7 +4 4a ' 5' '5 ' 007 99999999999999999999 2147483648 -2147483649 1e3 4.5 4,5 0x5)
for _ in $(seq 6); do
    text=
    for _ in $(seq $((1 + RANDOM % 12))); do text+=${alphabet:RANDOM % ${#alphabet}:1}; done
    texts+=("$text")
done
visible_lists() { echo "${state[ComboBox3.visible]}${state[ComboBox5.visible]}"; }
for text in "${texts[@]}"; do
    key shift+Tab
    expect focus=SpinEdit1
    clear_spin
    xdotool type --delay 30 -- "$text"
    # Selecting the text afterwards tells when the keys before it have all arrived (unless
    # none of them made it into the text).
    key shift+Home
    for _ in $(seq 30); do
        read_state
        typed=${state[SpinEdit1.text]-}
        [ -n "$typed" ] && [ "${state[SpinEdit1.selection]-}" = "0 ${#typed}" ] && break
        sleep 0.05
    done
    expect focus=SpinEdit1
    typed=${state[SpinEdit1.text]}
    consistent || fail "after typing \"$text\" the spin edit reads \"$typed\" and the window shows:
$(shown_state)"
    if [[ $typed =~ ^[0-9]{1,9}$ ]]; then
        [ "$(visible_lists)" = "$(shown_for $((10#$typed)))" ] \
            || fail "\"$typed\" shows the wrong lists: $(shown_state)"
    fi
    key Tab
    expect focus=ComboBox1
    count=${state[SpinEdit1.text]}
    [[ $count =~ ^[345]$ ]] || fail "\"$typed\" left \"$count\" after the focus left"
    [ "$(visible_lists)" = "$(shown_for "$count")" ] && consistent \
        || fail "after \"$typed\" and the focus leaving: $(shown_state)"
done
echo "bad input: ${#texts[@]} texts typed, the window stayed consistent"
echo "1 passed, 0 failed"

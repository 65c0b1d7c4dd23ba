#!/usr/bin/env bash
# The Windows program under Wine, in a fresh Wine prefix, on a private virtual X display,
# checked as the Linux end-to-end test checks the Qt window: caption and client size, the
# start-up picture, keys in the lists and the spin edit, the Tab order, typed values out of
# range and the focus leaving, the result line; then a run of bad input into the spin edit;
# then the value field in place of the line, Ctrl+V and the line's menu, and Ctrl+V and Ctrl+C
# while the clipboard's owner misbehaves; then the bands read from a photo opened from a file
# and from the clipboard, along the line proposed on opening and along the user's.
# The probe, a Windows program in the same prefix and display, reads the controls. Windows are
# found by their caption, and every step waits for the state it wants, never for a time: the
# test passes on a machine busy with other work.
#   e2e_wine.sh PROGRAM.exe PROBE.exe CLIPBOARD_OWNER.exe
# E2E_SEED picks the random texts typed into the spin edit (the seed is printed).
set -euo pipefail
program=$1 probe=$2 owner=$3
work=$(mktemp -d)
export WINEPREFIX=$work/prefix HOME=$work/prefix/home WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xdisplay.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xwindows.sh"
pids=()
# The prefix's server is waited for, not only told to end: a prefix made next may get this
# one's inode, which names the server's socket.
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ ! -e "$WINEPREFIX" ] || { /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    stop_private_display
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$work/program.log" ] || echo "program output: $(cat "$work/program.log")" >&2
    exit 1
}

start_private_display || fail "no virtual display"

# A Russian user: the decimal separator is a comma. Wine reads the locale from LC_ALL, even
# where the system has no such locale installed. Every Windows process here has it: one
# started with another locale would set the user's settings to that one for all. wine64 hands
# a 32-bit program and probe to 32-bit Wine; the prefix then holds both halves, and making it
# takes longer.
wine() { LC_ALL=ru_RU.UTF-8 /usr/lib/wine/wine64 "$@"; }
mkdir -p "$HOME"
wine wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot could not make a prefix: $(tail -n 5 "$work/wineboot.log")"
wine "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# The window is found by its caption.
caption="Определение сопротивления резистора по цветовой маркировке"
# Without a window manager Wine draws no frame: the X window is the client area.
window=$(window_titled resistor-code.exe "$caption") \
    || fail "no window with the caption \"$caption\" appeared"
read -r width height left top < <(window_geometry "$window") || fail "the window went away"
[ "$width x $height" = "683 x 231" ] || fail "client area is $width x $height"
echo "window $window: ${width}x$height at $left,$top"

# The probe's report, "KEY VALUE" lines, read into state[KEY]. One probe runs all along and
# reports whenever asked: starting a Windows process takes a while.
coproc PROBE { wine "$probe" --serve 2>/dev/null; }
probe_pid=$PROBE_PID # bash forgets it when any other child ends
pids+=("$probe_pid")
declare -A state
# read_state [COMMAND]: the probe's command line, such as "clipboard TEXT", is run first.
read_state() {
    local line
    state=()
    echo "${1-}" >&"${PROBE[1]}" || fail "the probe has ended"
    while IFS= read -r -t 60 -u "${PROBE[0]}" line; do
        line=${line%$'\r'}
        [ "$line" = end ] && break
        state[${line%% *}]=${line#* }
    done
    [ "$line" = end ] || fail "the probe did not answer"
    [ -z "${state[failed]-}" ] || fail "the probe could not do \"${state[failed]}\""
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
# Waits until every KEY=VALUE holds. The limit only ends a test that has failed: a loaded
# machine may take many seconds for what takes a moment on an idle one.
# A failure tells what the wanted keys went through meanwhile.
wait_for() {
    local deadline=$((SECONDS + 40)) began=$SECONDS seen= last= pair
    while :; do
        read_state
        matches "$@" && return 0
        seen=
        for pair in "$@"; do seen+=" ${pair%%=*}=${state[${pair%%=*}]-(none)}"; done
        [ "$seen" = "$last" ] || history+="
  after $((SECONDS - began)) s:$seen"
        last=$seen
        [ "$SECONDS" -lt "$deadline" ] || fail "expected $*; meanwhile:$history
the program shows:
$(shown_state)"
        sleep 0.05
    done
}
# The same, and the program is still well, with no message box open.
expect() {
    history=
    wait_for "$@"
    kill -0 "$program_pid" 2>/dev/null || fail "the program has ended"
    [ "${state[boxes]}" = 0 ] || fail "a message box is open"
}

# The picture sits at 376,8 in the window; slot n's middle column is 90 + 20 (n - 1). The
# screen may lag the controls a little, so look again for a while.
expect_slots() {
    local want="$*" got= format= slot deadline=$((SECONDS + 40))
    for slot in $(seq 0 $(($# - 1))); do format+="%[hex:u.p{$((376 + 90 + 20 * slot)),108}] "; done
    while [ "$SECONDS" -lt "$deadline" ]; do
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
    ComboBox3.visible=1 ComboBox5.visible=1
expect_slots $black $black $black $silver $silver
# The captions are the system's static texts where the form puts them, each showing dark text
# on the button face, as wide as its words (the columns of ink each caption has at least: about
# two thirds of its own).
expect "StaticText1.text=Цвет полос" "StaticText1.place=232 24 92 24" \
    "StaticText2.text=Количество полос" "StaticText2.place=25 19 144 24" \
    "StaticText3.text=Сопротивление" "StaticText3.place=32 104 124 24"
import -window "$window" "$work/start.png"
for caption in "StaticText1 45" "StaticText2 70" "StaticText3 60"; do
    read -r name least <<<"$caption"
    read -r x y w h <<<"${state[$name.place]}"
    # The columns of the caption's box that hold a dark pixel.
    inked=$(convert "$work/start.png" -crop "${w}x$h+$x+$y" +repage -threshold 50% -negate \
        -scale "${w}x1!" -threshold 0 -format '%[fx:int(mean*w+0.5)]' info:)
    [ "$inked" -ge "$least" ] || fail "$name shows $inked columns of text, expected $least or more"
done
echo "start-up: caption, size, controls and picture as designed"

# Another program may maximise the window or set its size outright; it keeps its size.
read_state
designed=${state[frame]}
read_state maximize # answered by the window before the probe reports
read_state "resize 900 400"
expect "frame=$designed" minimized=0
size=$(window_size "$window")
[ "$size" = 683x231 ] || fail "maximised and resized by another program, the window is $size"
echo "size: another program's maximise and resize leave it as designed"

xdotool windowfocus --sync "$window"

# A screen reader's first question starts the accessible names; the window goes on as before.
# It finds the captions, the lists' colours and the line among the window's children.
read_state accessible
for name in "Цвет полос" "Количество полос" "Сопротивление" "Черный" "Серебряный" "0 Ом ±10%"; do
    [[ "|${state[children]}|" == *"|$name|"* ]] \
        || fail "a screen reader does not find \"$name\" among: ${state[children]}"
done
expect focus=ComboBox1 "Label1.text=0 Ом ±10%"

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

# click CONTROL X Y: a click at X,Y from the control's top left corner, as the probe placed it.
click() {
    local x y
    read -r x y _ <<<"${state[$1.place]}"
    xdotool mousemove $((left + x + $2)) $((top + y + $3)) click 1
}
# The drop-down opens under the list, items 20 pixels high inside a one-pixel border.
item_y() { echo $((${state[$1.place]##* } + 1 + 20 * $2 + 10)); }
# A click opens the first list, a click on an item chooses it; the keys move through the open
# list and the line follows; Escape or Enter closes it.
read_state
click ComboBox1 40 10
expect focus=ComboBox1 ComboBox1.open=1 ComboBox1.index=4
click ComboBox1 40 "$(item_y ComboBox1 2)"
expect ComboBox1.open=0 ComboBox1.index=2 "Label1.text=27 кОм ±5%"
expect_slots $red $violet $black $red $gold
# The pointer goes away: an open list highlights the item under it.
xdotool mousemove $((left - 20)) $((top - 20))
key alt+Down
expect ComboBox1.open=1
key Down
expect ComboBox1.open=1 ComboBox1.index=3 "Label1.text=37 кОм ±5%"
# A screen reader hears the highlighted colour, where the system's drop-down tells it.
read_state accessible
if [ "${state[spoken]}" = unknown ]; then
    echo "open list: the drop-down has no accessible items here (Wine), so what a screen reader hears is not checked"
else
    [ "${state[spoken]}" = Оранжевый ] || fail "a screen reader hears \"${state[spoken]}\" in the open list"
fi
key Escape
expect ComboBox1.open=0 ComboBox1.index=3 "Label1.text=37 кОм ±5%"
key F4 Up Return
expect ComboBox1.open=0 ComboBox1.index=2 "Label1.text=27 кОм ±5%"
key F4 Down Return
expect ComboBox1.open=0 ComboBox1.index=3 "Label1.text=37 кОм ±5%"
# A click elsewhere closes the list and chooses nothing.
key alt+Down
expect ComboBox1.open=1
click SpinEdit1 -60 0
expect ComboBox1.open=0 ComboBox1.index=3 focus=ComboBox1
# Tab out of the open list keeps the item the user went to.
key alt+Down
expect ComboBox1.open=1
key Down Down Tab
expect ComboBox1.open=0 ComboBox1.index=5 focus=ComboBox2 "Label1.text=57 кОм ±5%"
key shift+Tab
expect focus=ComboBox1
# A letter finds the colour whose name starts with it, the same letter again the next such
# colour. The probe hands the letters to the focused list as typed characters: xdotool's
# letters from another alphabet reach Wine only while the X server's keyboard map, which it
# changes for each, still holds them. Capitals: Wine's lists match Cyrillic letters only in
# the same case (Windows' in any).
read_state "type Ж"
expect ComboBox1.index=4 "Label1.text=47 кОм ±5%"
# Leaving the list and coming back starts a new search, as a pause does.
key Tab
expect focus=ComboBox2
key shift+Tab
expect focus=ComboBox1
read_state "type К"
expect ComboBox1.index=1
read_state "type К"
expect ComboBox1.index=2 "Label1.text=27 кОм ±5%"
# The wheel steps through the colours of the closed list under the pointer.
read_state
click ComboBox1 40 10
expect ComboBox1.open=1
click ComboBox1 40 "$(item_y ComboBox1 9)"
expect ComboBox1.open=0 ComboBox1.index=9
read -r x y _ <<<"${state[ComboBox1.place]}"
xdotool mousemove $((left + x + 40)) $((top + y + 10))
xdotool click 5 # at the end already
xdotool click 4 click 5
expect ComboBox1.index=9
xdotool click 4 click 4 click 4 click 4 click 4
expect ComboBox1.index=4 "Label1.text=47 кОм ±5%"
expect_slots $yellow $violet $black $red $gold
key Tab Tab Tab Tab
expect focus=ComboBox5
echo "lists: a click opens and chooses, the keys and a click elsewhere close it," \
    "letters and the wheel find colours"

# The pointer resting on the line shows its tooltip: the tolerance range and the series. The
# tooltip is made when the pointer first comes over the line, and hears of it from the next
# move on.
read_state
tips=${state[tips]}
read -r x y _ <<<"${state[Label1.place]}"
xdotool mousemove $((left + x + 4)) $((top + y + 4))
expect tips=$((tips + 1))
xdotool mousemove_relative 2 0
expect "tip=от 44,65 до 49,35 кОм|стандартный номинал ряда E6"
xdotool mousemove $((left - 20)) $((top - 20))
expect tip=
echo "line: its tooltip gives the tolerance range and the series"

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

# The buttons, the upper and the lower half of the strip at the frame's right: a click steps
# once, when released over its button; a press slid off the button steps nothing; a held
# button repeats, and stops at the limit.
read_state
read -r x y w h <<<"${state[SpinEdit1.frame.place]}"
button_x=$((left + x + w - 8)) up_y=$((top + y + h / 4)) down_y=$((top + y + h * 3 / 4))
xdotool mousemove $button_x $down_y click 1
expect focus=SpinEdit1 SpinEdit1.text=4 ComboBox3.visible=0
xdotool mousemove $button_x $up_y click 1
expect SpinEdit1.text=5 ComboBox3.visible=1
# What the slid press did shows once a key after it is answered: from 5, Down gives 4.
xdotool mousemove $button_x $down_y mousedown 1 mousemove $((button_x - 40)) $down_y mouseup 1
key Down
expect SpinEdit1.text=4
key Up
expect SpinEdit1.text=5
xdotool mousemove $button_x $down_y mousedown 1
expect SpinEdit1.text=3 ComboBox3.visible=0 ComboBox5.visible=0 "Label1.text=4,7 кОм ±20%"
xdotool mouseup 1
xdotool mousemove $button_x $up_y click 1 click 1
expect SpinEdit1.text=5 ComboBox3.visible=1 ComboBox5.visible=1 "Label1.text=47 кОм ±5%"
echo "spin edit: a click on a button steps once, a held button repeats to the limit"

# The buttons are drawn in the visual style, which a new Wine prefix has on (Wine's Light): the
# one under the pointer lights up while the other stays as it was at start-up, and it goes out
# once the pointer leaves it.
button_crop() { # up|down
    local half=$((h / 2)) crop_y=$((y + 2))
    [ "$1" = up ] || crop_y=$((y + h / 2 + 2))
    echo "10x$((half - 4))+$((x + w - 13))+$crop_y"
}
button_look() { # IMAGE up|down
    convert "$1" -crop "$(button_crop "$2")" +repage -format '%#' info:
}
shown_look() { # up|down
    import -window "$window" png:- | convert - -crop "$(button_crop "$1")" +repage -format '%#' info:
}
unlit_up=$(button_look "$work/start.png" up) unlit_down=$(button_look "$work/start.png" down)
xdotool mousemove $button_x $up_y
deadline=$((SECONDS + 20))
until [ "$(shown_look up)" != "$unlit_up" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the up button does not light up under the pointer"
    sleep 0.1
done
[ "$(shown_look down)" = "$unlit_down" ] || fail "the down button lit up with the pointer on the up one"
xdotool mousemove $((left + 5)) $((top + 5))
deadline=$((SECONDS + 20))
until [ "$(shown_look up)" = "$unlit_up" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the up button stays lit once the pointer has left it"
    sleep 0.1
done
echo "spin edit: drawn in the visual style, the button under the pointer lit"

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

# The value field in place of the result line, and the paste. From 4 bands, yellow violet red
# gold: 4,7 kOhm ±5 %.
started=$SECONDS
key shift+Tab
expect focus=SpinEdit1
clear_spin
xdotool type 4
key Tab
line="4,7 кОм ±5%"
four_k_seven=(ComboBox1.index=4 ComboBox2.index=7 ComboBox4.index=4 ComboBox5.index=1
    SpinEdit1.text=4 ComboBox3.visible=0 ComboBox5.visible=1 "Label1.text=$line")
expect focus=ComboBox1 "${four_k_seven[@]}"
# Where the line's middle is, for the mouse.
read -r x y w h <<<"${state[Label1.place]}"
line_x=$((x + w / 2)) line_y=$((y + h / 2))
field_closed=(LineEdit.visible=0 Label1.visible=1 message=)
field_open() { echo focus=LineEdit LineEdit.visible=1 Label1.visible=0; }
away() { xdotool mousemove --window "$window" 600 20; } # off the line, so its tooltip stays away

# A double-click opens the field with the line's text, all selected; Escape gives it up.
xdotool mousemove --window "$window" "$line_x" "$line_y" click --repeat 2 --delay 60 1
away
expect $(field_open) "LineEdit.text=$line" "LineEdit.selection=0 ${#line}"
xdotool type --delay 30 4K7
expect LineEdit.text=4K7
key Escape
expect focus=ComboBox1 "${field_closed[@]}" "${four_k_seven[@]}"

# F2 from a list; a value no band set paints keeps the field open with its text, a reason
# beside it and nothing changed; Tab leaves the field and gives the value up.
key Tab F2
expect $(field_open) "LineEdit.text=$line"
xdotool type --delay 30 1234
key Return
expect $(field_open) LineEdit.text=1234 "${four_k_seven[@]}"
[[ ${state[message]} == *"не записать"* ]] || fail "no reason beside the field: ${state[message]}"
key Tab
expect "${field_closed[@]}" "${four_k_seven[@]}"
[ "${state[focus]}" != LineEdit ] || fail "the focus stayed in the field"
echo "value field: double-click and F2 open it with the line, Escape and Tab give it up," \
    "a refused value keeps it"

# Ctrl+V in a list sets the bands from the clipboard.
key shift+Tab
expect focus=SpinEdit1
key Tab
expect focus=ComboBox1
# The text reaches the core as it is: a digit group after a no-break space, and a byte-order
# mark and a zero-width space, which the core ignores. A clipboard with a picture and no text
# says so and changes nothing.
read_state "clipboard "$'\xef\xbb\xbf'"2"$'\xc2\xa0'"200"$'\xe2\x80\x8b'" Ом"
key ctrl+v
expect focus=ComboBox1 ComboBox1.index=2 ComboBox2.index=2 ComboBox4.index=4 ComboBox5.index=1 \
    SpinEdit1.text=4 "Label1.text=2,2 кОм ±5%"
# An image whose header promises more than follows it, one that claims more pixels than any
# photo, or no image at all, is said to be so, not missing, before anything is decoded; the
# messages alternate, so that each one shown is the last paste's.
unchanged=("Label1.text=2,2 кОм ±5%" ComboBox1.index=2 ComboBox2.index=2 ComboBox4.index=4
    ComboBox5.index=1)
unreadable="Не удалось прочитать изображение из буфера обмена"
huge="изображение 1073741824 × 1 точек, больше 200 мегапикселей"
for clipboard in \
    "clipboard-broken dib|$unreadable: размер в заголовке не сходится с данными изображения." \
    "clipboard-bitmap|в буфере обмена нет текста" \
    "clipboard-broken png|$unreadable: это не изображение или его формат не поддерживается." \
    "clipboard-broken hostile-dib|$unreadable: $huge."; do
    read_state "${clipboard%%|*}"
    [ -z "${state[clipboard]}" ] || fail "the clipboard still holds \"${state[clipboard]}\""
    key ctrl+v
    expect focus=ComboBox1 "message=${clipboard#*|}" "${unchanged[@]}"
done
read_state "clipboard 2,2 МОм ±10%"
[ "${state[clipboard]}" = "2,2 МОм ±10%" ] || fail "the clipboard holds \"${state[clipboard]}\""
key ctrl+v
expect focus=ComboBox1 ComboBox1.index=2 ComboBox2.index=2 ComboBox4.index=7 ComboBox5.index=0 \
    SpinEdit1.text=4 "Label1.text=2,2 МОм ±10%"

# In the field Ctrl+V is its own paste; Enter sets the bands the value needs, the picture too,
# and the focus goes back.
key F2
expect $(field_open) "LineEdit.text=2,2 МОм ±10%"
read_state "clipboard 4K"
key ctrl+v
xdotool type --delay 30 7J
expect $(field_open) LineEdit.text=4K7J "Label1.text=2,2 МОм ±10%"
key Return
expect focus=ComboBox1 "${field_closed[@]}" "${four_k_seven[@]}"
expect_slots $yellow $violet $red $gold $body

# Three significant digits move the count to 5, and say so; ±20 % from the tolerance list,
# which it hides, moves it to 3 and puts the focus in the first list.
key F2
expect $(field_open)
xdotool type --delay 30 "472 1%"
key Return
expect focus=ComboBox1 LineEdit.visible=0 Label1.visible=1 SpinEdit1.text=5 ComboBox3.visible=1 \
    ComboBox5.visible=1 ComboBox1.index=4 ComboBox2.index=7 ComboBox3.index=2 ComboBox4.index=2 \
    ComboBox5.index=2 "Label1.text=472 Ом ±1%"
[[ ${state[message]} == *"5 полос"* ]] || fail "no note of the change: ${state[message]}"
expect_slots $yellow $violet $red $black $brown
key shift+Tab shift+Tab
expect focus=ComboBox5
key F2
expect $(field_open)
xdotool type --delay 30 "47 20%"
key Return
expect focus=ComboBox1 LineEdit.visible=0 SpinEdit1.text=3 ComboBox3.visible=0 ComboBox5.visible=0 \
    "Label1.text=47 Ом ±20%"
echo "value field: Enter sets the bands, the band count and the shown lists follow"

# In the band count Ctrl+V is the field's own paste: 4 bands, not 4 ohms.
read_state "clipboard 4"
key shift+Tab
expect focus=SpinEdit1
key End shift+Home ctrl+v
expect focus=SpinEdit1 SpinEdit1.text=4 ComboBox3.visible=0 ComboBox5.visible=1 \
    ComboBox1.index=4 ComboBox2.index=7 ComboBox4.index=2 "Label1.text=47 Ом ±1%"

# The line's menu: copy, then open the field.
key Tab
expect focus=ComboBox1
read_state "clipboard -"
xdotool mousemove --window "$window" "$line_x" "$line_y" click 3
away
expect menus=1
key Down Return
expect menus=0 "clipboard=47 Ом ±1%"
xdotool mousemove --window "$window" "$line_x" "$line_y" click 3
away
expect menus=1
key Down Down Return
expect menus=0 $(field_open) "LineEdit.text=47 Ом ±1%"
key Escape
expect focus=ComboBox1 "${field_closed[@]}"
echo "paste and menu: Ctrl+V in a list sets the bands, in the band count pastes its text;" \
    "the line's menu copies and opens the field ($((SECONDS - started)) s)"

# Ctrl+V while the clipboard's owner hangs, ends when asked for its text, or holds 50 MB: the
# window answers the next key while the owner still hangs, says what became of the paste, and
# holds no more than the clipboard's one block of memory for a moment.
# The program's own process: a Wine process (its executable Wine's loader, 64- or 32-bit)
# whose command line names the program; the scripts that name it too are no Wine processes.
process=
for pid in $(pgrep -f 'resistor-code\.exe'); do
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in
    */wine64 | */wine | */wine64-preloader | */wine-preloader) process=$pid ;;
    esac
done
[ -n "$process" ] || fail "no process of the program found"
read_state clipboard-unread # the probe would wait for the owner too
# start_owner MODE: the clipboard is the owner's once it says so, and once the probe sees it
# is, with text.
start_owner() {
    local deadline=$((SECONDS + 60))
    env LC_ALL=ru_RU.UTF-8 /usr/lib/wine/wine64 "$owner" "$@" >"$work/owner.log" 2>/dev/null &
    owner_pid=$!
    pids+=("$owner_pid")
    until grep -q ready "$work/owner.log"; do
        kill -0 "$owner_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] \
            || fail "the clipboard owner ($*) did not start"
        sleep 0.1
    done
    expect "clipboard.owner=$(awk '/^ready/ {print $2}' "$work/owner.log" | tr -d '\r')" \
        clipboard.text=1
}
stop_owner() {
    kill "$owner_pid" 2>/dev/null || true
    wait "$owner_pid" 2>/dev/null || true
}
# The key that moves the first list by one, and where it goes.
next_colour() {
    read_state
    index=${state[ComboBox1.index]}
    if [ "$index" -lt 9 ]; then step=Down next=$((index + 1)); else step=Up next=$((index - 1)); fi
}
no_answer="буфер обмена не ответил за 2 с: программа, из которой копировали, не отдаёт текст"

# An owner that never renders its text: the read is given up at the time limit and waits on,
# the clipboard open. Each Ctrl+V after it says so and starts no other read; Ctrl+C says the
# clipboard is held; the window answers all along. Once the owner is gone, Ctrl+C copies.
start_owner stall
next_colour
threads=${state[threads]}
key ctrl+v $step
expect focus=ComboBox1 ComboBox1.index=$next
expect "message=$no_answer"
# Each paste is answered before the next: the field opened and closed hides the last note.
still_waiting="буфер обмена всё ещё ждёт программу, из которой копировали: она не отдаёт текст — закройте её, чтобы вставить"
for press in $(seq 12); do
    key F2 Escape
    expect focus=ComboBox1 message=
    key ctrl+v
    deadline=$((SECONDS + 40))
    until read_state && [ -n "${state[message]}" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "paste $press while the owner stalls says nothing"
        sleep 0.05
    done
    [ "${state[message]}" = "$still_waiting" ] \
        || fail "paste $press while the owner stalls says \"${state[message]}\""
done
next_colour
key $step
expect ComboBox1.index=$next
echo "clipboard owner stall: 13 pastes, the program's threads $threads before and ${state[threads]} after"
[ "${state[threads]}" -le $((threads + 1)) ] \
    || fail "the program has ${state[threads]} threads after 13 pastes, $threads before"
key ctrl+c
expect "message=не удалось скопировать: буфер обмена занят другой программой"
kill -0 "$owner_pid" 2>/dev/null || fail "the stalled owner has ended"
line=${state[Label1.text]}
stop_owner
read_state clipboard-read
read_state "clipboard -" # waits until the read given up lets the clipboard go
key ctrl+c
expect "clipboard=$line"
read_state clipboard-unread

# Wine hands the 50 MB over through its server, which takes longer than the time limit on a
# busy machine: then the paste is given up, and that is what the note says.
too_long="слишком длинный текст — пример: 4,7 кОм ±5%"
for case in "hang|$no_answer" "die|в буфере обмена нет текста" "big 50|$too_long|$no_answer"; do
    mode=${case%%|*}
    key F2 Escape # hides the last note
    expect focus=ComboBox1 message=
    start_owner $mode
    next_colour
    started=$(date +%s%N)
    key ctrl+v $step
    expect focus=ComboBox1 ComboBox1.index=$next
    answered=$((($(date +%s%N) - started) / 1000000))
    # The hung owner is asked and hangs: a window that waited for it would never have answered.
    [ "$mode" != hang ] || kill -0 "$owner_pid" 2>/dev/null || fail "the hung owner has ended"
    deadline=$((SECONDS + 40))
    until read_state && [ -n "${state[message]}" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "owner $mode: the paste says nothing"
        sleep 0.05
    done
    [[ "|${case#*|}|" == *"|${state[message]}|"* ]] \
        || fail "owner $mode: the paste says \"${state[message]}\""
    echo "clipboard owner $mode: the next key answered after $answered ms; the note: ${state[message]}"
    stop_owner
done
read_state clipboard-read
read_state "clipboard -" # waits until the last read has let the clipboard go
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$process/status")
[ "$peak" -lt 300000 ] || fail "the window's memory peaked at $peak kB"
echo "memory peak after a 50 MB clipboard: $peak kB"

# From a photo to the bands. The line's menu opens the system's file dialog, where the path is
# typed (Wine's Z: is /); the photo opens in a window of its own, read at once along the line
# proposed on its one resistor, and a line dragged along the resistor replaces it, the main
# window unchanged until the bands are applied. The photos are rendered, so their bands are
# known: blue 787 Ohm ±1 % read from the line's far end, beige 5,1 kOhm ±5 %.
started=$SECONDS
photos=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
# drag_line ZOOM PANX PANY X1 Y1 X2 Y2: from the photo's X1,Y1 to X2,Y2, the view zoomed about
# its middle and then panned by PANX,PANY of its pixels, as the steps before did. At zoom 1 the
# photo (480 × 320) fits the view, centred.
drag_line() {
    local vx vy vw vh
    read -r vx vy vw vh <<<"${state[photo.view]}"
    read -r ax ay mx my bx by < <(awk -v z="$1" -v px="$2" -v py="$3" -v x1="$4" -v y1="$5" \
        -v x2="$6" -v y2="$7" -v vx="$vx" -v vy="$vy" -v vw="$vw" -v vh="$vh" 'BEGIN {
        s = vw / 480 < vh / 320 ? vw / 480 : vh / 320
        ox = (480 - vw / s) / 2; oy = (320 - vh / s) / 2
        cx = int(vw / 2); cy = int(vh / 2)
        ox += cx / s - cx / (s * z); oy += cy / s - cy / (s * z); s *= z
        ox -= px / s; oy -= py / s
        ax = vx + (x1 - ox) * s; ay = vy + (y1 - oy) * s; bx = vx + (x2 - ox) * s; by = vy + (y2 - oy) * s
        printf "%d %d %d %d %d %d\n", ax, ay, (ax + bx) / 2, (ay + by) / 2, bx, by }')
    xdotool mousemove "$ax" "$ay" mousedown 1 mousemove "$mx" "$my" mousemove "$bx" "$by" \
        mouseup 1
}
# The bands list, its percentages left out.
bands_shown() { sed -E 's/ — [0-9]+%(, под сомнением)?//g' <<<"${state[photo.Bands.items]}"; }
proposed="Линия проведена автоматически; её можно провести заново."
# expect_summary GLOB [NOT-GLOB]: waits until the photo window's status matches GLOB, and not
# NOT-GLOB.
expect_summary() {
    local deadline=$((SECONDS + 40))
    until read_state && [[ ${state[photo.Summary.text]-} == $1 ]] \
        && { [ $# -lt 2 ] || [[ ${state[photo.Summary.text]} != $2 ]]; }; do
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "the photo window's status is \"${state[photo.Summary.text]-}\", not $*"
        sleep 0.05
    done
}

read_state
before=${state[Label1.text]}
xdotool mousemove --window "$window" "$line_x" "$line_y" click 3
away
expect menus=1
key Down Down Down Return
deadline=$((SECONDS + 40))
until read_state && [ "${state[boxes]}" = 1 ] && [[ ${state[focus]} == box.* ]]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the menu's photo item opened no file dialog to type in:
$(shown_state)"
    sleep 0.1
done
xdotool type --delay 20 "$(windows_path "$photos/render-blue-window-5-bands.jpg")"
key Return
expect photo.found=1 "photo.caption=Распознавание по фото — render-blue-window-5-bands.jpg" \
    focus=photo.View "photo.View.text=Фото резистора, масштаб 100%" photo.Apply.enabled=1 \
    photo.Proposal.visible=1 photo.Proposal.checked=1 "Label1.text=$before"
expect_summary "Корпус: голубой. Полос: 5. *$proposed"
[[ ${state[photo.Proposal.text]} == "Предложение: 787 Ом ±1%|5 полос, "* ]] \
    || fail "along the line proposed, the blue photo's proposal is \"${state[photo.Proposal.text]}\""
echo "photo opened, along the line proposed: ${state[photo.Summary.text]}"
# The line dragged replaces the proposed one; the status says no more of it.
drag_line 1 0 0 24.4 234.2 403.6 110.7
expect_summary "Корпус: голубой. Полос: 5. *" "*$proposed"
expect photo.Apply.enabled=1 photo.Proposal.visible=1 photo.Proposal.checked=1 \
    "Label1.text=$before"
[ "$(bands_shown)" = "1. Фиолетовый|2. Серый|3. Фиолетовый|4. Черный|5. Коричневый" ] \
    || fail "the blue photo's bands read as ${state[photo.Bands.items]}"
[ "${state[photo.Proposal.text]}" = "Предложение: 787 Ом ±1%|5 полос, с конца линии: Фиолетовый, Серый, Фиолетовый, Черный, Коричневый" ] \
    || fail "the blue photo's proposal is \"${state[photo.Proposal.text]}\""
echo "photo: ${state[photo.Summary.text]} ${state[photo.Bands.items]}"
# Tab goes through the window's controls and comes back; Enter applies.
for next in photo.Bands photo.Proposal photo.Apply photo.Close photo.View; do
    key Tab
    expect focus=$next
done
key Return
expect focus=photo.View photo.found=1 SpinEdit1.text=5 ComboBox3.visible=1 ComboBox5.visible=1 \
    ComboBox1.index=7 ComboBox2.index=8 ComboBox3.index=7 ComboBox4.index=2 ComboBox5.index=2 \
    "Label1.text=787 Ом ±1%"
# The photo window may cover the picture on a small screen: it is read once the window is gone.
key Escape
expect photo.found=0 focus=ComboBox1
expect_slots $violet 808080 $violet $black $brown
echo "photo from a file: the bands of the blue photo applied to the lists"

# Ctrl+V with a picture and no text on the clipboard: the wheel zooms about the pointer, the
# right button pans, and a click on the button applies.
read_state "clipboard-photo $(windows_path "$photos/render-beige-breadboard.jpg")"
[ -z "${state[clipboard]}" ] || fail "the clipboard still holds \"${state[clipboard]}\""
xdotool windowfocus --sync "$window"
expect focus=ComboBox1
key ctrl+v
expect photo.found=1 "photo.caption=Распознавание по фото — из буфера обмена" focus=photo.View
[[ ${state[photo.Hint.text]} == *"Shift+стрелки двигают конец линии"* ]] \
    || fail "the hint tells no keys for the line: ${state[photo.Hint.text]}"
expect_summary "Корпус: бежевый. Полос: 4. *$proposed"
# With no mouse: Shift and an arrow move the proposed line's end and read along it again (the
# keys' moves are the shared view model's, checked in its own test). The mouse's line below
# replaces it.
key shift+Right
expect_summary "Корпус: бежевый. Полос: 4. *" "*$proposed"
echo "photo: the line moved by the keys reads: ${state[photo.Summary.text]}"
read -r vx vy vw vh <<<"${state[photo.view]}"
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 4
expect "photo.View.text=Фото резистора, масштаб 125%"
xdotool mousedown 3 mousemove_relative 10 5 mousemove_relative 10 5 mouseup 3
drag_line 1.25 20 10 338.6 177.6 123.3 192.7
expect photo.Apply.enabled=1 "Label1.text=787 Ом ±1%"
[[ ${state[photo.Summary.text]} == "Корпус: бежевый. Полос: 4. "* ]] \
    || fail "the beige photo's status is \"${state[photo.Summary.text]}\""
[ "$(bands_shown)" = "1. Зеленый|2. Коричневый|3. Красный|4. Золотой" ] \
    || fail "the beige photo's bands read as ${state[photo.Bands.items]}"
echo "photo: ${state[photo.Summary.text]} ${state[photo.Bands.items]}"
read -r x y w h <<<"${state[photo.Apply.place]}"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
expect SpinEdit1.text=4 ComboBox3.visible=0 ComboBox5.visible=1 ComboBox1.index=5 \
    ComboBox2.index=1 ComboBox4.index=4 ComboBox5.index=1 "Label1.text=5,1 кОм ±5%"
read -r x y w h <<<"${state[photo.Close.place]}"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
expect photo.found=0
expect_slots 008000 $brown $red $gold $body
echo "photo from the clipboard: zoomed and panned, the beige photo's bands applied" \
    "($((SECONDS - started)) s)"

# A closed photo window lets its photo go: a 2048 × 1536 one (9 MB as the reader takes it, as
# much again on the screen) leaves the program's memory with the window.
convert -size 2048x1536 gradient:'#c8b48c'-'#785a3c' -depth 8 "$work/large.jpg"
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$process/status"; }
read_state "clipboard-photo $(windows_path "$work/large.jpg")"
xdotool windowfocus --sync "$window"
read_state
[[ ${state[focus]} == ComboBox* ]] || fail "the focus is on ${state[focus]}, not in a list"
key ctrl+v
# A gradient has no resistor to propose a line along: nothing is read until the user draws one.
expect photo.found=1 "photo.caption=Распознавание по фото — из буфера обмена" \
    "photo.Summary.text=Здесь появятся полосы, найденные вдоль линии." photo.Apply.enabled=0 \
    photo.Proposal.visible=0
open_rss=$(rss)
key Escape
expect photo.found=0
closed_rss=$(rss)
[ $((open_rss - closed_rss)) -gt 15000 ] \
    || fail "closing the photo window took the memory from $open_rss kB to $closed_rss kB only"
echo "photo window closed: the memory went from $open_rss kB to $closed_rss kB"

# Minimise and restore, in Wine's own desktop window, where Wine draws the frame and takes the
# Windows path (the minimised window is deactivated and loses the focus), and at 125 %: the
# window opens whole on the screen, and keeps its focused control across minimising. A new
# prefix start: the desktop and the DPI are read when Wine starts. The user's settings give a
# letter as the decimal symbol, which the window does not take.
kill "$program_pid" "$probe_pid" 2>/dev/null || true
wait "$program_pid" "$probe_pid" 2>/dev/null || true
{ /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\International' /v sDecimal /d k /f >/dev/null 2>&1
wine "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
desktop=$(timeout 60 xdotool search --sync --onlyvisible --name 'Wine desktop' | head -n 1) \
    || fail "no Wine desktop appeared"
coproc PROBE { wine "$probe" --serve 2>/dev/null; }
probe_pid=${PROBE_PID-}
pids+=("$probe_pid")
# 683 × 231 at 120 dpi; the place it was designed for would take its right edge off the screen.
expect focus=ComboBox1 "ComboBox1.place=260 70 181 35" minimized=0
read -r frame_left frame_top frame_right frame_bottom <<<"${state[frame]}"
read -r area_left area_top area_right area_bottom <<<"${state[workarea]}"
[ "$frame_left" -ge "$area_left" ] && [ "$frame_top" -ge "$area_top" ] \
    && [ "$frame_right" -le "$area_right" ] && [ "$frame_bottom" -le "$area_bottom" ] \
    || fail "the window (${state[frame]}) is not inside the work area (${state[workarea]})"
read_state "type К"
expect ComboBox1.index=1 "Label1.text=1 Ом ±10%"
# A band count typed out of range stays while the focus does, and is set right once it leaves.
read -r _ _ desktop_x desktop_y < <(window_geometry "$desktop")
read -r origin_x origin_y <<<"${state[origin]}"
read -r x y _ <<<"${state[SpinEdit1.place]}"
xdotool mousemove $((desktop_x + origin_x + x + 8)) $((desktop_y + origin_y + y + 8)) click 1
expect focus=SpinEdit1
key End BackSpace 9
expect focus=SpinEdit1 SpinEdit1.text=9
read_state minimize
expect minimized=1
read_state restore
expect minimized=0 focus=SpinEdit1 SpinEdit1.text=9
key Tab
expect focus=ComboBox1 SpinEdit1.text=5
key Tab Down
expect focus=ComboBox2 "Label1.text=1.1 Ом ±10%" # the point, not the letter
key Tab Tab
expect focus=ComboBox4
read_state minimize
expect minimized=1
read_state restore
expect minimized=0 focus=ComboBox4
echo "minimise and restore at 125 %: the window opens on the screen and keeps its focused control;" \
    "a letter as the decimal symbol gives way to the point"

# The photo window on the 1024 × 768 screen: inside the work area, its controls inside it and
# apart, once the line proposed has filled its texts (three readings: three bands are never sure).
inside() { # L T R B within L T R B
    [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ "$3" -le "$7" ] && [ "$4" -le "$8" ]
}
photo_fits() { # PERCENT
    read_state "clipboard-photo $(windows_path "$photos/render-beige-3-bands.jpg")"
    key ctrl+v
    expect photo.found=1 focus=photo.View photo.NextBest.visible=1
    expect_summary "Корпус: бежевый. Полос: 3. Не уверен: *$proposed"
    read -r fl ft fr fb <<<"${state[photo.frame]}"
    inside $fl $ft $fr $fb ${state[photo.workarea]} \
        || fail "at $1 %, the photo window (${state[photo.frame]}) is not inside the work area (${state[photo.workarea]})"
    local name x y w h last=0
    # Top to bottom on the right: each below the one before, all inside the window.
    for name in Summary BandsLabel Bands Proposal OtherDirection NextBest OtherDoubt Applied Apply; do
        [ "${state[photo.$name.visible]}" = 1 ] || continue
        read -r x y w h <<<"${state[photo.$name.place]}"
        inside $x $y $((x + w)) $((y + h)) $fl $ft $fr $fb \
            || fail "at $1 %, photo.$name (${state[photo.$name.place]}) is outside the window (${state[photo.frame]})"
        [ "$y" -ge "$last" ] || fail "at $1 %, photo.$name overlaps the control above it"
        last=$((y + h))
    done
    read -r x y w h <<<"${state[photo.Close.place]}"
    inside $x $y $((x + w)) $((y + h)) $fl $ft $fr $fb \
        || fail "at $1 %, photo.Close (${state[photo.Close.place]}) is outside the window"
    echo "photo window at $1 %: ${state[photo.frame]} inside the work area ${state[photo.workarea]}"
    key Escape
    expect photo.found=0
}
photo_fits 125

# At 150 %, a new start again.
kill "$program_pid" "$probe_pid" 2>/dev/null || true
wait "$program_pid" "$probe_pid" 2>/dev/null || true
{ /usr/lib/wine/wineserver -k && /usr/lib/wine/wineserver -w; } 2>/dev/null || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
desktop=$(timeout 60 xdotool search --sync --onlyvisible --name 'Wine desktop' | head -n 1) \
    || fail "no Wine desktop appeared"
xdotool mousemove --window "$desktop" 4 4 # the keys go where the pointer is
coproc PROBE { wine "$probe" --serve 2>/dev/null; }
probe_pid=${PROBE_PID-}
pids+=("$probe_pid")
expect focus=ComboBox1 minimized=0
photo_fits 150
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# Start-up messages appear in the game's own window, drawn with its Chinese
# face: the default player name stops the start with a readable box, and
# Enter, Esc, a click on OK, the window manager's close and SIGTERM each
# answer it and end the game with the start-up failure status (2), while the
# text also reaches standard error.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" message

begin_session
printf 'gelvi\r\n' >"$SCRATCH/game/NAME.txt"

# The OK button: the only pixels of its blue, as "X Y" of their centre.
ok_button() {
    convert "$1" -fill black +opaque 'rgb(48,112,192)' -trim -format '%[fx:page.x+w/2] %[fx:page.y+h/2]' info: 2>/dev/null
}

boxed() {
    shot "$SCRATCH/box.png"
    [ "$(count_pixels "$SCRATCH/box.png" 600 492 0 0 'r+g+b>2.99')" -gt 20000 ] &&
        [ "$(count_pixels "$SCRATCH/box.png" 600 492 0 0 'r+g+b<0.3')" -gt 300 ]
}
answer_with() {
    local how=$1
    start_game
    WID=$(wait_window)
    poll 20 boxed || fail "no message box to answer with $how"
    case $how in
        Return | Escape) press "$how" ;;
        click)
            read -r bx by <<<"$(ok_button "$SCRATCH/box.png")"
            xdotool mousemove --window "$WID" "$bx" "$by" click 1
            ;;
        close) "$SCRATCH/wm_delete" "$WID" ;;
        SIGTERM) kill -TERM "$GAME_PID" ;;
    esac
    wait_game_end "$how"
    [ "$GAME_STATUS" = 2 ] || fail "answered with $how, the game ended with status $GAME_STATUS, expected 2"
    echo "ok: $how answers the message and the game ends with status 2"
}

cc -O1 -o "$SCRATCH/wm_delete" "$HERE/wm_delete.c" -lX11 || fail "cannot build the close helper (libx11-dev)"

# What the box looks like: the game's window, its size, the text inside a
# white box and a blue OK under it.
start_game
WID=$(wait_window)
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "600x492" ] || fail "the message is in a window of $geometry, not the game's 600x492"
poll 20 boxed || fail "no white box with dark text in the game's window"
read -r bx by <<<"$(ok_button "$SCRATCH/box.png")"
[ -n "${by:-}" ] || fail "no OK button in the box"
ink_above=$(count_pixels "$SCRATCH/box.png" 440 $((by - 20)) 80 20 'r+g+b<0.3')
[ "$ink_above" -gt 300 ] || fail "too little text above the OK button ($ink_above dark pixels)"
grep -q '现在的玩家名称为默认的gelvi' "$SCRATCH/vorla.err" || fail "the message is not on standard error"
echo "ok: the message is drawn in the game's window ($ink_above dark pixels of text, OK at $bx,$by) and on standard error"
press Return
wait_game_end Return
[ "$GAME_STATUS" = 2 ] || fail "Enter ended the game with status $GAME_STATUS, expected 2"

for how in Escape click close SIGTERM; do answer_with "$how"; done

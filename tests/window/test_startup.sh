#!/usr/bin/env bash
# The real program under its own Xvfb: it opens its window, shows the dark
# splash, then the main menu with the red "Start" entry over the menu
# picture, and closing the window ends it with status 0.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" startup

begin_session
start_game
WID=$(wait_window)
echo "window $WID is up"
geometry=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "600x492" ] || fail "window is $geometry, expected 600x492"
echo "ok: window is 600x492"

# The splash: the panel's background is black; the disclaimer and the
# loading caption are white on it.
splash_up() {
    shot "$SCRATCH/splash.png"
    [ "$(count_pixels "$SCRATCH/splash.png" 150 150 0 0 'r+g+b<0.05')" = 22500 ] || return 1
    text=$(count_pixels "$SCRATCH/splash.png" 140 60 200 184 'r+g+b>2.9')
    [ "$text" -gt 200 ]
}
poll 30 splash_up || fail "no dark splash with the white disclaimer within 30 s"
echo "ok: splash is dark with white disclaimer text ($text white pixels)"

# The main menu: "Start" in red where entry 0 sways (x 370..530, y 296..313).
menu_up() {
    shot "$SCRATCH/menu.png"
    local red
    red=$(count_pixels "$SCRATCH/menu.png" 190 22 360 294 'r>0.8&&g<0.2&&b<0.2')
    [ "$red" -gt 30 ]
}
poll 40 menu_up || fail "no red Start entry within 40 s"
echo "ok: main menu shows the red Start entry"
# No other entry is red: the rows of the other five hold no red.
red_others=$(count_pixels "$SCRATCH/menu.png" 240 100 330 313 'r>0.8&&g<0.2&&b<0.2')
[ "$red_others" -lt 5 ] || fail "other menu entries are red ($red_others pixels)"
echo "ok: the other entries are not red"

# The menu picture is drawn at its natural size from the panel's corner:
# away from the labels the screenshot shows the picture's own pixels.
picture=$(find "$SCRATCH/game" -maxdepth 2 -iname mainmenu.bmp | head -n 1)
[ -n "$picture" ] || fail "no mainmenu.bmp in the game folder"
matched=0
for xy in "100 300" "300 450" "550 100" "200 200" "20 470" "590 250"; do
    set -- $xy
    want=$(pixel_of "$picture" "$1" "$2")
    [ "$want" = "255,0,255" ] && continue  # transparent in the picture
    got=$(pixel_of "$SCRATCH/menu.png" "$1" "$2")
    [ "$got" = "$want" ] || fail "menu pixel at $1,$2 is $got, the picture has $want"
    matched=$((matched + 1))
done
[ "$matched" -ge 3 ] || fail "too few opaque picture pixels to compare"
echo "ok: $matched sampled pixels match mainmenu.bmp"

# A key reaches the game: Down moves the selection past the greyed entry to
# "Manual" (row y 328..353), and "Start" is no longer red.
press Down
manual_red() {
    shot "$SCRATCH/down.png"
    [ "$(count_pixels "$SCRATCH/down.png" 220 24 360 329 'r>0.8&&g<0.2&&b<0.2')" -gt 30 ] &&
        [ "$(count_pixels "$SCRATCH/down.png" 190 16 360 296 'r>0.8&&g<0.2&&b<0.2')" -lt 5 ]
}
poll 20 manual_red || fail "Down did not move the selection to Manual"
echo "ok: Down moves the red selection to Manual"

# Resizing keeps the aspect ratio: black bars beside a wider window, the
# picture unchanged at 1:1 between them; a window twice the size shows every
# pixel doubled.
resized() {  # width height: waits until the window has the size
    xdotool windowmove "$WID" 0 0  # wholly on the screen, or the screenshot is cut
    xdotool windowsize "$WID" "$1" "$2"
    local i
    for i in $(seq 1 40); do
        [ "$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p')" = "${1}x${2}" ] && sleep 0.5 && return 0
        sleep 0.1
    done
    fail "window did not take the size ${1}x${2}"
}
resized 900 492
shot "$SCRATCH/wide.png"
for x in 5 145 755 895; do
    [ "$(pixel_of "$SCRATCH/wide.png" "$x" 246)" = "0,0,0" ] || fail "no black bar at x=$x in a 900x492 window"
done
for xy in "100 300" "300 450" "550 100"; do
    set -- $xy
    want=$(pixel_of "$picture" "$1" "$2")
    [ "$want" = "255,0,255" ] && continue
    got=$(pixel_of "$SCRATCH/wide.png" $(($1 + 150)) "$2")
    [ "$got" = "$want" ] || fail "900x492 window: pixel at $(($1 + 150)),$2 is $got, the picture has $want"
done
echo "ok: a 900x492 window shows black bars and the unscaled picture between them"
resized 1200 984
shot "$SCRATCH/double.png"
for xy in "100 300" "300 450" "550 100"; do
    set -- $xy
    want=$(pixel_of "$picture" "$1" "$2")
    [ "$want" = "255,0,255" ] && continue
    got=$(pixel_of "$SCRATCH/double.png" $((2 * $1 + 1)) $((2 * $2 + 1)))
    [ "$got" = "$want" ] || fail "1200x984 window: pixel at $((2 * $1 + 1)),$((2 * $2 + 1)) is $got, the picture has $want"
done
echo "ok: a 1200x984 window shows the picture at twice its size"

close_window
[ "$CLOSE_STATUS" = 0 ] || fail "closing the window ended the game with status $CLOSE_STATUS"
echo "ok: closing the window ended the game with status 0"
echo "PASS"

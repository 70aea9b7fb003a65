#!/usr/bin/env bash
# The Options screen with the real program under its own Xvfb: the volume and
# the window size set there take effect at once, land in settings.ini and are
# in force again after a restart; a name typed in place is saved to NAME.txt.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" options

geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }
has_geometry() { [ "$(geometry)" = "$1" ]; }
open_options() {
    mark_trace
    press Down
    press Down
    press z
    wait_trace "screen=optionbox"
}

begin_session
export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
[ "$(geometry)" = "600x492" ] || fail "window starts at $(geometry), expected 600x492"

open_options
sleep 0.3
shot "$SCRATCH/options.png"
# The entries are drawn on the panel: the first one, selected, in red.
red=$(count_pixels "$SCRATCH/options.png" 160 30 40 80 'r>0.8&&g<0.2&&b<0.2')
[ "$red" -gt 50 ] || fail "no red selected entry on the options screen ($red pixels)"
echo "ok: the options screen shows its entries, the first selected in red"

# Volume 10 -> 7, then window size 1x -> 2x.
mark_trace
press Left; press Left; press Left
wait_trace "options=volume 7, .*"
press Down; press Down; press Right
wait_trace "options=volume 7, fullscreen off, window 2, .*"
poll 10 has_geometry 1200x984 || fail "window size 2x gave $(geometry), expected 1200x984"
grep -qx "music_volume=7" "$SCRATCH/game/settings.ini" || fail "settings.ini lacks music_volume=7: $(cat "$SCRATCH/game/settings.ini")"
grep -qx "window_size=2" "$SCRATCH/game/settings.ini" || fail "settings.ini lacks window_size=2"
echo "ok: volume 7 and window 2x take effect at once and are in settings.ini"

# The name, typed in place.
press Down
press z
sleep 0.2
for i in 1 2 3 4 5 6 7 8 9 10; do press BackSpace; done
xdotool type --delay 80 "Mira"
sleep 0.2
mark_trace
press Return
wait_trace "options=.*, name Mira"
[ "$(od -An -c "$SCRATCH/game/NAME.txt" | tr -s ' ')" = " M i r a \r \n" ] ||
    fail "NAME.txt holds $(od -An -c "$SCRATCH/game/NAME.txt")"
echo "ok: the name typed in place is saved to NAME.txt with CR LF"

mark_trace
press Escape
wait_trace "screen=Mainbox"
echo "ok: Esc leaves the options screen"
close_window
[ "$CLOSE_STATUS" = 0 ] || fail "closing ended the game with status $CLOSE_STATUS"

# Again: the window comes back at 2x, the volume at 7.
: >"$SCRATCH/vorla.out"
TRACE_MARK=0
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
poll 10 has_geometry 1200x984 || fail "after a restart the window is $(geometry), expected 1200x984"
open_options
options=$(last_trace options)
[ "$options" = "volume 7, fullscreen off, window 2, pad none, name Mira" ] || fail "after a restart the options read: $options"
echo "ok: after a restart the window is 1200x984, the volume 7 and the name Mira"
close_window
echo "PASS"

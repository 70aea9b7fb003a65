#!/usr/bin/env bash
# F11 on an X display without a window manager: the window itself covers the
# whole screen and the picture is scaled to it (black bars beside it, the
# menu whole), and F11 again brings back the window as it was.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" fullscreen

begin_session
export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
sleep 0.5
geometry() { xdotool getwindowgeometry "$WID" | sed -n 's/.*Geometry: //p'; }
before=$(geometry)
position=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')

press F11
poll 10 eval '[ "$(geometry)" = 1600x1200 ]' || fail "after F11 the window is $(geometry), not the screen's 1600x1200"
sleep 0.5
shot "$SCRATCH/full.png"
# 600 × 492 scaled to 1600 × 1200 is 1463 × 1200, with bars of 68 pixels.
[ "$(count_pixels "$SCRATCH/full.png" 60 1200 0 0 'r+g+b<0.05')" = 72000 ] || fail "no black bar left of the picture"
[ "$(count_pixels "$SCRATCH/full.png" 60 1200 1540 0 'r+g+b<0.05')" = 72000 ] || fail "no black bar right of the picture"
# The red "Start" entry (x 360..550, y 294..316 unscaled) where the scaled
# picture puts it, and the picture reaching the bottom right corner.
red=$(count_pixels "$SCRATCH/full.png" 480 60 940 710 'r>0.8&&g<0.2&&b<0.2')
[ "$red" -gt 150 ] || fail "no red Start entry in the scaled picture ($red red pixels)"
[ "$(count_pixels "$SCRATCH/full.png" 40 40 1480 1140 'r+g+b<0.05')" -lt 100 ] || fail "the picture does not fill the screen's height"
echo "ok: F11 fills the screen with the scaled picture ($red red pixels of Start)"

press F11
poll 10 eval '[ "$(geometry)" = "$before" ]' || fail "F11 again left the window at $(geometry), not $before"
now=$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$now" = "$position" ] || fail "F11 again left the window at $now, not $position"
sleep 0.5
shot "$SCRATCH/back.png"
[ "$(count_pixels "$SCRATCH/back.png" 190 22 360 294 'r>0.8&&g<0.2&&b<0.2')" -gt 30 ] || fail "no red Start entry after F11 again"
echo "ok: F11 again restores the $before window at $position with the picture at 1:1"

# One fullscreen state for F11, the options screen and settings.ini.
open_options() {
    mark_trace
    press Down
    press Down
    press z
    wait_trace "screen=optionbox"
}
full_screen() { [ "$(geometry)" = 1600x1200 ] && [ "$(xdotool getwindowgeometry "$WID" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')" = 0,0 ]; }
settings_say() { grep -qx "fullscreen=$1" "$SCRATCH/game/settings.ini" 2>/dev/null; }

press F11
poll 10 full_screen || fail "a third F11 left the window at $(xdotool getwindowgeometry "$WID" | tr '\n' ' ')"
open_options
[ "$(last_trace options | cut -d, -f2)" = " fullscreen on" ] || fail "after F11 the options read: $(last_trace options)"
poll 5 settings_say 1 || fail "after F11 settings.ini holds: $(cat "$SCRATCH/game/settings.ini" 2>/dev/null)"
echo "ok: a third F11 fills the screen again, and the options and settings.ini know it"

# 全屏 (the second entry) back to 关 and to 开 from the options screen.
mark_trace
press Down
press Right
wait_trace "options=volume 10, fullscreen off, .*"
poll 10 eval '[ "$(geometry)" = "$before" ]' || fail "全屏 关 left the window at $(geometry), not $before"
poll 5 settings_say 0 || fail "settings.ini holds: $(cat "$SCRATCH/game/settings.ini")"
mark_trace
press Right
wait_trace "options=volume 10, fullscreen on, .*"
poll 10 full_screen || fail "全屏 开 left the window at $(xdotool getwindowgeometry "$WID" | tr '\n' ' ')"
sleep 0.5
shot "$SCRATCH/options-full.png"
[ "$(count_pixels "$SCRATCH/options-full.png" 60 1200 0 0 'r+g+b<0.05')" = 72000 ] || fail "全屏 开: no black bar left of the scaled picture"
echo "ok: 全屏 开 and 关 on the options screen cover the screen and give the window back"

# Alt+Enter (either Enter) is the window's key like F11: it toggles the same
# state, the options screen shows it at once and settings.ini keeps it, and
# nothing else on the screen takes the key.
rest_of() { last_trace options | sed 's/fullscreen [a-z]*//'; }
others=$(rest_of)
mark_trace
press alt+Return
wait_trace "options=volume 10, fullscreen off, .*"
poll 10 eval '[ "$(geometry)" = "$before" ]' || fail "Alt+Enter left the window at $(geometry), not $before"
poll 5 settings_say 0 || fail "after Alt+Enter settings.ini holds: $(cat "$SCRATCH/game/settings.ini")"
[ "$(rest_of)" = "$others" ] || fail "Alt+Enter changed more than fullscreen: $(last_trace options)"
mark_trace
press alt+KP_Enter
wait_trace "options=volume 10, fullscreen on, .*"
poll 10 full_screen || fail "Alt+keypad Enter left the window at $(xdotool getwindowgeometry "$WID" | tr '\n' ' ')"
poll 5 settings_say 1 || fail "after Alt+keypad Enter settings.ini holds: $(cat "$SCRATCH/game/settings.ini")"
[ "$(rest_of)" = "$others" ] || fail "Alt+keypad Enter changed more than fullscreen: $(last_trace options)"
sleep 0.5
shot "$SCRATCH/alt-enter-full.png"
[ "$(count_pixels "$SCRATCH/alt-enter-full.png" 60 1200 0 0 'r+g+b<0.05')" = 72000 ] || fail "Alt+Enter: no black bar left of the scaled picture"
echo "ok: Alt+Enter toggles fullscreen like F11, and the options and settings.ini agree"
close_window

# fullscreen=1 in settings.ini: the game starts covering the screen.
: >"$SCRATCH/vorla.out"
TRACE_MARK=0
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
poll 10 full_screen || fail "fullscreen=1 at start gave $(xdotool getwindowgeometry "$WID" | tr '\n' ' ')"
sleep 0.5
shot "$SCRATCH/start-full.png"
red=$(count_pixels "$SCRATCH/start-full.png" 480 60 940 710 'r>0.8&&g<0.2&&b<0.2')
[ "$red" -gt 150 ] || fail "fullscreen=1 at start: no red Start entry in the scaled picture ($red red pixels)"
echo "ok: fullscreen=1 in settings.ini starts over the whole screen with the scaled picture"
press F11
poll 10 eval '[ "$(geometry)" = "$before" ]' || fail "F11 after a fullscreen start left the window at $(geometry)"
poll 5 settings_say 0 || fail "F11 after a fullscreen start: settings.ini holds $(cat "$SCRATCH/game/settings.ini")"
echo "ok: and F11 gives the $before window back"
close_window
echo PASS

#!/usr/bin/env bash
# Gamepad play with the real program under its own Xvfb: a virtual pad
# (SDL's virtual joystick, driven through VORLA_TEST_PAD) is plugged in while
# the game runs, drives the menus and a short game (the heroine moves and
# shoots), pauses and quits it, and is unplugged again.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" gamepad

begin_session
start_ranking_server ok
rm -f "$SCRATCH/pad"
mkfifo "$SCRATCH/pad"
exec 7<>"$SCRATCH/pad"  # held open read-write: writing never blocks on the game
export VORLA_TEST_PAD="$SCRATCH/pad" VORLA_TRACE=1
pad() { echo "$*" >&7; }
tap() {
    pad button "$1" 1
    sleep 0.05
    pad button "$1" 0
}

start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
pad attach
wait_trace "options=.*, pad Vorla Test Pad, .*"
echo "ok: the pad plugged in while the game runs is seen"

mark_trace
tap a
wait_trace "screen=rankbox"
tap a
wait_trace "screen=characterbox"
tap a
wait_trace "screen=Panelbox"
echo "ok: the south button confirms through the menus into a game"
sleep 0.3
shot "$SCRATCH/start.png"
read -r x0 y0 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/start.png")"
[ "$x0" != none ] || fail "Tavi is not on the field at the start"

# Shoulder (slow: straight shots), south (shoot) and the stick right, then
# Start to pause and read the frozen field. A hit may put her back: retry.
seen=
for attempt in 1 2 3; do
    pad button rightshoulder 1
    pad button a 1
    pad axis leftx 32767
    sleep 0.4
    pad axis leftx 0
    sleep 0.8
    tap start
    pad button a 0
    pad button rightshoulder 0
    sleep 0.3
    shot "$SCRATCH/paused.png"
    [ "$(python3 "$HERE/analyze.py" count "$SCRATCH/paused.png" 0 120 215 10 430 110 50)" -ge 30 ] ||
        fail "no PAUSE! after Start"
    read -r x1 y1 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/paused.png")"
    shots=$(python3 "$HERE/analyze.py" shots "$SCRATCH/paused.png")
    if [ "$x1" != none ] && [ $((x1 - x0)) -ge 20 ] && [ "$shots" -ge 2 ]; then
        seen=yes
        break
    fi
    echo "note: try $attempt: Tavi at $x1,${y1:-}, $shots shots; again"
    tap start
done
[ -n "$seen" ] || fail "three tries without Tavi moved right and shooting"
echo "ok: with the stick and the south button Tavi moved from $x0,$y0 to $x1,$y1 with $shots shots on the field"
echo "ok: Start pauses the game"

mark_trace
tap b
wait_trace "screen=gameoverbox"
wait_trace "uploadtip=Tinsk已记账！" 20
mark_trace
tap start
wait_trace "screen=Mainbox"
echo "ok: east quits the paused game, Start leaves the game-over screen"

mark_trace
pad detach
wait_trace "options=.*, pad none, .*"
echo "ok: unplugged, the pad is gone from the options"

close_window
[ "$CLOSE_STATUS" = 0 ] || fail "closing ended the game with status $CLOSE_STATUS"
echo "PASS"

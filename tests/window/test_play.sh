#!/usr/bin/env bash
# A whole session with the real program under its own Xvfb: splash, main menu,
# Start, Easy, Tavi, play (she moves, her shots and the enemy's bullets are on
# the field), pause, resume, pause again, quit with X to the game-over screen,
# Esc back to the main menu. Prints the frame-rate reading seen during play.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" play

begin_session
start_ranking_server ok
export VORLA_TRACE=1
start_game
WID=$(wait_window)
echo "window $WID is up"

wait_trace "screen=Mainbox"
echo "ok: splash handed over to the main menu"

start_play 0 0
echo "ok: Start, Easy, Tavi: the game runs"
sleep 0.3
shot "$SCRATCH/start.png"
read -r x0 y0 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/start.png")"
[ "$x0" != none ] || fail "Tavi is not on the field at the start"

# Hold right with Shift (slow mode: straight red shots) and Z, then pause and
# read the frozen field at leisure. A hit can put her back at the start or
# catch her mid-blink, so a try may be repeated.
paused_pixels() { python3 "$HERE/analyze.py" count "$1" 0 120 215 10 430 110 50; }
seen=
for attempt in 1 2 3; do
    xdotool keydown shift
    xdotool keydown z
    xdotool keydown Right
    sleep 0.4
    xdotool keyup Right
    sleep 0.8
    press Escape
    xdotool keyup z
    xdotool keyup shift
    sleep 0.3
    shot "$SCRATCH/paused.png"
    [ "$(paused_pixels "$SCRATCH/paused.png")" -ge 30 ] || fail "no PAUSE! after Esc"
    read -r x1 y1 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/paused.png")"
    shots=$(python3 "$HERE/analyze.py" shots "$SCRATCH/paused.png")
    bullets=$(python3 "$HERE/analyze.py" bullets "$SCRATCH/paused.png")
    if [ "$x1" != none ] && [ $((x1 - x0)) -ge 20 ] && [ "$shots" -ge 2 ] && [ "$bullets" -ge 3 ]; then
        seen=yes
        break
    fi
    echo "note: try $attempt: Tavi at $x1,${y1:-}, $shots shots, $bullets bullets; again"
    press Escape
done
[ -n "$seen" ] || fail "three tries without Tavi moved, her shots and bullets on the field"
echo "ok: Tavi moved right from $x0,$y0 to $x1,$y1"
echo "ok: $shots straight shots and $bullets coloured bullets on the field"

sleep 0.5
shot "$SCRATCH/paused2.png"
cmp -s "$SCRATCH/paused.png" "$SCRATCH/paused2.png" || fail "the field kept moving while paused"
echo "ok: Esc pauses the game (PAUSE! shown, the field stands still)"
press Escape
sleep 0.5
shot "$SCRATCH/resumed.png"
[ "$(paused_pixels "$SCRATCH/resumed.png")" -lt 30 ] || fail "PAUSE! still shown after the second Esc"
cmp -s "$SCRATCH/paused2.png" "$SCRATCH/resumed.png" && fail "the game did not resume"
echo "ok: Esc resumes"
sleep 0.8

# The frame-rate reading last shown before the game was quit.
fps=$(last_trace fps)
quit_from_pause
wait_trace "uploadtip=Tinsk已记账！" 20
[ "$(ledger_lines)" = 1 ] || fail "expected one ledger line, found $(ledger_lines)"
[ "$(grep -c 'GET /index.php?game=vorla' "$SCRATCH/ranking.log")" = 1 ] || fail "expected one ranking request"
echo "ok: X on the pause ends the game: game-over screen, one ledger line, one ranking request, Tinsk已记账！"

mark_trace
press Escape
wait_trace "screen=Mainbox"
echo "ok: Esc on the game-over screen returns to the main menu"

close_window
[ "$CLOSE_STATUS" = 0 ] || fail "closing the window ended the game with status $CLOSE_STATUS"
echo "ok: closing the window ends the game with status 0"
echo "figure: frame-rate label during play read $fps (100 on an idle machine)"

#!/usr/bin/env bash
# A whole session with the real program under its own Xvfb: splash, main menu,
# Start, Easy, Tavi, play (she moves, her shots and the enemy's bullets are on
# the field), pause, resume, pause again, quit with X to the game-over screen,
# Esc back to the main menu. Prints the frame-rate reading seen during play.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
GAME_DIR=$(cd "$1" && pwd)
SCRATCH=$2/play
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$SCRATCH"
# shellcheck source=lib.sh
. "$HERE/lib.sh"

require_tools
start_xvfb
prepare_game
start_ranking_server ok
export VORLA_TRACE=1
start_game
WID=$(wait_window)
echo "window $WID is up"

wait_trace "screen=Mainbox"
echo "ok: splash handed over to the main menu"

start_play 0 0
echo "ok: Start, Easy, Tavi: the game runs"
sleep 0.5
shot "$SCRATCH/start.png"
read -r x0 y0 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/start.png")"
[ "$x0" != none ] || fail "Tavi is not on the field at the start"

# Slow mode (Shift) fires straight red shots; hold right and shoot.
xdotool keydown shift
xdotool keydown z
xdotool keydown Right
sleep 0.6
xdotool keyup Right
sleep 0.4
shot "$SCRATCH/play.png"
xdotool keyup z
xdotool keyup shift
read -r x1 y1 <<<"$(python3 "$HERE/analyze.py" hero "$SCRATCH/play.png")"
[ "$x1" != none ] || fail "Tavi is not on the field while playing"
[ $((x1 - x0)) -ge 20 ] || fail "Tavi did not move right: $x0,$y0 -> $x1,$y1"
echo "ok: Tavi moved right from $x0,$y0 to $x1,$y1"
shots=$(python3 "$HERE/analyze.py" shots "$SCRATCH/play.png")
[ "$shots" -ge 2 ] || fail "no shots on the field ($shots)"
echo "ok: $shots straight shots in flight"
bullets=$(python3 "$HERE/analyze.py" bullets "$SCRATCH/play.png")
[ "$bullets" -ge 3 ] || fail "no bullets on the field ($bullets)"
echo "ok: $bullets coloured bullets on the field"

# Let the frame-rate label settle over a few whole seconds.
mark_trace
wait_trace "fps=[0-9]+" 5
sleep 2.2
fps=$(last_trace fps)

# PAUSE! is drawn in the highlight colour at the bottom left of the field.
paused_pixels() { python3 "$HERE/analyze.py" count "$1" 0 120 215 10 430 110 50; }
press Escape
sleep 0.5
shot "$SCRATCH/paused.png"
[ "$(paused_pixels "$SCRATCH/paused.png")" -ge 30 ] || fail "no PAUSE! after Esc"
x_paused=$(python3 "$HERE/analyze.py" hero "$SCRATCH/paused.png")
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

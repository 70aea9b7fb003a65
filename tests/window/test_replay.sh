#!/usr/bin/env bash
# Replays with the real program: a game played with real key presses leaves
# one .vrp in replays/; --verify-replay reproduces the score its ledger line
# holds; the record screen plays it back (and keeps nothing); --replay shows
# the play screen and ends with status 0 after Esc on the game-over screen,
# also with the default player name still in NAME.txt.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" replay

begin_session
# Only what this test adds counts: no ledger or replays from earlier play.
rm -rf "$SCRATCH/game/replays" "$SCRATCH/game/Score.dat" "$SCRATCH/game/score.dat"
start_ranking_server ok
export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"

# Normal, Pelora: move, shoot, slow mode, a spell card, then quit from the pause.
start_play 1 1
xdotool keydown z
for i in 1 2 3; do
    xdotool keydown Left; sleep 0.4; xdotool keyup Left
    xdotool keydown shift; xdotool keydown Right; sleep 0.4; xdotool keyup Right; xdotool keyup shift
done
press x
sleep 1.5
xdotool keyup z
quit_from_pause
wait_trace "uploadtip=Tinsk已记账！" 20
echo "ok: a game played and quit from the pause"

cd "$SCRATCH/game"
shopt -s nullglob
files=(replays/*.vrp)
[ "${#files[@]}" = 1 ] || fail "expected one replay in replays/, found ${#files[@]}"
replay=${files[0]}
[[ "$(basename "$replay")" =~ ^[0-9]{8}-[0-9]{6}-[0-9]+\.vrp$ ]] || fail "replay name $(basename "$replay")"
[ -z "$(ls -A replays | grep -v '\.vrp$' || true)" ] || fail "left-over files in replays/: $(ls -A replays)"
echo "ok: one replay written: $replay ($(stat -c %s "$replay") bytes)"

ledger_score=$(head -n 1 Score.dat | cut -d' ' -f1)
status=0
json=$(./vorla --verify-replay "$replay" 2>"$SCRATCH/verify.err") || status=$?
[ "$status" = 0 ] || fail "--verify-replay exit $status: $json $(cat "$SCRATCH/verify.err")"
echo "$json" | grep -q "^{\"ok\":true,\"score\":$ledger_score," || fail "verified $json, ledger score $ledger_score"
echo "$json" | grep -q '"first_mismatch_tick":null' || fail "mismatch in $json"
echo "ok: --verify-replay reproduces the ledger's score $ledger_score: $json"

# One bit of the seed changed: the game goes elsewhere, exit 1 and where.
python3 - "$replay" "$SCRATCH/tampered.vrp" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
pos = 5  # magic and the format version
for _ in range(4):  # game version, player, time, ledger line: length-prefixed
    n = shift = 0
    while True:
        c = b[pos]; pos += 1
        n |= (c & 0x7F) << shift; shift += 7
        if c < 0x80: break
    pos += n
pos += 2  # difficulty, heroine
b[pos] ^= 1  # the seed's lowest bit
open(sys.argv[2], 'wb').write(b)
PY
status=0
json=$(./vorla --verify-replay "$SCRATCH/tampered.vrp" 2>/dev/null) || status=$?
[ "$status" = 1 ] || fail "another seed: exit $status, $json"
echo "$json" | grep -Eq '"first_mismatch_tick":[0-9]+' || fail "another seed: no mismatch tick in $json"
echo "ok: another seed: exit 1, $(echo "$json" | grep -Eo '"first_mismatch_tick":[0-9]+')"

status=0
./vorla --no-such-option >/dev/null 2>"$SCRATCH/option.err" || status=$?
[ "$status" = 2 ] && grep -q "unknown option" "$SCRATCH/option.err" || fail "an unknown option: exit $status"

printf 'garbage' >"$SCRATCH/garbage.vrp"
status=0
./vorla --verify-replay "$SCRATCH/garbage.vrp" >"$SCRATCH/garbage.out" 2>"$SCRATCH/garbage.err" || status=$?
[ "$status" = 2 ] || fail "garbage: exit $status"
grep -q "not a Vorla replay" "$SCRATCH/garbage.err" || fail "garbage: stderr $(cat "$SCRATCH/garbage.err")"
echo "ok: a file that is no replay: exit 2 and a message"
cd - >/dev/null

# The record screen: Z on the game plays its replay; nothing new is kept.
mark_trace
press Escape
wait_trace "screen=Mainbox"
mark_trace
press Down; press Down; press Down; press z
wait_trace "screen=recordbox"
mark_trace
press z
wait_trace "screen=Panelbox"
echo "ok: Z on the record screen plays the game's replay"
xdotool keydown z  # fast-forward to the end
wait_trace "screen=gameoverbox" 60
xdotool keyup z
mark_trace
press Escape
wait_trace "screen=recordbox"
[ "$(ledger_lines)" = 1 ] || fail "watching wrote to the ledger: $(ledger_lines) lines"
[ "$(grep -c 'GET /index.php?game=vorla' "$SCRATCH/ranking.log")" = 1 ] || fail "watching sent a ranking request"
[ "$(ls "$SCRATCH/game/replays" | wc -l)" = 1 ] || fail "watching wrote a replay"
echo "ok: after the playback Esc returns to the record screen; no ledger line, request or replay added"
close_window

# vorla --replay: the play screen, Esc ends the playback, Esc ends the program.
# A player sent a replay watches it on a fresh install, with the default name.
printf 'gelvi\r\n' >"$SCRATCH/game/NAME.txt"
(cd "$SCRATCH/game" && SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software exec ./vorla --replay "$replay" \
    >"$SCRATCH/vorla.out" 2>"$SCRATCH/vorla.err") &
GAME_PID=$!
WID=$(wait_window)
TRACE_MARK=0
wait_trace "screen=Panelbox"
shot "$SCRATCH/watching1.png"
# The recorded game fires its first bursts at times its seed decides: look
# for a while rather than at one moment.
bullets=0
for i in $(seq 1 12); do
    sleep 0.25
    shot "$SCRATCH/watching2.png"
    bullets=$(python3 "$HERE/analyze.py" bullets "$SCRATCH/watching2.png")
    [ "$bullets" -ge 3 ] && break
done
[ "$bullets" -ge 3 ] || fail "--replay: only $bullets bullets on the play screen"
cmp -s "$SCRATCH/watching1.png" "$SCRATCH/watching2.png" && fail "--replay: the field stands still"
echo "ok: --replay plays the game on the play screen ($bullets bullets in view, the field moving)"
mark_trace
press Escape
wait_trace "screen=gameoverbox"
press Escape
for i in $(seq 1 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" = 0 ] || fail "--replay ended with status $status: $(cat "$SCRATCH/vorla.err")"
[ "$(ledger_lines)" = 1 ] || fail "--replay wrote to the ledger"
echo "ok: Esc ends the playback, Esc on the game-over screen ends the program with status 0"

#!/usr/bin/env bash
# Finished games under the real program: each leaves one ledger line and one
# signed ranking request on a server on 127.0.0.1, whether quit from the pause
# or played until the lives run out; a stopped server reads as a failed
# submission with the ledger line kept; a server that never answers is given up
# after the time limit; the record screen then lists every game.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" ranking

begin_session
start_ranking_server ok
export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"

requests() { grep -c 'GET /index.php' "$SCRATCH/ranking.log" 2>/dev/null || true; }

# The last request carries the nine keys in order and the salt of its score.
check_request() {
    local line score salt expected
    line=$(grep 'GET /index.php' "$SCRATCH/ranking.log" | tail -n 1)
    [[ "$line" =~ ^GET\ /index\.php\?game=vorla\&mode=get\&name=windowtest\&score=([0-9]+)\&time=[0-9-]+%20[0-9]+%3A[0-9]+%3A[0-9]+\&salt=([0-9A-F]{32})\&difficulty=$1\&character=$2\&sheep=[0-9]+\ HTTP ]] ||
        fail "unexpected request: $line"
    score=${BASH_REMATCH[1]}
    salt=${BASH_REMATCH[2]}
    expected=$(printf '%s' "${score}quarn" | md5sum | cut -c1-32 | tr a-f A-F)
    [ "$salt" = "$expected" ] || fail "salt $salt is not the digest of ${score}quarn ($expected)"
    # The same score heads the newest ledger line, signed the same way.
    tail -n 1 "$SCRATCH/game/Score.dat" | grep -q "^$score .*#$expected"$'\r'"\$" ||
        fail "the ledger's last line does not match the request: $(tail -n 1 "$SCRATCH/game/Score.dat")"
}

# The ranking status as the game-over screen shows it now. (The trace reports
# changes only, and a quick answer can leave the text as the last game's.)
status_is() { [ "$(last_trace uploadtip)" = "$1" ]; }
wait_status() { poll "${2:-20}" status_is "$1" || fail "the status reads $(last_trace uploadtip), not $1"; }

back_to_menu() {
    mark_trace
    press Escape
    wait_trace "screen=Mainbox"
}

# 1. Easy, Tavi, quit from the pause.
start_play 0 0
sleep 1
quit_from_pause
wait_status "Tinsk已记账！"
[ "$(ledger_lines)" = 1 ] && [ "$(requests)" = 1 ] || fail "after game 1: $(ledger_lines) ledger lines, $(requests) requests"
check_request Easy Tavi
echo "ok: a game quit from the pause: one ledger line, one signed request, Tinsk已记账！"
back_to_menu

# 2. Lunatic, Pelora, flying up into the enemy until the lives run out.
start_play 3 1
mark_trace
xdotool keydown Up
wait_trace "screen=gameoverbox" 120
xdotool keyup Up
wait_status "Tinsk已记账！"
[ "$(ledger_lines)" = 2 ] && [ "$(requests)" = 2 ] || fail "after game 2: $(ledger_lines) ledger lines, $(requests) requests"
check_request Lunatic Pelora
echo "ok: a game played until the lives ran out: one more line and request, Tinsk已记账！"
back_to_menu

# 3. The server is gone: the submission fails, the ledger line stays.
stop_ranking_server
start_play 1 0
sleep 1
quit_from_pause
wait_trace "uploadtip=Tinsk记账失败！" 30
[ "$(ledger_lines)" = 3 ] || fail "after game 3: $(ledger_lines) ledger lines"
echo "ok: with the server stopped the status reads Tinsk记账失败！ and the line is kept"
back_to_menu

# 4. A server that accepts and never answers: slow notice, then given up.
start_ranking_server silent "$RANKING_PORT"
start_play 2 0
sleep 1
quit_from_pause
started=$SECONDS
wait_trace "uploadtip=Tinsk记账中...\\(网络不佳\\)" 10
wait_trace "uploadtip=Tinsk记账失败！" 30
waited=$((SECONDS - started))
[ "$waited" -ge 12 ] && [ "$waited" -le 25 ] || fail "the silent server was given up after $waited s, not about 15"
[ "$(ledger_lines)" = 4 ] || fail "after game 4: $(ledger_lines) ledger lines"
echo "ok: a silent server shows the slow-network notice and is given up after ${waited} s"
back_to_menu

# The record screen lists the four games.
mark_trace
for i in 1 2 3; do press Down; done
press z
wait_trace "screen=recordbox"
wait_trace "records=$((LEDGER_BASE + 4))"
echo "ok: the record screen lists the 4 games"

close_window
[ "$CLOSE_STATUS" = 0 ] || fail "closing the window ended the game with status $CLOSE_STATUS"
echo "ok: closing the window ends the game with status 0"

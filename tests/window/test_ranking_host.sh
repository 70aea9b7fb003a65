#!/usr/bin/env bash
# The ranking host chosen in settings.ini is where a finished game is sent:
# with no VORLA_RANKING_HOST in the environment, the game reads ranking_host
# from settings.ini and the signed request arrives at that server; with both,
# the environment wins and the host in the file hears nothing.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" ranking_host

# A fresh start of the game, an Easy game quit from the pause, and its result
# taken by the ranking.
play_a_game() {
    start_game
    TRACE_MARK=0  # a new run, a new trace
    WID=$(wait_window)
    wait_trace "screen=Mainbox"
    start_play 0 0
    sleep 0.5
    quit_from_pause
    wait_trace "uploadtip=Tinsk已记账！" 20
}
requests_in() { cat "$1" 2>/dev/null | grep -c 'GET /index.php' || true; }

begin_session
start_ranking_server ok
unset VORLA_RANKING_HOST
printf 'ranking_host=127.0.0.1:%s\n' "$RANKING_PORT" >"$SCRATCH/game/settings.ini"
export VORLA_TRACE=1
play_a_game
[ "$(requests_in "$SCRATCH/ranking.log")" = 1 ] || fail "the host in settings.ini got $(requests_in "$SCRATCH/ranking.log") requests"
grep 'GET /index.php' "$SCRATCH/ranking.log" | grep -q 'name=windowtest&score=' || fail "not the game's request: $(cat "$SCRATCH/ranking.log")"
echo "ok: the game went to the ranking_host of settings.ini"
close_window

# The environment comes first: a second stand-in, named only by the file,
# hears nothing.
python3 "$HERE/ranking_server.py" ok "$SCRATCH/file-host.port" "$SCRATCH/file-host.log" &
file_pid=$!
trap 'kill "$file_pid" 2>/dev/null || true; cleanup' EXIT
for i in $(seq 1 100); do [ -s "$SCRATCH/file-host.port" ] && break; sleep 0.05; done
[ -s "$SCRATCH/file-host.port" ] || fail "the second stand-in did not start"
printf 'ranking_host=127.0.0.1:%s\n' "$(cat "$SCRATCH/file-host.port")" >"$SCRATCH/game/settings.ini"
export VORLA_RANKING_HOST="127.0.0.1:$RANKING_PORT"
play_a_game
close_window
kill "$file_pid" 2>/dev/null || true
[ "$(requests_in "$SCRATCH/ranking.log")" = 2 ] || fail "VORLA_RANKING_HOST's server got $(requests_in "$SCRATCH/ranking.log") requests in all, not 2"
[ "$(requests_in "$SCRATCH/file-host.log")" = 0 ] || fail "the file's host was sent the game although the environment names another"
echo "ok: VORLA_RANKING_HOST comes before settings.ini"

#!/usr/bin/env bash
# End to end with our own ranking server: the real game under Xvfb, pointed at
# a real vorla-rank with VORLA_RANKING_HOST, finishes a game; the server
# stores it, the game uploads its replay, and the page lists the game with
# the verified mark. A forged GET with a correct salt but no replay is listed
# without it.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" rank_server
RANK=$(cd "$GAME_DIR/../server" && pwd)/vorla-rank
[ -x "$RANK" ] || fail "vorla-rank is not built next to the game ($RANK)"
command -v curl >/dev/null || fail "curl is missing (scripts/deps.sh --test installs it)"

begin_session
rm -rf "$SCRATCH/game/replays" "$SCRATCH/game/Score.dat" "$SCRATCH/rank"
# shellcheck source=../server/rank_lib.sh
. "$HERE/../server/rank_lib.sh"
start_rank_server "$RANK" "$SCRATCH/rank"
export VORLA_RANKING_HOST=${BASE#http://}
echo "vorla-rank on $BASE"

export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
# Easy, Tavi: shoot and move a little, then quit from the pause.
start_play 0 0
xdotool keydown z
xdotool keydown Left; sleep 0.5; xdotool keyup Left
xdotool keydown Right; sleep 0.5; xdotool keyup Right
xdotool keyup z
sleep 4  # long enough to be paused while it is watched below
# Each game has a seed of its own: now and then the heroine falls for the last
# time while she stands still, and the game ends by itself, on the same screen.
if traced "screen=gameoverbox"; then
    echo "ok: (the heroine fell before the pause: the game ended by itself)"
else
    quit_from_pause
fi
wait_trace "uploadtip=Tinsk已记账！" 30
echo "ok: the game finished and the ranking took it"
wait_trace "worldrank=世界排名 第 1 名 / 共 1 名" 30
grep -q "GET /api/place?difficulty=Easy&name=windowtest&score=" "$SCRATCH/rank/server.log" ||
    fail "no place request in the server's log"
echo "ok: the game-over screen shows the game's world rank"

replay=$(ls "$SCRATCH"/game/replays/*.vrp)
score=$(head -n 1 "$SCRATCH/game/Score.dat" | cut -d' ' -f1)
api() { curl -s "$BASE/api/scores?difficulty=Easy"; }
verified() { api | grep -q "\"name\":\"windowtest\",\"score\":$score,.*\"verified\":true"; }
poll 60 verified || fail "the game never showed as verified: $(api); server log: $(tail -n 5 "$SCRATCH/rank/server.log")"
grep -q "POST /replays 202 " "$SCRATCH/rank/server.log" || fail "no accepted replay upload in the log"
echo "ok: the replay went up and verified the game (score $score)"

id=$(api | grep -o '"replay":"/replays/[0-9]*\.vrp"' | head -n 1 | grep -o '[0-9]*')
curl -s -o "$SCRATCH/downloaded.vrp" "$BASE/replays/$id.vrp"
cmp -s "$SCRATCH/downloaded.vrp" "$replay" || fail "the downloaded replay differs from the game's file"
echo "ok: /replays/$id.vrp gives back the game's own file"

# The same file again is queued, and its job finds nothing left to verify;
# garbage is refused at once.
job=$(curl -s --data-binary "@$replay" -H 'Content-Type: application/octet-stream' "$BASE/replays" |
    grep -o '/replays/jobs/[0-9]*') || fail "a second upload of the replay was not queued"
for _ in $(seq 1 240); do
    status=$(curl -s -o /dev/null -w '%{http_code}' "$BASE$job")
    [ "$status" != 202 ] && break
    sleep 0.25
done
[ "$status" = 409 ] || fail "a second upload of the replay ended with $status"
status=$(curl -s -o /dev/null -w '%{http_code}' --data-binary "not a replay" "$BASE/replays")
[ "$status" = 400 ] || fail "garbage upload answered $status"

# A forger who knows the salt rule but has no replay.
forged=$((score + 1000))
salt=$(printf '%s' "${forged}quarn" | md5sum | cut -c1-32 | tr a-f A-F)
status=$(curl -s -o /dev/null -w '%{http_code}' \
    "$BASE/index.php?game=vorla&mode=get&name=forger&score=$forged&time=2026-12-12%2010%3A00%3A00&salt=$salt&difficulty=Easy&character=Tavi&sheep=0")
[ "$status" = 200 ] || fail "the forged GET answered $status"
curl -s "$BASE/?difficulty=Easy" >"$SCRATCH/page.html"
grep -q "<tr data-score=\"$forged\" data-verified=\"0\"><td class=\"num\">1</td><td class=\"name\"><a href=\"/player/forger\">forger</a>" \
    "$SCRATCH/page.html" || fail "the forged game is not first and unverified on the page"
grep -q "<tr data-score=\"$score\" data-verified=\"1\"><td class=\"num\">2</td><td class=\"name\"><a href=\"/player/windowtest\">windowtest</a>" \
    "$SCRATCH/page.html" || fail "the played game is not second and verified on the page"
grep -q "&#10003; replay" "$SCRATCH/page.html" || fail "no verified mark on the page"
echo "ok: the page lists the forged game without the mark and the played game with it"

# The record screen's online page: the Easy board, the played game's replay
# downloaded, checked and watched, with the study keys, and back to the board.
mark_trace
press Escape
wait_trace "screen=Mainbox"
press Down; press Down; press Down; press z
wait_trace "screen=recordbox"
mark_trace
press Right
wait_trace "online=Easy 2 0" 20
press Down
wait_trace "online=Easy 2 1"
press z
wait_trace "screen=Panelbox" 30
wait_trace "replay=REPLAY  windowtest  Easy  Tavi  1×"
grep -q "GET /replays/$id.vrp 200 " "$SCRATCH/rank/server.log" || fail "the replay was not downloaded from the server"
echo "ok: Z on the online board downloads the game's replay and plays it"
mark_trace
press space
wait_trace "replay=REPLAY  windowtest  Easy  Tavi  1×  暂停"
press Left
wait_trace "replay=REPLAY  windowtest  Easy  Tavi  ½×  暂停"
press space
press Escape
wait_trace "screen=gameoverbox"
mark_trace
press Escape
wait_trace "screen=recordbox"
[ "$(last_trace online)" = "Easy 2 1" ] || fail "back on the record screen on $(last_trace online), not the Easy board's second game"
[ "$(grep -c 'GET /index.php?game=vorla' "$SCRATCH/rank/server.log")" = 2 ] || fail "watching sent a ranking request"
echo "ok: pause and speed while watching; Esc comes back to the same board"

close_window
kill "$SERVER_PID"
status=0
wait "$SERVER_PID" || status=$?
SERVER_PID=
[ "$status" = 0 ] || fail "vorla-rank ended with status $status after SIGTERM"
echo "ok: vorla-rank stopped with status 0 on SIGTERM"

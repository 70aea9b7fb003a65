#!/usr/bin/env bash
# The second Options page with the real program under its own Xvfb: effects
# are heard (SDL's disk audio driver writes what would reach the speakers)
# and silent at volume 0; with other play keys, English texts and the running
# score chosen in settings.ini, a game is played and ended on those keys, the
# game-over screen speaks English, and its replay verifies.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" options_more

# Starts the game with audio written to $SCRATCH/audio.raw.
start_game_with_disk_audio() {
    rm -f "$SCRATCH/audio.raw"
    (cd "$SCRATCH/game" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SCRATCH/audio.raw" \
        SDL_RENDER_DRIVER=software exec ./vorla >"$SCRATCH/vorla.out" 2>"$SCRATCH/vorla.err") &
    GAME_PID=$!
}
# Whether the audio written after byte $1 holds anything louder than the
# last bit or so (the synthesiser at volume 0 still dithers by one step).
sound_after() { python3 - "$SCRATCH/audio.raw" "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) // 2 * 2:]
samples = struct.unpack('<%dh' % (len(data) // 2), data[:len(data) // 2 * 2])
sys.exit(0 if any(abs(s) > 64 for s in samples) else 1)
PY
}
audio_bytes() { stat -c %s "$SCRATCH/audio.raw" 2>/dev/null || echo 0; }

# Menu moves heard at effect volume 10 and not at 0; the music is silent in both.
begin_session
for volume in 10 0; do
    prepare_game
    printf 'music_volume=0\neffect_volume=%s\n' "$volume" >"$SCRATCH/game/settings.ini"
    export VORLA_TRACE=1
    start_game_with_disk_audio
    WID=$(wait_window)
    wait_trace "screen=Mainbox"
    sleep 0.5
    before=$(audio_bytes)
    for i in 1 2 3; do press Down; sleep 0.15; press Up; sleep 0.15; done
    sleep 1
    if [ "$volume" = 10 ]; then
        sound_after "$before" || fail "no effect heard for menu moves at effect volume 10"
        echo "ok: menu moves are heard at effect volume 10"
    else
        [ "$(audio_bytes)" -gt "$before" ] || fail "the disk audio driver wrote nothing"
        ! sound_after "$before" || fail "something was heard at effect volume 0 with the music silent"
        echo "ok: nothing is heard at effect volume 0"
    fi
    close_window
done

# Other keys, English and the running score.
prepare_game
cat >"$SCRATCH/game/settings.ini" <<'INI'
language=en
show_score=1
key_shoot=J
key_spell=K
key_pause=P
key_left=A
key_right=D
INI
start_ranking_server ok
export VORLA_TRACE=1
start_game
WID=$(wait_window)
wait_trace "screen=Mainbox"
xdotool getwindowname "$WID" | grep -q "^Vorla Preview$" || fail "window title is $(xdotool getwindowname "$WID")"
start_play 0 0
xdotool keydown j
for i in 1 2 3; do press a; press d; done
sleep 1
shot "$SCRATCH/play.png"
xdotool keyup j
# The running score, red digits in the side panel's lower corner.
red=$(count_pixels "$SCRATCH/play.png" 110 30 472 432 'r>0.8&&g<0.2&&b<0.2')
[ "$red" -gt 20 ] || fail "no running score in the side panel ($red red pixels)"
echo "ok: the running score is shown in the side panel"
# Esc no longer pauses; P does, and the spell key K quits the paused game.
mark_trace
press Escape
press p
sleep 0.3
press k
wait_trace "screen=gameoverbox"
wait_trace "uploadtip=Tinsk has your score!"
echo "ok: a game played on J, K, P, A and D ends from the pause on K, in English"
close_window
stop_ranking_server
replay=$(ls "$SCRATCH/game/replays/"*.vrp | head -n 1)
(cd "$SCRATCH/game" && ./vorla --verify-replay "$replay" >"$SCRATCH/verify.out") ||
    fail "the replay of a game on other keys does not verify: $(cat "$SCRATCH/verify.out")"
grep -q '"ok":true' "$SCRATCH/verify.out" || fail "verifier said $(cat "$SCRATCH/verify.out")"
echo "ok: its replay verifies"

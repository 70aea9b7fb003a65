#!/usr/bin/env bash
# The first start as a newcomer meets it: over SSH, with no display at all,
# the game says so in Chinese and English (naming DISPLAY and Wayland) and
# ends at once with a failure status instead of running unseen; on a desktop
# without a sound card, the sound libraries' own complaints stay off the
# terminal and at most one line says the music is off.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" first_start

require_tools
prepare_game

# No display: neither X11 nor Wayland, as over SSH without forwarding; and
# the same with X11 asked for by name.
no_display() {
    local what=$1
    shift
    (cd "$SCRATCH/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
        SDL_AUDIODRIVER=dummy "$@" ./vorla >"$SCRATCH/nodisplay.out" 2>"$SCRATCH/nodisplay.err") &
    GAME_PID=$!
    wait_game_end "a start without a display ($what)"
    err=$(cat "$SCRATCH/nodisplay.err")
    [ "$GAME_STATUS" != 0 ] || fail "$what: the game ended with status 0: $err"
    grep -q "DISPLAY" <<<"$err" && grep -q "Wayland\|WAYLAND_DISPLAY" <<<"$err" || fail "$what: the message names neither DISPLAY nor Wayland: $err"
    grep -q "桌面" <<<"$err" && grep -qi "desktop" <<<"$err" || fail "$what: the message is not in Chinese and English: $err"
    ! grep -q "XDG_RUNTIME_DIR" <<<"$err" || fail "$what: SDL's own noise reached the terminal: $err"
    echo "ok: $what: status $GAME_STATUS and: $err"
}
no_display "no display"
no_display "X11 asked for, no display" SDL_VIDEODRIVER=x11

# A desktop without a sound card: the real audio drivers are tried.
start_xvfb
export VORLA_TRACE=1
(cd "$SCRATCH/game" && exec env -u SDL_AUDIODRIVER SDL_RENDER_DRIVER=software ./vorla \
    >"$SCRATCH/vorla.out" 2>"$SCRATCH/vorla.err") &
GAME_PID=$!
WID=$(wait_window)
wait_trace "screen=Mainbox"
sleep 1
err=$(cat "$SCRATCH/vorla.err")
! grep -q "^ALSA lib\|^jack\|^pulse" <<<"$err" || fail "the sound libraries' noise reached the terminal: $err"
music=$(grep -c "Music is off" <<<"$err" || true)
others=$(grep -vc "Music is off" <<<"$err" || true)
[ "$music" -le 1 ] && [ "$others" = 0 ] || fail "expected at most one line, saying the music is off: $err"
if [ "$music" = 1 ]; then
    echo "ok: no sound card: one line: $err"
else
    echo "ok: a sound card answered; nothing on standard error"
fi
close_window
echo PASS

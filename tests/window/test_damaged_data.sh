#!/usr/bin/env bash
# Damaged music under the real mixer: garbage, empty, a folder or a named
# pipe in place of the pieces (and of the pad mappings). The game still opens its window, stays silent
# with a line or two on standard error (not a flood), and closing the window
# ends it promptly with status 0.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" damaged_data

begin_session
for round in garbage folder; do
    prepare_game
    bgm=$(find "$SCRATCH/game" -maxdepth 1 -iname bgm)
    rm -rf "$bgm"/*
    case $round in
    garbage)  # what a broken download leaves
        head -c 65536 /dev/zero | tr '\0' 'Z' >"$bgm/main.mid"
        : >"$bgm/ploon.mid"
        mkdir "$SCRATCH/game/gamecontrollerdb.txt" ;;
    folder)
        mkdir "$bgm/main.mid"
        mkfifo "$bgm/ploon.mid"
        # Pad mappings are read only from a regular file: a pipe would hang
        # the start before the window opens.
        mkfifo "$SCRATCH/game/gamecontrollerdb.txt" ;;
    esac
    start_game
    WID=$(wait_window)
    sleep 3  # the title music has been started by now
    close_window
    [ "$CLOSE_STATUS" = 0 ] || fail "$round: closing the window ended the game with status $CLOSE_STATUS"
    lines=$(wc -l <"$SCRATCH/vorla.err")
    [ "$lines" -le 10 ] || fail "$round: $lines lines on standard error: $(head -n 5 "$SCRATCH/vorla.err")"
    grep -q "main.mid is off" "$SCRATCH/vorla.err" || fail "$round: no word that the music is off"
    echo "ok: $round music: silent, $lines lines on standard error, the window closes"
done
echo "PASS"

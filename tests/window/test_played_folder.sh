#!/usr/bin/env bash
# The window tests after someone has played: the game folder they are given
# holds a ledger, replays, a settings file and a player's name. A test's game
# is a fresh copy of the program and the shipped data only, it counts only
# what it added, and the player's folder is left exactly as it was.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" played_folder

# A game folder someone has played in, made from the real one.
played="$SCRATCH/played"
rm -rf "$played"
cp -r "$GAME_DIR" "$played"
printf 'aria\r\n' >"$played/NAME.txt"
for score in 51500 3000 1234567; do
    printf '%s aria Tavi Easy 2026-12-01 20:15:00 #%s\r\n' "$score" \
        "$(printf '%s' "${score}quarn" | md5sum | cut -c1-32 | tr a-f A-F)" >>"$played/Score.dat"
done
mkdir -p "$played/replays"
printf 'not a replay' >"$played/replays/20261201-201500.rpl"
printf '[display]\r\nfullscreen=1\r\nscale=3\r\n' >"$played/settings.ini"
snapshot() { (cd "$played" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(snapshot)

# The copy a test plays in holds what ships and nothing the player left.
GAME_DIR="$played" prepare_game
expected=$( (cd "$HERE/../../data" && find . -mindepth 1 | sed 's,^\./,,'; echo vorla) | sort)
got=$(cd "$SCRATCH/game" && find . -mindepth 1 | sed 's,^\./,,' | sort)
[ "$got" = "$expected" ] || fail "the test's game folder holds other things than the shipped ones: $(diff <(echo "$expected") <(echo "$got") | tr '\n' ' ')"
[ "$(head -n 1 "$SCRATCH/game/NAME.txt")" = $'windowtest\r' ] || fail "the test's game does not have its own player name"
[ "$(ledger_lines)" = 0 ] || fail "a fresh copy counts $(ledger_lines) ledger lines"
echo "ok: a test's game folder is the program and the shipped data, without the player's files"

# A whole session, which counts its own ledger line, passes on the played folder.
"$HERE/test_play.sh" "$played" "$SCRATCH/session" >"$SCRATCH/session.log" 2>&1 ||
    fail "the session test fails on a played folder: $(tail -n 5 "$SCRATCH/session.log" | tr '\n' ' ')"
echo "ok: the session test passes on a folder with a ledger, replays and settings"

[ "$(snapshot)" = "$before" ] || fail "the player's folder was changed by the tests"
echo "ok: the player's folder is unchanged"
echo "PASS"

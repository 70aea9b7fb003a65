#!/usr/bin/env bash
# Nothing of the window's design shows at launch: until the splash comes, the
# window is one plain colour (its background), never the play screen's
# placeholder captions, hearts and bombs.
# Arguments: the game folder, a scratch folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh" "$@" first_frame

begin_session
export VORLA_TRACE=1
start_game
WID=$(wait_window)
# Screenshots as fast as they come until the splash is up: each is either
# a single colour or already shows the dark splash in the top left corner.
plain=0 n=0
while ! grep -q '^trace screen=' "$SCRATCH/vorla.out" && [ "$n" -lt 60 ]; do
    n=$((n + 1))
    shot "$SCRATCH/early.png" || continue
    colours=$(convert "$SCRATCH/early.png" -format '%k' info:)
    if [ "$colours" = 1 ]; then
        plain=$((plain + 1))
        continue
    fi
    dark=$(count_pixels "$SCRATCH/early.png" 150 150 0 0 'r+g+b<0.05')
    [ "$dark" = 22500 ] && break  # the splash: what comes next is the game's own
    cp "$SCRATCH/early.png" "$SCRATCH/placeholder.png"
    fail "screenshot $n at launch shows $colours colours and no splash (kept as placeholder.png)"
done
[ "$plain" -ge 1 ] || fail "no screenshot caught the window before the splash"
echo "ok: $plain screenshots at launch showed only the plain background, then the splash"

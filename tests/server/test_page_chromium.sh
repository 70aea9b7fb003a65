#!/usr/bin/env bash
# The leaderboard page in headless Chromium: a screenshot for a person to look
# at, and the rendered DOM checked for the Chinese name, the order of scores,
# the verified marks, and a name holding <script> shown as plain text.
#   test_page_chromium.sh VORLA_RANK SCRATCH
set -euo pipefail
RANK=$(realpath "$1")
SCRATCH=$2/page_chromium
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v chromium >/dev/null || fail "chromium is missing (scripts/deps.sh --test installs it)"
command -v curl >/dev/null || fail "curl is missing (scripts/deps.sh --test installs it)"

SERVER_PID=
cleanup() {
    if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

# shellcheck source=rank_lib.sh
. "$HERE/rank_lib.sh"
start_rank_server "$RANK" "$SCRATCH"

# name (percent-encoded), score, heroine
submit() {
    local salt
    salt=$(printf '%s' "$2quarn" | md5sum | cut -c1-32 | tr a-f A-F)
    curl -s -o /dev/null -w '%{http_code}' \
        "$BASE/index.php?game=vorla&mode=get&name=$1&score=$2&time=2026-12-12%2010%3A00%3A00&salt=$salt&difficulty=Hard&character=$3&sheep=7" |
        grep -qx 200 || fail "submission of $1 $2 was refused"
}
submit "%E5%B0%8F%E6%98%8E" 880000 Tavi                    # 小明
submit "%3Cscript%3Ealert(1)%3C%2Fscript%3E" 500000 Pelora  # <script>alert(1)</script>
submit "Pelora%20fan" 990000 Pelora
submit "slow%20%26%20steady" 120000 Tavi
# The top game carries the mark of a verified replay.
sqlite3 "$SCRATCH/rank.db" "UPDATE submissions SET verified = 1 WHERE score = 990000"

chrome() {
    timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --disable-quic --user-data-dir="$SCRATCH/profile-$1" \
        --hide-scrollbars --window-size=900,600 "${@:2}" 2>>"$SCRATCH/chromium.err"
}
chrome dom --dump-dom "$BASE/?difficulty=Hard" >"$SCRATCH/dom.html" || fail "chromium could not load the page"
chrome shot --screenshot="$SCRATCH/leaderboard.png" "$BASE/?difficulty=Hard" >/dev/null ||
    fail "chromium could not take the screenshot"
[ -s "$SCRATCH/leaderboard.png" ] || fail "no screenshot written"
echo "screenshot: $SCRATCH/leaderboard.png"

python3 "$HERE/check_page_dom.py" "$SCRATCH/dom.html"

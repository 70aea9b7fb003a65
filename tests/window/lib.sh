# Shared helpers of the window tests: a private Xvfb, the game started from a
# scratch copy of the game folder, screenshots and pixel checks, keys, closing
# the window like a window manager would. A test sources it with its own
# arguments (the game folder, a scratch folder) and its name:
#     . "$HERE/lib.sh" "$@" NAME
# which sets GAME_DIR and SCRATCH (a folder of its own) and a cleanup trap.

GAME_DIR=$(cd "$1" && pwd)
SCRATCH=$2/$3
mkdir -p "$SCRATCH"

# A private Xvfb and a fresh copy of the game with a player name.
begin_session() {
    require_tools
    start_xvfb
    prepare_game
}

# Everything the tests need, or a clear message saying what is missing.
require_tools() {
    local t missing=()
    for t in Xvfb xdotool import convert cc; do command -v "$t" >/dev/null || missing+=("$t"); done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "FAIL: missing tools: ${missing[*]} (install xvfb xdotool imagemagick build-essential)" >&2
        exit 1
    fi
}

XVFB_PID=
GAME_PID=
SERVER_PID=
cleanup() {
    set +e  # a process already gone must not stop the rest of the cleanup
    if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null; fi
    if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null; fi
    wait 2>/dev/null
    return 0
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a private Xvfb and exports DISPLAY. Xvfb picks a free display number
# itself (-displayfd), so tests running side by side never share a server.
start_xvfb() {
    local fifo="$SCRATCH/xvfb.display" n="" i
    rm -f "$fifo"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fifo" 2>"$SCRATCH/xvfb.log" &
    XVFB_PID=$!
    for i in $(seq 1 200); do
        n=$(head -n 1 "$fifo" 2>/dev/null || true)
        [ -n "$n" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
        sleep 0.1
    done
    [ -n "$n" ] || fail "Xvfb gave no display within 20 s"
    export DISPLAY=":$n"
    for i in $(seq 1 100); do
        xdotool getmouselocation >/dev/null 2>&1 && { echo "Xvfb ready on $DISPLAY"; return 0; }
        sleep 0.1
    done
    fail "Xvfb on $DISPLAY does not answer"
}

# A fresh game folder in the scratch dir (the game writes beside itself): the
# program from the game folder and the shipped data from data/, never what a
# player left beside them (ledger, replays, settings), with a player name set
# so start-up goes through.
SHIPPED_DATA=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../data" && pwd)
LEDGER_BASE=0
prepare_game() {
    rm -rf "$SCRATCH/game"
    mkdir -p "$SCRATCH/game"
    [ -x "$GAME_DIR/vorla" ] || fail "no vorla program in $GAME_DIR"
    cp "$GAME_DIR/vorla" "$SCRATCH/game/"
    cp -r "$SHIPPED_DATA"/. "$SCRATCH/game/"
    printf 'windowtest\r\n' >"$SCRATCH/game/NAME.txt"
    rm -f "$SCRATCH/ranking.log"
    LEDGER_BASE=$(ledger_lines_all)
}

# Starts the game from its folder with silent audio and the software renderer
# (pixel-exact and the same on every machine).
start_game() {
    (cd "$SCRATCH/game" && SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software exec ./vorla \
        >"$SCRATCH/vorla.out" 2>"$SCRATCH/vorla.err") &
    GAME_PID=$!
}

# Waits until the game's window is mapped; prints its id.
wait_window() {
    local i wid
    for i in $(seq 1 300); do
        wid=$(xdotool search --onlyvisible --name Vorla 2>/dev/null | head -n 1)
        if [ -n "$wid" ]; then
            echo "$wid"
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before showing its window: $(cat "$SCRATCH/vorla.err")"
        sleep 0.1
    done
    fail "no window named Vorla within 30 s"
}

# Screenshot of the window into $1.
shot() { import -window "$WID" "$1" 2>/dev/null; }

# How many pixels of image $1 in the box W H X Y satisfy the fx test $2
# (r, g, b in 0..1).
count_pixels() {
    convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -fx "$6" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# The colour of pixel X Y of image $1 as "R,G,B" (0..255).
pixel_of() {
    convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info: 2>/dev/null
}

# Presses a key long enough for the game to see it (real key events through
# XTEST; the window has the focus without a window manager).
press() {
    xdotool keydown "$1"
    sleep 0.05
    xdotool keyup "$1"
}

# Polls: runs "$2..." every 0.25 s until it succeeds or $1 seconds pass.
poll() {
    local limit=$1 start=$SECONDS
    shift
    while ! "$@"; do
        [ $((SECONDS - start)) -ge "$limit" ] && return 1
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        sleep 0.25
    done
}

# Closes the window like a window manager's close button; the game's exit
# status lands in CLOSE_STATUS.
CLOSE_STATUS=
close_window() {
    local helper="$SCRATCH/wm_delete"
    [ -x "$helper" ] || cc -O1 -o "$helper" "$HERE/wm_delete.c" -lX11 || fail "cannot build the close helper (libx11-dev)"
    "$helper" "$WID" || fail "could not send the close request"
    wait_game_end "the close request"
    CLOSE_STATUS=$GAME_STATUS
}

# Waits up to 20 s for the game to end after $1 (what was done to end it);
# its exit status lands in GAME_STATUS.
GAME_STATUS=
wait_game_end() {
    local i
    for i in $(seq 1 200); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            GAME_STATUS=0
            wait "$GAME_PID" || GAME_STATUS=$?
            GAME_PID=
            return 0
        fi
        sleep 0.1
    done
    fail "the game did not end within 20 s of $1"
}

# --- playing a session --------------------------------------------------------

# Starts the stand-in ranking server on 127.0.0.1 in mode $1 ("ok" or "silent"),
# on port $2 if given, and points the game at it. Requests land in
# $SCRATCH/ranking.log; the port in RANKING_PORT.
RANKING_PORT=
start_ranking_server() {
    local mode=$1 port=${2:-}
    rm -f "$SCRATCH/ranking.port"
    python3 "$HERE/ranking_server.py" "$mode" "$SCRATCH/ranking.port" "$SCRATCH/ranking.log" $port &
    SERVER_PID=$!
    local i
    for i in $(seq 1 100); do
        [ -s "$SCRATCH/ranking.port" ] && break
        sleep 0.05
    done
    [ -s "$SCRATCH/ranking.port" ] || fail "the ranking server did not start"
    RANKING_PORT=$(cat "$SCRATCH/ranking.port")
    export VORLA_RANKING_HOST="127.0.0.1:$RANKING_PORT"
    # Never through a proxy the environment may name: the request stays on loopback.
    export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
}

stop_ranking_server() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=
}

# The game's trace (VORLA_TRACE=1) goes to $SCRATCH/vorla.out. traced PATTERN
# succeeds once a trace line matching the extended regex has appeared after
# line TRACE_MARK (set by mark_trace).
TRACE_MARK=0
mark_trace() { TRACE_MARK=$(wc -l <"$SCRATCH/vorla.out"); }
traced() { tail -n +"$((TRACE_MARK + 1))" "$SCRATCH/vorla.out" | grep -Eq "^trace ($1)\$"; }
wait_trace() {
    local pattern=$1 limit=${2:-20}
    poll "$limit" traced "$pattern" || fail "no 'trace $pattern' within $limit s; trace so far: $(tail -n 20 "$SCRATCH/vorla.out" | tr '\n' ' ')"
}

# The last value the trace gave for $1 (screen, fps, uploadtip, lives, records).
last_trace() { grep "^trace $1=" "$SCRATCH/vorla.out" | tail -n 1 | cut -d= -f2-; }

# Main menu -> difficulty (Down presses $1) -> heroine (Right presses $2) -> play.
start_play() {
    local downs=$1 rights=$2 i
    mark_trace
    press z
    wait_trace "screen=rankbox"
    for i in $(seq 1 "$downs"); do press Down; done
    press z
    wait_trace "screen=characterbox"
    for i in $(seq 1 "$rights"); do press Right; done
    press z
    wait_trace "screen=Panelbox"
}

# Pauses the game in play and quits it from the pause with X.
quit_from_pause() {
    mark_trace
    press Escape
    sleep 0.3
    press x
    wait_trace "screen=gameoverbox"
}

ledger_lines_all() {
    if [ -f "$SCRATCH/game/Score.dat" ]; then grep -c . "$SCRATCH/game/Score.dat" || true; else echo 0; fi
}
# The ledger lines this test added.
ledger_lines() { echo $(($(ledger_lines_all) - LEDGER_BASE)); }

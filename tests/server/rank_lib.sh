# Shared by the shell tests that need the real ranking server. Sourced; uses
# the caller's fail function and SERVER_PID variable.
#   start_rank_server VORLA_RANK DIR [ARGS...]
#                    starts it on a free port of 127.0.0.1 with SQLite in DIR
#                    and ARGS; sets SERVER_PID and BASE (http://127.0.0.1:PORT).
#                    A RANK_PREFIX array (strace, say) runs it under a watcher.
start_rank_server() {
    local rank=$1 dir=$2 port
    shift 2
    mkdir -p "$dir"
    (cd "$dir" && exec ${RANK_PREFIX[@]+"${RANK_PREFIX[@]}"} "$rank" "$@" --listen 127.0.0.1:0 --database sqlite:rank.db \
        >server.log 2>server.err) &
    SERVER_PID=$!
    # Up to 30 s, as the C++ tests allow: a loaded two-core machine can be slow to start it.
    for _ in $(seq 1 600); do
        grep -q "listening on" "$dir/server.log" 2>/dev/null && break
        kill -0 "$SERVER_PID" 2>/dev/null || break
        sleep 0.05
    done
    port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$dir/server.log" | grep -o '[0-9]*$') ||
        fail "vorla-rank did not start: $(cat "$dir/server.err")"
    BASE="http://127.0.0.1:$port"
    # Never through a proxy the environment may name: the requests stay on loopback.
    export no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost
}

#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the ranking server's tests and load tool.
#   pg_cluster.sh start DIR OWNER_PID   creates and starts a cluster in DIR
#                             (listening on a unix socket in DIR only, no TCP),
#                             prints its URL; it is stopped and DIR removed as
#                             soon as process OWNER_PID ends, however it ends
#   pg_cluster.sh stop DIR    stops it (DIR is left for the caller to remove)
# Exit status 3: PostgreSQL is not installed here.
# PG_CLUSTER_FSYNC=on makes the cluster flush its commits to disk as a real
# one does (the load figures want that); tests leave it off for speed.
set -euo pipefail
cmd=$1
dir=$(cd "$2" && pwd)

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
    echo "PostgreSQL is not installed (Debian package postgresql; scripts/deps.sh --test installs it)" >&2
    exit 3
fi

# The server refuses to run as root: run it as the postgres user then.
as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# The start time of process $1 (a number that changes when its id is reused),
# or nothing once it has ended (a zombie has ended too).
started_at() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    # shellcheck disable=SC2086  # the fields, split on purpose
    set -- $stat
    [[ $1 == Z ]] || echo "${20}"
}

case "$cmd" in
start)
    owner=${3:?usage: pg_cluster.sh start DIR OWNER_PID}
    owner_started=$(started_at "$owner")
    [[ -n "$owner_started" ]] || { echo "pg_cluster.sh: no process $owner to tie the cluster to" >&2; exit 2; }
    if [[ $(id -u) -eq 0 ]]; then chown postgres "$dir"; fi
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U vorla -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    # Unix socket only, in the cluster's own folder: nothing else can reach it
    # and no port can clash with another test's cluster.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=5432 -c fsync=${PG_CLUSTER_FSYNC:-off} -c max_connections=100" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    # A test run that crashes, fails an assertion at exit or is killed on a
    # timeout never reaches its own stop: this watchdog, in a session of its
    # own and holding none of the caller's output, stops the cluster when the
    # owner is gone, so no postmaster (nor its folder) outlives its run. It
    # ends by itself once the cluster is stopped or its folder removed.
    setsid bash -c '
        dir=$1 bin=$2 owner=$3 since=$4
        '"$(declare -f started_at as_owner)"'
        while [[ -f "$dir/data/postmaster.pid" ]]; do
            if [[ "$(started_at "$owner")" != "$since" ]]; then
                as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop
                rm -rf "$dir"  # nobody is left to remove it
                break
            fi
            sleep 1
        done' pg-watchdog "$dir" "$bin" "$owner" "$owner_started" </dev/null >/dev/null 2>&1 &
    as_owner "$bin/createdb" -h "$dir" -U vorla rank
    # Reachable for the tests' own user too when they run as root.
    chmod 755 "$dir"
    echo "postgresql://vorla@/rank?host=$dir"
    ;;
stop)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || true
    ;;
*)
    echo "usage: pg_cluster.sh start DIR OWNER_PID | stop DIR" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The tests' PostgreSQL cluster never outlives the run it belongs to: while
# its owner lives it serves, and once the owner is killed (before anyone has
# even reaped it) the cluster stops by itself and its folder is removed. A postmaster left behind would
# hold memory and files into the next CI run on the same machine.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dir=$(mktemp -d /tmp/vorla-pg-watchdog-XXXXXX)
owner=
cleanup() {
    set +e
    [ -n "$owner" ] && kill -9 "$owner" 2>/dev/null
    "$HERE/pg_cluster.sh" stop "$dir" >/dev/null 2>&1
    rm -rf "$dir"
}
trap cleanup EXIT

# The owner: a process of ours that we kill as a timeout would.
sleep 600 &
owner=$!

status=0
url=$("$HERE/pg_cluster.sh" start "$dir" "$owner" 2>"$dir.err") || status=$?
if [ "$status" = 3 ] && [ -z "${CI:-}" ]; then
    echo "SKIP: $(cat "$dir.err")"
    rm -f "$dir.err"
    exit 77
fi
rm -f "$dir.err"
[ "$status" = 0 ] || fail "the cluster did not start (status $status)"
case "$url" in postgresql://*) ;; *) fail "no URL from the start: $url" ;; esac

postmaster=$(head -n 1 "$dir/data/postmaster.pid")
kill -0 "$postmaster" 2>/dev/null || fail "no postmaster after the start"

sleep 3
kill -0 "$postmaster" 2>/dev/null || fail "the cluster stopped while its owner was still running"
echo "ok: the cluster serves while its owner runs"

# Killed and not reaped yet: a zombie counts as gone.
kill -9 "$owner"
for _ in $(seq 1 120); do
    kill -0 "$postmaster" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$postmaster" 2>/dev/null && fail "the postmaster ($postmaster) is still running 60 s after its owner was killed"
wait "$owner" 2>/dev/null || true
owner=
for _ in $(seq 1 20); do
    [ -e "$dir" ] || break
    sleep 0.5
done
[ -e "$dir" ] && fail "the cluster's folder $dir is left behind"
echo "ok: the cluster stopped by itself once its owner was killed, and its folder went with it"

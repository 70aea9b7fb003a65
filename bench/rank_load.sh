#!/usr/bin/env bash
# Load figures for vorla-rank with a million stored submissions, on SQLite and
# on a throw-away PostgreSQL cluster that flushes its commits (fsync on); each
# run prints the server's submissions/s next to the one-row-per-transaction
# rate of the same database on this machine. Everything stays on loopback.
#   bench/rank_load.sh [BUILD_DIR] [extra vorla_rank_load options]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
shift || true
LOAD=$BUILD/bench/vorla_rank_load
RANK=$BUILD/server/vorla-rank
[ -x "$LOAD" ] && [ -x "$RANK" ] || { echo "build vorla_rank_load and vorla-rank first" >&2; exit 1; }
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1

WORK=$(mktemp -d /tmp/vorla-rank-load-XXXXXX)
chmod 755 "$WORK"  # the cluster runs as the postgres user when we are root
PG_UP=
cleanup() {
    [ -n "$PG_UP" ] && "$ROOT/tests/server/pg_cluster.sh" stop "$WORK/pg" || true
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "== SQLite"
"$LOAD" --rank "$RANK" --database "sqlite:$WORK/rank.db" "$@"

echo "== PostgreSQL (fsync on)"
mkdir "$WORK/pg"
if URL=$(PG_CLUSTER_FSYNC=on "$ROOT/tests/server/pg_cluster.sh" start "$WORK/pg" $$); then
    PG_UP=1
    "$LOAD" --rank "$RANK" --database "$URL" "$@"
else
    echo "PostgreSQL could not be started; skipped"
fi

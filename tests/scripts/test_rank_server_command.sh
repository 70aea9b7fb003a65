#!/usr/bin/env bash
# scripts/rank-server as an operator meets it, in a scratch copy of the scripts
# with stand-ins for dpkg, apt and cmake that record what they were asked: it
# looks only for what building the server needs (not the game's fonts, not
# the test packages), configures without tests and benchmarks, builds only
# vorla-rank, and starts it on 127.0.0.1:8080 with SQLite in rank-data/,
# passing its own arguments on.
# Argument: a scratch folder.
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=stand_ins.sh
. "$HERE/stand_ins.sh" "$1" rank_server_command

# cmake records its arguments; a build leaves a server that records how and
# where it was started.
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$SCRATCH/cmake-calls"
if [ "$1" = --build ]; then
    mkdir -p build/server
    printf '#!/usr/bin/env bash\necho "$PWD $*" >"%s/started"\n' "$SCRATCH" >build/server/vorla-rank
    chmod +x build/server/vorla-rank
fi
STUB
chmod +x "$stubs"/*

repo=$SCRATCH/repo
mkdir -p "$repo"
cp -r "$SOURCE/scripts" "$repo/"
"$repo/scripts/rank-server" --rate-limit 5 </dev/null >"$SCRATCH/out" 2>&1 ||
    fail "rank-server failed: $(tail -n 5 "$SCRATCH/out")"

for pkg in libboost-dev libsqlite3-dev libpq-dev libsdl2-dev cmake; do
    grep -qx "$pkg" "$SCRATCH/queried" || fail "rank-server did not look for $pkg"
done
for pkg in fonts-arphic-uming timgm6mb-soundfont libgtest-dev xvfb postgresql chromium libcpp-httplib-dev wrk; do
    grep -qx "$pkg" "$SCRATCH/queried" && fail "rank-server looked for $pkg, which the server does not need"
done
[ ! -e "$SCRATCH/apt-calls" ] || fail "apt ran with everything installed: $(cat "$SCRATCH/apt-calls")"
echo "ok: only what building the server needs is looked for"

configure=$(grep -- '-S . -B build' "$SCRATCH/cmake-calls") || fail "no configure: $(cat "$SCRATCH/cmake-calls")"
for option in -DVORLA_SERVER=ON -DVORLA_TESTS=OFF -DVORLA_BENCH=OFF; do
    [[ "$configure" == *"$option"* ]] || fail "configured without $option: $configure"
done
grep -q -- '--build build .*--target vorla-rank$' "$SCRATCH/cmake-calls" ||
    fail "built more than the server: $(cat "$SCRATCH/cmake-calls")"
echo "ok: configured without tests and benchmarks, built only vorla-rank"

[ "$(cat "$SCRATCH/started")" = "$repo/rank-data --listen 127.0.0.1:8080 --database sqlite:rank.db --rate-limit 5" ] ||
    fail "the server started as: $(cat "$SCRATCH/started")"
echo "ok: started in rank-data/ on 127.0.0.1:8080 with SQLite, with the operator's options"

#!/usr/bin/env bash
# scripts/rank-server as an operator meets it, in a scratch copy of the scripts
# with stand-ins for dpkg, apt and cmake that record what they were asked: it
# looks only for what building the server needs (not the game's fonts, not
# the test packages), configures without tests and benchmarks, builds only
# vorla-rank, and starts it on 127.0.0.1:8080 with SQLite in rank-data/,
# passing its own arguments on. The browser game: built with scripts/web and
# served with --site when that works; when the build fails or Emscripten is
# missing, one line says so and the server starts without it.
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
# The web build's stand-in: leaves a site, or fails with its reason as the last line.
cat >"$repo/scripts/web" <<'STUB'
#!/usr/bin/env bash
echo "web $*" >>"$SCRATCH/web-calls"
echo "web: building at length"
if [ -e "$SCRATCH/web-fails" ]; then echo "web: fluidsynth failed on data/BGM/title.mid"; exit 1; fi
mkdir -p build-web/site && echo '<html><head></head></html>' >build-web/site/index.html
STUB
chmod +x "$repo/scripts/web"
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

[ "$(cat "$SCRATCH/started")" = "$repo/rank-data --listen 127.0.0.1:8080 --database sqlite:rank.db --site $repo/build-web/site --rate-limit 5" ] ||
    fail "the server started as: $(cat "$SCRATCH/started")"
grep -q "building at length" "$SCRATCH/out" && fail "the web build's own output reached the terminal"
echo "ok: started in rank-data/ on 127.0.0.1:8080 with SQLite and the browser game, with the operator's options"

# The web build fails: one line with its reason, and the ranking is served anyway.
touch "$SCRATCH/web-fails"
rm -rf "$repo/build-web/site" "$SCRATCH/started"
"$repo/scripts/rank-server" </dev/null >"$SCRATCH/out" 2>&1 || fail "rank-server failed: $(tail -n 5 "$SCRATCH/out")"
[ "$(cat "$SCRATCH/started")" = "$repo/rank-data --listen 127.0.0.1:8080 --database sqlite:rank.db" ] ||
    fail "after a failed web build the server started as: $(cat "$SCRATCH/started")"
said=$(grep -c "rank-server:" "$SCRATCH/out") || true
[ "$said" = 1 ] && grep -q "rank-server: the browser game did not build (web: fluidsynth failed on data/BGM/title.mid): serving without /play/" "$SCRATCH/out" ||
    fail "a failed web build was reported as: $(cat "$SCRATCH/out")"
echo "ok: a failed web build is one line, and the server starts without /play/"

# No Emscripten: the web build is not even tried. The PATH holds only the
# stand-ins and the few tools the scripts use.
tools=$SCRATCH/tools
mkdir -p "$tools"
for t in bash dirname mkdir tail nproc grep id cat rm chmod printf seq; do ln -sf "$(command -v "$t")" "$tools/$t"; done
rm -f "$SCRATCH/started" "$SCRATCH/web-calls"
PATH="$stubs:$tools" "$repo/scripts/rank-server" </dev/null >"$SCRATCH/out" 2>&1 ||
    fail "rank-server failed without emcc: $(tail -n 5 "$SCRATCH/out")"
[ ! -e "$SCRATCH/web-calls" ] || fail "scripts/web ran without Emscripten"
[ "$(cat "$SCRATCH/started")" = "$repo/rank-data --listen 127.0.0.1:8080 --database sqlite:rank.db" ] ||
    fail "without Emscripten the server started as: $(cat "$SCRATCH/started")"
grep -q "rank-server: Emscripten is not installed, so no browser game: serving without /play/" "$SCRATCH/out" ||
    fail "missing Emscripten was reported as: $(cat "$SCRATCH/out")"
echo "ok: without Emscripten one line says so, and the server starts without /play/"

# --web builds it all the same (scripts/web installs Emscripten) and is not
# passed on to vorla-rank.
rm -f "$SCRATCH/web-fails" "$SCRATCH/started"
PATH="$stubs:$tools" "$repo/scripts/rank-server" --web --listen 0.0.0.0:9090 </dev/null >"$SCRATCH/out" 2>&1 ||
    fail "rank-server --web failed: $(tail -n 5 "$SCRATCH/out")"
[ -s "$SCRATCH/web-calls" ] || fail "--web did not run scripts/web"
[ "$(cat "$SCRATCH/started")" = "$repo/rank-data --listen 127.0.0.1:8080 --database sqlite:rank.db --site $repo/build-web/site --listen 0.0.0.0:9090" ] ||
    fail "with --web the server started as: $(cat "$SCRATCH/started")"
echo "ok: --web builds the browser game without Emscripten on the PATH yet, and serves it"

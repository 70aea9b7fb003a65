#!/usr/bin/env bash
# scripts/test in a scratch copy with stand-ins for the packages, the build,
# ctest, the browser build and the sanitizer run: the normal tests run first, and a heading
# saying that the sanitizer run starts comes between them and its output; a
# failing ctest stops it before the sanitizer run.
# Argument: a scratch folder.
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=stand_ins.sh
. "$HERE/stand_ins.sh" "$1" test_command

cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*"
STUB
cat >"$stubs/ctest" <<'STUB'
#!/usr/bin/env bash
echo "CTEST RUNS"
[ ! -e "$SCRATCH/ctest-fails" ]
STUB
chmod +x "$stubs"/*

repo=$SCRATCH/repo
mkdir -p "$repo/build"
cp -r "$SOURCE/scripts" "$repo/"
printf '#!/usr/bin/env bash\necho "SANITIZE RUNS"\n' >"$repo/scripts/sanitize"
printf '#!/usr/bin/env bash\necho "WEB BUILDS"\n' >"$repo/scripts/web"

"$repo/scripts/test" >"$SCRATCH/out" 2>&1 || fail "scripts/test failed: $(cat "$SCRATCH/out")"
ctest_at=$(grep -n "^CTEST RUNS$" "$SCRATCH/out" | cut -d: -f1 || true)
heading_at=$(grep -n "^== Sanitizer run" "$SCRATCH/out" | cut -d: -f1 || true)
sanitize_at=$(grep -n "^SANITIZE RUNS$" "$SCRATCH/out" | cut -d: -f1 || true)
[ -n "$heading_at" ] || fail "no sanitizer heading in: $(cat "$SCRATCH/out")"
[ -n "$ctest_at" ] && [ -n "$sanitize_at" ] || fail "ctest or the sanitizer run missing: $(cat "$SCRATCH/out")"
[ "$ctest_at" -lt "$heading_at" ] && [ "$heading_at" -lt "$sanitize_at" ] ||
    fail "the heading is not between the tests and the sanitizer run: $(cat "$SCRATCH/out")"
echo "ok: the sanitizer run has its heading, after the tests"

touch "$SCRATCH/ctest-fails"
status=0
"$repo/scripts/test" >"$SCRATCH/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "a failing test run ended scripts/test with 0"
! grep -q "SANITIZE RUNS\|== Sanitizer run" "$SCRATCH/out" || fail "the sanitizer run started after failing tests"
echo "ok: failing tests stop scripts/test before the sanitizer run"
echo PASS

#!/usr/bin/env bash
# scripts/play as a newcomer meets it, in a scratch copy of the scripts with
# stand-ins for dpkg, apt and cmake that record what they were asked: the name
# is settled before anything is installed or built, kept asking for while it
# is empty or the default, and written where the build keeps it; without a
# terminal it stops at once naming NAME.txt; only the game's packages and the
# game's target are asked for; apt's output shows only when it fails.
# Argument: a scratch folder.
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=stand_ins.sh
. "$HERE/stand_ins.sh" "$1" play_command

# cmake records its arguments and, for a build, copies the data as the real
# build does and leaves a game that records the name it starts with.
cat >"$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
root=$PWD
name=$(head -n 1 "$root/build/game/NAME.txt" 2>/dev/null | tr -d '\r')
echo "cmake $* [name: $name]" >>"$SCRATCH/cmake-calls"
if [ "$1" = --build ]; then
    "$REAL_CMAKE" -DSRC="$root/data" -DDST="$root/build/game" -P "$root/tools/copy_data.cmake"
    printf '#!/usr/bin/env bash\ncd "$(dirname "$0")" && head -n 1 NAME.txt >"%s/started"\n' "$SCRATCH" >"$root/build/game/vorla"
    chmod +x "$root/build/game/vorla"
fi
STUB
chmod +x "$stubs"/*
# The real cmake, found past the stand-in, does the data copy.
REAL_CMAKE=$(PATH=${PATH#"$stubs:"} command -v cmake)
export REAL_CMAKE

# A fresh checkout: the scripts, the shipped data and the data copy.
checkout() {
    local repo=$SCRATCH/repo
    rm -rf "$repo" "$SCRATCH"/{queried,apt-calls,cmake-calls,started,missing,apt-fails,out}
    mkdir -p "$repo/tools"
    cp -r "$SOURCE/scripts" "$SOURCE/data" "$repo/"
    cp "$SOURCE/tools/copy_data.cmake" "$repo/tools/"
    REPO=$repo
    NAME_FILE=$repo/build/game/NAME.txt
}
first_line() { head -n 1 "$1" | tr -d '\r'; }

# 1. At a terminal on a fresh checkout: empty, blank and default answers are
#    refused; the name is saved before any install or build, survives the data
#    copy, and is what the game starts with.
checkout
printf '\n   \ngelvi\n  Ærin 羊 \n' | python3 "$HERE/with_tty.py" "$REPO/scripts/play" >"$SCRATCH/out" 2>&1 ||
    fail "play at a terminal failed: $(tail -n 5 "$SCRATCH/out")"
[ "$(grep -c 'Player name' "$SCRATCH/out")" = 4 ] || fail "expected 4 prompts: $(cat "$SCRATCH/out")"
[ "$(grep -c 'cannot be empty or gelvi' "$SCRATCH/out")" = 3 ] || fail "expected 3 refusals: $(cat "$SCRATCH/out")"
[ "$(head -n 1 "$NAME_FILE")" = $'Ærin 羊\r' ] || fail "NAME.txt holds $(od -c "$NAME_FILE" | head -n 2)"
[ "$(head -n 1 "$SCRATCH/started" | tr -d '\r')" = "Ærin 羊" ] || fail "the game did not start with the name"
while read -r line; do
    [[ "$line" == *"[name: Ærin 羊]" ]] || fail "cmake ran before the name was saved: $line"
done <"$SCRATCH/cmake-calls"
grep -q -- '-DVORLA_TESTS=OFF' "$SCRATCH/cmake-calls" && grep -q -- '-DVORLA_BENCH=OFF' "$SCRATCH/cmake-calls" ||
    fail "play configured tests or benchmarks: $(cat "$SCRATCH/cmake-calls")"
grep -q -- '--build build .*--target vorla' "$SCRATCH/cmake-calls" || fail "play built more than the game: $(cat "$SCRATCH/cmake-calls")"
for pkg in libgtest-dev libbenchmark-dev xvfb; do
    grep -qx "$pkg" "$SCRATCH/queried" && fail "play looked for the test package $pkg"
done
grep -qx libsdl2-mixer-dev "$SCRATCH/queried" || fail "play did not look for the game's packages"
echo "ok: at a terminal the name is asked first, refused while empty or gelvi, and kept through the build"

# 2. A name already given: no question, and a rebuild keeps it.
rm -f "$SCRATCH/started"
python3 "$HERE/with_tty.py" "$REPO/scripts/play" </dev/null >"$SCRATCH/out" 2>&1 || fail "a second play failed: $(cat "$SCRATCH/out")"
grep -q 'Player name' "$SCRATCH/out" && fail "asked again for a name already given"
[ "$(first_line "$SCRATCH/started")" = "Ærin 羊" ] || fail "the second start lost the name"
echo "ok: a name already given is not asked for again and survives a rebuild"

# 3. Without a terminal and without a name: a short message in both languages
#    naming the file, before anything is installed or built; the file is there.
checkout
status=0
"$REPO/scripts/play" </dev/null >"$SCRATCH/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "play without a terminal and without a name succeeded"
grep -q "还没有玩家名" "$SCRATCH/out" && grep -q "No player name yet" "$SCRATCH/out" ||
    fail "no message in Chinese and English: $(cat "$SCRATCH/out")"
[ "$(grep -c -F "$NAME_FILE" "$SCRATCH/out")" = 2 ] || fail "the message does not name $NAME_FILE: $(cat "$SCRATCH/out")"
[ "$(first_line "$NAME_FILE")" = gelvi ] || fail "the file to edit is not there"
[ ! -e "$SCRATCH/cmake-calls" ] && [ ! -e "$SCRATCH/queried" ] && [ ! -e "$SCRATCH/started" ] ||
    fail "play went on without a name"
echo "ok: without a terminal play stops at once, naming $NAME_FILE"

# 4. Once the player has edited it, play runs without a terminal.
printf 'aria\r\n' >"$NAME_FILE"
"$REPO/scripts/play" </dev/null >"$SCRATCH/out" 2>&1 || fail "play with a name and no terminal failed: $(cat "$SCRATCH/out")"
[ "$(first_line "$SCRATCH/started")" = aria ] || fail "the game did not start with the edited name"
echo "ok: with the name edited, play builds and starts unattended"

# 5. apt's chatter stays in the log; a failure shows its end and where it is.
checkout
printf 'aria\r\n' | install -D /dev/stdin "$NAME_FILE"
echo timgm6mb-soundfont >"$SCRATCH/missing"
"$REPO/scripts/play" </dev/null >"$SCRATCH/out" 2>&1 || fail "play with a package to install failed: $(cat "$SCRATCH/out")"
grep -q Unpacking "$SCRATCH/out" && fail "apt's output was shown although it succeeded"
grep -q "Installing 1 Debian packages.*deps.log" "$SCRATCH/out" || fail "no word of the installation: $(cat "$SCRATCH/out")"
grep -q "Unpacking something-200" "$REPO/build/deps.log" || fail "apt's output is not in the log"
touch "$SCRATCH/apt-fails"
rm -f "$SCRATCH/started"
status=0
"$REPO/scripts/play" </dev/null >"$SCRATCH/out" 2>&1 || status=$?
[ "$status" != 0 ] && [ ! -e "$SCRATCH/started" ] || fail "a failed installation went on to the game"
grep -q "E: Unable to locate package" "$SCRATCH/out" && grep -q "deps.log" "$SCRATCH/out" ||
    fail "a failed installation did not show the log: $(cat "$SCRATCH/out")"
[ "$(grep -c Unpacking "$SCRATCH/out")" -le 40 ] || fail "the whole log was shown"
echo "ok: apt's output is logged, and shown (its end) only when the installation fails"
echo "PASS"

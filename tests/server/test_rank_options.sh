#!/usr/bin/env bash
# vorla-rank's command line does what --help and the README say: every option
# the README names is in --help and the other way round; mistakes stop it with
# status 2 naming the option; --threads sets how many handler threads run;
# --verify-workers 0 leaves uploaded replays queued while 1 verifies them;
# --verify-cpu-seconds is the CPU limit its verifying child runs under.
# Arguments: vorla-rank, the README, a replay of a real game, a scratch folder.
set -uo pipefail
rank=$(realpath "$1") readme=$2 replay=$(realpath "$3") scratch=$4/rank_options
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"; mkdir -p "$scratch"
SERVER_PID=
fail() { echo "FAIL: $*"; exit 1; }
trap '[[ -n "$SERVER_PID" ]] && stop; true' EXIT
# shellcheck source=rank_lib.sh
. "$HERE/rank_lib.sh"

# 1. --help and the README name the same options.
help=$("$rank" --help) || fail "--help ended with status $?"
in_help=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
in_readme=$(sed -n '/^`vorla-rank --help` lists the options/,/^$/p' "$readme" | grep -o -- '`--[a-z][a-z-]*' | tr -d '`' | sort -u)
[[ -n "$in_readme" ]] || fail "the README no longer lists the options after \`vorla-rank --help\`"
missing=$(comm -23 <(echo "$in_readme") <(echo "$in_help"))
unlisted=$(comm -13 <(echo "$in_readme") <(echo "$in_help") | grep -vx -- '--help' || true)
[[ -z "$missing" ]] || fail "the README names options --help does not: $missing"
[[ -z "$unlisted" ]] || fail "--help names options the README does not: $unlisted"
echo "ok: --help and the README list the same $(wc -l <<<"$in_help") options"

# 2. Mistakes: status 2 and a line naming what is wrong.
while IFS='|' read -r args says; do
    # shellcheck disable=SC2086  # the arguments, split on purpose
    err=$("$rank" $args 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 2 ]] || fail "'$args' ended with status $status, not 2"
    grep -q -- "$says" <<<"$err" || fail "'$args' did not say '$says': $err"
done <<'CASES'
--no-such-option|unknown option --no-such-option
--threads|--threads needs a value
--threads many|--threads needs a whole number
--verify-workers -1|--verify-workers needs a whole number
--listen nowhere|--listen wants HOST:PORT
CASES
echo "ok: mistakes end with status 2 and say what is wrong"

threads_of() { ls "/proc/$1/task" | wc -l; }
start_with() {
    local dir=$scratch/$1
    shift
    start_rank_server "$rank" "$dir" "$@"
    sleep 0.3  # every thread started
}
# The server itself first: under strace, SERVER_PID is strace's, and strace
# outlives a SIGTERM of its own while the server runs on.
stop() {
    local kids
    kids=$(pgrep -P "$SERVER_PID" || true)
    # shellcheck disable=SC2086  # the ids, split on purpose
    kill $kids "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null
    SERVER_PID=
}

# 3. --threads: eight more handlers are eight more threads.
start_with one --threads 1
few=$(threads_of "$SERVER_PID"); stop
start_with nine --threads 9
many=$(threads_of "$SERVER_PID"); stop
[[ $((many - few)) -eq 8 ]] || fail "--threads 1 ran $few threads and --threads 9 ran $many"
echo "ok: --threads 9 runs eight handler threads more than --threads 1 ($few, $many)"

# The replay's own game, as the game sent it.
salt=$(printf '%s' "11000quarn" | md5sum | cut -c1-32 | tr a-f A-F)
get="/index.php?game=vorla&mode=get&name=Bot&score=11000&time=2000-01-01%2012%3A00%3A00&salt=$salt&difficulty=Easy&character=Tavi&sheep=1"
upload_and_wait() {  # prints the job's last status after up to $1 s
    local job status
    [[ $(curl -s -o /dev/null -w '%{http_code}' "$BASE$get") == 200 ]] || fail "the game's GET was refused"
    job=$(curl -s -X POST --data-binary @"$replay" -H 'Content-Type: application/octet-stream' "$BASE/replays" |
          grep -o '/replays/jobs/[0-9]*') || fail "the upload was not queued"
    for _ in $(seq 1 $(($1 * 10))); do
        status=$(curl -s -o /dev/null -w '%{http_code}' "$BASE$job")
        [[ $status != 202 ]] && break
        sleep 0.1
    done
    echo "$status"
}

# 4. --verify-workers 0 verifies nothing; 1 does.
start_with none --verify-workers 0
got=$(upload_and_wait 3); stop
[[ $got == 202 ]] || fail "with --verify-workers 0 the replay's job ended with $got"
start_with some --verify-workers 1
got=$(upload_and_wait 30); stop
[[ $got == 200 ]] || fail "with --verify-workers 1 the replay's job ended with $got, not 200"
echo "ok: --verify-workers 0 leaves the replay queued, 1 verifies it"

# 5. --verify-cpu-seconds is the verifying child's CPU limit.
RANK_PREFIX=(strace -f -qq -e trace=setrlimit,prlimit64 -o "$scratch/rlimits.log")
start_with cpu --verify-cpu-seconds 3
got=$(upload_and_wait 30); stop
RANK_PREFIX=()
[[ $got == 200 ]] || fail "with --verify-cpu-seconds 3 the replay's job ended with $got"
grep -Eq 'RLIMIT_CPU, \{rlim_cur=3, rlim_max=' "$scratch/rlimits.log" ||
    fail "no CPU limit of 3 s was set: $(grep RLIMIT_CPU "$scratch/rlimits.log")"
echo "ok: --verify-cpu-seconds 3 is the CPU limit the verifying child runs under"

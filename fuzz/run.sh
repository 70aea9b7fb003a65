#!/usr/bin/env bash
# Runs one libFuzzer target: every input of its seed corpus, then new inputs
# for SECONDS. New finds go to KEEP (a scratch folder by default, removed at
# the end) so the committed corpus is never written. Fails on any crash, leak,
# sanitizer report or timeout, leaving the input that did it in the output.
#   fuzz/run.sh BINARY CORPUS SECONDS [KEEP]
set -euo pipefail
binary=$1 corpus=$2 seconds=$3 keep=${4:-}
[[ -x "$binary" ]] || { echo "no fuzz target at $binary" >&2; exit 1; }
[[ -d "$corpus" ]] || { echo "no seed corpus at $corpus" >&2; exit 1; }
if [[ -z "$keep" ]]; then
  keep=$(mktemp -d "${TMPDIR:-/tmp}/vorla-fuzz-XXXXXX")
  trap 'rm -rf "$keep"' EXIT
fi
mkdir -p "$keep"
# One process, so one core: the machine is shared. An input that fails is
# saved in the working directory as <target>-crash-<hash> (or -leak-, -timeout-).
# Not exec: the shell must outlive the run so its EXIT trap removes the scratch
# folder; its status is the fuzzer's.
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$PWD/$(basename "$binary")-" -print_final_stats=1 "$keep" "$corpus"

#!/usr/bin/env bash
# fuzz/run.sh removes its scratch folder of new inputs whatever the target does,
# and passes the target's status on. The target here is a stand-in that leaves
# a file in the folder it is given (as libFuzzer writes its finds there) and
# then passes or fails.
# Argument: a scratch folder.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$1/fuzz_run
rm -rf "$scratch"; mkdir -p "$scratch/tmp" "$scratch/corpus" "$scratch/work"
failed=0
for want in 0 1; do
  cat >"$scratch/target" <<STUB
#!/usr/bin/env bash
for a in "\$@"; do
  if [[ -d "\$a" && "\$a" != "$scratch/corpus" ]]; then echo find >"\$a/new-input"; echo "\$a" >"$scratch/given"; fi
done
exit $want
STUB
  chmod +x "$scratch/target"
  (cd "$scratch/work" && TMPDIR="$scratch/tmp" "$root/fuzz/run.sh" "$scratch/target" "$scratch/corpus" 1 >/dev/null 2>&1)
  got=$?
  given=$(cat "$scratch/given" 2>/dev/null)
  left=$(ls -A "$scratch/tmp")
  if [[ -z "$given" ]]; then echo "FAIL: the target was given no folder for its finds"; failed=1
  elif [[ -e "$given" ]]; then echo "FAIL: target exiting $want left $given behind"; failed=1; rm -rf "$given"; fi
  if [[ $got -ne $want ]]; then echo "FAIL: target exiting $want made run.sh exit $got"; failed=1; fi
  if [[ -n "$left" ]]; then echo "FAIL: target exiting $want left $left in TMPDIR"; failed=1; fi
  rm -rf "${scratch:?}/tmp/"* "$scratch/given"
done
# A folder given to keep the finds is the caller's: it stays.
mkdir -p "$scratch/keep"
(cd "$scratch/work" && TMPDIR="$scratch/tmp" "$root/fuzz/run.sh" "$scratch/target" "$scratch/corpus" 1 "$scratch/keep" >/dev/null 2>&1)
[[ -f "$scratch/keep/new-input" ]] || { echo "FAIL: the KEEP folder lost its finds"; failed=1; }
[[ $failed -eq 0 ]] && echo "fuzz/run.sh cleans up and keeps the target's status"
exit $failed

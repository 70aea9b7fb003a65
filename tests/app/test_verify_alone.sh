#!/usr/bin/env bash
# `vorla --verify-replay` is the headless verifier: it must work on a server
# with no display, no audio device and no network, and must not even try to
# reach them. It runs here with an empty environment, in a network namespace
# of its own (no route anywhere), under strace: any socket, any device or
# display file, any font or soundfont opened is a failure.
# Arguments: the vorla program, a replay it must reproduce, a scratch folder.
set -uo pipefail
vorla=$1 replay=$2 scratch=$3/verify_alone
rm -rf "$scratch"; mkdir -p "$scratch"
if ! unshare -n true 2>/dev/null; then
    echo "SKIP: cannot make a network namespace here (needs root or user namespaces)"
    exit 77
fi
cd "$scratch"
env -i PATH=/usr/bin:/bin HOME="$scratch" \
    unshare -n strace -f -qq -e trace=socket,connect,open,openat -o trace.log \
    "$vorla" --verify-replay "$replay" >out.json 2>err.txt
rc=$?
failed=0
[[ $rc -eq 0 ]] || { echo "FAIL: exit status $rc"; cat err.txt; failed=1; }
grep -q '^{"ok":true,' out.json || { echo "FAIL: no reproduced result:"; cat out.json err.txt; failed=1; }
# Shared libraries load whatever the program does; everything else it opens
# or connects to is listed here.
reached=$(grep -E 'socket\(|connect\(|"/dev/(snd|dri|input|dsp)|\.X11-unix|\.Xauthority|/run/user|pulse|asound|\.sf[23]"|\.tt[fc]"|\.otf"' trace.log |
          grep -vE '\.so(\.[0-9]+)*"' || true)
if [[ -n "$reached" ]]; then
    echo "FAIL: the verifier reached for a display, a sound device, the network or a font:"
    echo "$reached" | head -n 20
    failed=1
fi
[[ $failed -eq 0 ]] && echo "ok: verified with no display, no audio and no network, touching none of them"
exit $failed

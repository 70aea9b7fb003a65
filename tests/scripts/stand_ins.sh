# Shared set-up of the command tests: a scratch folder of the test's own and
# stand-ins on the PATH for the package tools, which record what they were
# asked. A test sources it with its scratch root and its name:
#     . "$HERE/stand_ins.sh" "$1" NAME
# and adds its own cmake stand-in to $stubs (then `chmod +x "$stubs"/*`).
# dpkg-query reports every package installed except those listed in
# $SCRATCH/missing; apt-get fails when $SCRATCH/apt-fails exists.
set -euo pipefail
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SCRATCH=$1/$2
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

stubs=$SCRATCH/stubs
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
pkg=${!#}
echo "$pkg" >>"$SCRATCH/queried"
grep -qx "$pkg" "$SCRATCH/missing" 2>/dev/null || printf 'install ok installed'
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$SCRATCH/apt-calls"
for i in $(seq 1 200); do echo "Unpacking something-$i ..."; done
if [ -e "$SCRATCH/apt-fails" ]; then echo "E: Unable to locate package $*"; exit 100; fi
STUB
cat >"$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
chmod +x "$stubs"/*
export SCRATCH
export PATH="$stubs:$PATH"

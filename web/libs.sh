#!/usr/bin/env bash
# Builds the libraries the browser game links (SDL2, FreeType, SDL2_ttf,
# SDL2_mixer with Ogg Vorbis) for WebAssembly, from Debian's own source
# packages, into a cache outside the clone.
#
#   web/libs.sh            prints the prefix (building it first when needed)
#
# Sources come only through apt-get source, from a deb-src list this script
# writes beside its own apt state (the system's apt configuration is left as
# it is); nothing else is downloaded, and Emscripten's ports are never used.
# The prefix is keyed by every package version, the emcc version and this
# recipe, so a second run finds it and returns at once.
#
# Environment: VORLA_WEB_CACHE (default ~/.cache/vorla-web), NODE_PATH.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${VORLA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorla-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${VORLA_WEB_JOBS:-$(nproc)}"
log() { echo "web/libs: $*" >&2; }

# The order matters: each builds against the ones before it.
packages=(libogg libvorbis freetype libsdl2 libsdl2-ttf libsdl2-mixer)

# --- A private apt configuration that only knows Debian's source indexes ---
# One build at a time per cache: a second run waits for the first, then finds its work done.
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
apt_dir="$cache/apt"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: > "$apt_dir/empty.list"
write_src_list() {
  # The same archives the system installs from, as deb-src. Deb822 stanzas
  # and one-line entries are both turned around; only Debian's archives are
  # taken, since only they are known to carry the sources we need.
  local out="$apt_dir/parts/vorla-web-src.sources" f
  : > "$out.new"
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$f" ]] || continue
    grep -q 'debian' "$f" || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
           gsub(/(^|\n)#[^\n]*/, ""); sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$out.new"
  done
  if [[ -e /etc/apt/sources.list ]]; then
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' /etc/apt/sources.list \
      > "$apt_dir/parts/vorla-web-src.list"
  fi
  if [[ ! -s "$out.new" && ! -s "$apt_dir/parts/vorla-web-src.list" ]]; then
    cat > "$out.new" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  mv "$out.new" "$out"
}
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/empty.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Dir::State::status=/var/lib/dpkg/status" -o APT::Sandbox::User=root
          -o Debug::NoLocking=1)
[[ "$(id -u)" == 0 ]] || apt_opts+=(-o APT::Sandbox::User="$(id -un)")
if ! compgen -G "$apt_dir/lists/*Sources*" >/dev/null || [[ "${VORLA_WEB_REFRESH:-}" == 1 ]]; then
  write_src_list
  log "reading Debian's source indexes"
  apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1 \
    || { cat "$apt_dir/update.log" >&2; log "apt-get update of the source indexes failed"; exit 1; }
fi

# --- The key: every source version, the compiler and this recipe ---
declare -A version
for p in "${packages[@]}"; do
  dsc="$(apt-get "${apt_opts[@]}" source --print-uris "$p" 2>/dev/null | awk '/\.dsc /{print $2; exit}')"
  [[ -n "$dsc" ]] || { log "no source package $p in Debian's indexes"; exit 1; }
  v="${dsc%.dsc}"; version[$p]="${v#*_}"
done
emcc_version="$(emcc --version 2>/dev/null | awk 'NR==1{print $NF=="()" ? $(NF-1) : $NF}')"
[[ -n "$emcc_version" ]] || { log "emcc does not run (apt-get install emscripten node-acorn)"; exit 1; }
# Only the build recipe below counts, not how this script finds its sources.
recipe="$(sed -n '/^# --- Fetch and build/,$p' "$here/libs.sh" | sha256sum | cut -c1-10)"
key="emcc-$emcc_version"
for p in "${packages[@]}"; do key+="_$p-${version[$p]}"; done
key+="_r$recipe"
root="$cache/$key"
prefix="$root/prefix"
if [[ -e "$root/done" ]]; then echo "$prefix"; exit 0; fi

# --- Fetch and build what is missing, one package at a time ---
mkdir -p "$root/src" "$root/build" "$prefix"
tc="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake"
[[ -e "$tc" ]] || tc=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
common=(-DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_C_FLAGS="-O2" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW
        # Configure checks run their test programs under Node; this Node's own
        # fetch() cannot load a local .wasm, which old Emscripten output tries.
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch")

fetch() {  # unpacks the source of $1 and prints its folder
  local p="$1" v="${version[$1]}" d
  d="$(find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$p-*" | head -1)"
  if [[ -z "$d" ]]; then
    (cd "$root/src" && apt-get "${apt_opts[@]}" source "$p=$v" >"$root/src/$p.log" 2>&1) \
      || { cat "$root/src/$p.log" >&2; log "apt-get source $p=$v failed"; exit 1; }
    d="$(find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$p-*" | head -1)"
  fi
  echo "$d"
}

build() {  # build PACKAGE cmake-options...
  local p="$1"; shift
  [[ -e "$prefix/.built-$p" ]] && return 0
  local src b
  src="$(fetch "$p")"
  b="$root/build/$p"
  log "building $p ${version[$p]} (log: $b.log)"
  rm -rf "$b"
  { cmake -S "$src" -B "$b" "${common[@]}" "$@" \
      && cmake --build "$b" -j"$jobs" && cmake --install "$b"; } >"$b.log" 2>&1 \
    || { tail -40 "$b.log" >&2; log "$p failed to build"; exit 1; }
  touch "$prefix/.built-$p"
}

build libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build libvorbis -DOgg_ROOT="$prefix" -DBUILD_TESTING=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build libsdl2-ttf -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_DIR="$prefix"
build libsdl2-mixer -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF

{ for p in "${packages[@]}"; do echo "$p ${version[$p]}"; done; echo "emcc $emcc_version"; } > "$root/versions"
touch "$root/done"
log "libraries ready in $prefix"
echo "$prefix"

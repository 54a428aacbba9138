#!/usr/bin/env bash
# Installs what the engine builds against: Debian's packages, plus SDL 3 and
# Dear ImGui built from Debian's newer source packages into a folder outside
# the clone. Safe to run again: every step that is done already is skipped.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps=${BORKWIN_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/borkwin-deps}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$deps"

say() { printf 'setup: %s\n' "$*" >&2; }
die() { printf 'setup: %s\n' "$*" >&2; exit 1; }

# --- Debian packages ---------------------------------------------------------
packages=(
  cmake ninja-build pkg-config g++ libgtest-dev libbenchmark-dev
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxrandr-dev libxfixes-dev
  libxss-dev libxtst-dev libgl-dev libegl-dev libgles-dev libasound2-dev
  libpipewire-0.3-dev libdbus-1-dev
  libfreetype-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # FFmpeg's libraries that the program loads itself when it opens its first video.
  libavformat59 libavcodec59 libavutil57 libswscale6
  libunshield-dev zlib1g-dev libstb-dev
  xvfb xauth libgl1-mesa-dri fonts-liberation ffmpeg xorriso xz-utils patch
  clang libclang-rt-14-dev mold
)

# A -dev package must match the runtime library already on the system, or apt
# would upgrade that library on the way; pin it to the installed version.
declare -A pin_runtime=( [libdbus-1-dev]=libdbus-1-3 )

installed_version() { dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null | awk '$3=="installed"{print $4}'; }

missing=()
for p in "${packages[@]}"; do
  [ -n "$(installed_version "$p")" ] && continue
  rt=${pin_runtime[$p]:-}
  if [ -n "$rt" ] && v=$(installed_version "$rt") && [ -n "$v" ]; then
    missing+=("$p=$v")
  else
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || die "missing Debian packages (run as root to install): ${missing[*]}"
  say "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_install() { apt-get install -s --no-install-recommends "${missing[@]}"; }
  if ! apt_install >/dev/null 2>&1; then apt-get update -qq; fi
  # Never upgrade an installed system library as a side effect.
  upgrades=$(apt_install 2>/dev/null | awk '/^Inst [^ ]+ \[/{print $2}' || true)
  [ -z "$upgrades" ] || die "installing would upgrade system packages: $upgrades"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- Debian source packages for SDL 3 and Dear ImGui -------------------------
srcdir="$deps/src"
mkdir -p "$srcdir"

# Verifies the files named in a .dsc against its SHA-256 list.
check_dsc() {
  local dsc=$1 dir
  dir=$(dirname "$dsc")
  awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f&&NF==3{print $1"  "$3}' "$dsc" \
    | (cd "$dir" && sha256sum --quiet -c -)
}

# Takes the archive's mirror and keyring from the system's own Debian entry.
fetch_sources() {
  local apt="$deps/apt" uri keyring
  uri=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  keyring=$(awk '/^Signed-By:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1=="deb" && $2 !~ /^\[/ && $3 ~ /^(bookworm|stable)$/ {print $2; exit}' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || return 1
  [ -n "$keyring" ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  cat > "$apt/sources.list.d/borkwin-src.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: trixie sid
Components: main
Signed-By: $keyring
SRC
  local opts=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" -qq update >/dev/null 2>&1 || return 1
  (cd "$srcdir" && apt-get "${opts[@]}" -qq source --download-only "$@" >/dev/null 2>&1)
}

# Prints the newest .dsc of a package whose version matches a pattern.
find_dsc() { ls -1 "$srcdir"/"$1"_*.dsc 2>/dev/null | grep -E "/$1_$2" | sort -V | tail -n 1; }

fallback="$here/../shared/deps/debian-src"
need_fetch=()
[ -n "$(find_dsc libsdl3 '3\.2\.')" ] || need_fetch+=(libsdl3/trixie)
[ -n "$(find_dsc imgui '1\.92\.')" ] || need_fetch+=(imgui/sid)
if [ ${#need_fetch[@]} -gt 0 ]; then
  say "fetching source packages: ${need_fetch[*]}"
  if ! fetch_sources "${need_fetch[@]}" \
     || [ -z "$(find_dsc libsdl3 '3\.2\.')" ] || [ -z "$(find_dsc imgui '1\.92\.')" ]; then
    if [ -d "$fallback" ]; then
      say "archive could not serve them; using the checked copies in shared/deps"
      for dsc in "$fallback"/*.dsc; do
        check_dsc "$dsc" || die "checksum mismatch in $dsc"
        base=$(basename "$dsc" .dsc)
        cp -n "$fallback/${base%%_*}_"* "$srcdir/"
      done
    fi
  fi
fi
sdl_dsc=$(find_dsc libsdl3 '3\.2\.')
imgui_dsc=$(find_dsc imgui '1\.92\.')
[ -n "$sdl_dsc" ] || die "SDL 3 (Debian source package libsdl3 3.2.x) could not be fetched"
[ -n "$imgui_dsc" ] || die "Dear ImGui 1.92.x (Debian source package imgui) could not be fetched"
check_dsc "$sdl_dsc" || die "checksum mismatch in $sdl_dsc"
check_dsc "$imgui_dsc" || die "checksum mismatch in $imgui_dsc"

# Unpacks orig + Debian patches into a fresh folder.
unpack() {
  local dsc=$1 out=$2 orig debtar tmp
  orig=$(ls "${dsc%-*}".orig.tar.* | head -n 1)
  debtar=$(ls "${dsc%.dsc}".debian.tar.* | head -n 1)
  tmp="$out.tmp"
  rm -rf "$tmp" && mkdir -p "$tmp"
  tar xf "$orig" -C "$tmp" --strip-components=1
  tar xf "$debtar" -C "$tmp"
  if [ -f "$tmp/debian/patches/series" ]; then
    grep -vE '^\s*(#|$)' "$tmp/debian/patches/series" | while read -r p _; do
      patch -s -p1 -d "$tmp" < "$tmp/debian/patches/$p"
    done
  fi
  rm -rf "$out" && mv "$tmp" "$out"
}

sdl_version=$(basename "$sdl_dsc" .dsc)
imgui_version=$(basename "$imgui_dsc" .dsc)

if [ "$(cat "$deps/sdl3.stamp" 2>/dev/null)" != "$sdl_version" ]; then
  say "building SDL 3 ($sdl_version)"
  unpack "$sdl_dsc" "$deps/sdl3-src"
  rm -rf "$deps/sdl3-build" "$deps/sdl3"
  cmake -S "$deps/sdl3-src" -B "$deps/sdl3-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps/sdl3" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST_LIBRARY=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF \
    -DSDL_X11=ON -DSDL_OPENGL=ON -DSDL_OPENGLES=ON -DSDL_ALSA=ON -DSDL_PIPEWIRE=ON -DSDL_DBUS=ON \
    -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_PULSEAUDIO=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF \
    -DSDL_LIBUDEV=OFF -DSDL_IBUS=OFF -DSDL_VULKAN=OFF -DSDL_RPATH=ON >/dev/null
  cmake --build "$deps/sdl3-build" -j "$jobs" >/dev/null
  cmake --install "$deps/sdl3-build" >/dev/null
  echo "$sdl_version" > "$deps/sdl3.stamp"
fi

if [ "$(cat "$deps/imgui.stamp" 2>/dev/null)" != "$imgui_version" ]; then
  say "unpacking Dear ImGui ($imgui_version)"
  unpack "$imgui_dsc" "$deps/imgui"
  echo "$imgui_version" > "$deps/imgui.stamp"
fi

echo "$deps"

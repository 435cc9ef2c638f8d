#!/usr/bin/env bash
# Shared set-up of ./play and ./run-tests: install what is missing from Debian's
# packages, then configure and build into build/. Safe to run again: it installs
# nothing when everything is there, and ccache keeps rebuilds short.
#
#   scripts/setup.sh           everything: the game, tools, tests, benchmarks, fuzz replays
#   scripts/setup.sh --game    only the game and what it needs to run (./play)
#   scripts/setup.sh --fuzz    only the packages, for scripts/fuzz.sh
#
# Settings read: KRELVANE_JOBS (parallel build jobs, default: every core) and
# KRELVANE_BUILD_DIR (the build folder, default build/ beside this script's folder).
set -euo pipefail

ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KRELVANE_BUILD_DIR:-$ROOT_DIR/build}"

# Every package the game, its tools, tests and benchmarks need. Later work adds
# nothing here by hand: the whole list lives in this one place.
PACKAGES=(
    cmake g++ make pkg-config ccache
    libsdl2-dev
    # SDL's message boxes on X draw their text in the server's core fonts,
    # which a bare system lacks: without them an error box never shows.
    xfonts-base
    libglew-dev libgl-dev libglu1-mesa-dev
    libopenal-dev libvorbis-dev libogg-dev
    liblua5.2-dev libluabind-dev
    libtinyxml-dev
    libboost-dev libboost-filesystem-dev libboost-system-dev libboost-regex-dev
    libboost-date-time-dev libboost-thread-dev
    libpolyclipping-dev
    libfreetype-dev fonts-dejavu-core
    libcurl4-openssl-dev
    librsvg2-dev libcairo2-dev
    xvfb xauth libgl1-mesa-dri xdotool imagemagick vorbis-tools sox
    # ./run-tests --valgrind
    valgrind
    librecast-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

# With --fuzz: only the packages, plus what the fuzz build (scripts/fuzz.sh)
# needs on top: clang and its libFuzzer and sanitizer runtimes. It builds
# into its own folder, so nothing is built here then.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
packages_only=false
targets=()
if [[ "${1:-}" == "--fuzz" ]]; then
    PACKAGES+=("${FUZZ_PACKAGES[@]}")
    packages_only=true
elif [[ "${1:-}" == "--game" ]]; then
    # The executable depends on the assembled game folder, its atlases,
    # sounds, fonts and icon.
    targets=(--target krelvane)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Run this command as root, or install them with: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${#missing[@]} missing Debian packages..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $packages_only; then
    exit 0
fi

jobs=${KRELVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Compiler-cache hits from any clone: paths inside the checkout are hashed as
# relative ones, and the build folder's own path is left out of the hash (the
# debug information then names the folder that filled the cache).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT_DIR}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    # KRELVANE_SANITIZE is set by ./run-tests --sanitize/--tsan for their own folders.
    cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DKRELVANE_SANITIZE="${KRELVANE_SANITIZE:-}"
fi
cmake --build "$BUILD_DIR" -j "$jobs" "${targets[@]}"

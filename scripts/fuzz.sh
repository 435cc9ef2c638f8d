#!/usr/bin/env bash
# Runs every fuzz target (fuzz/) for a given time, a few at once.
#
#   scripts/fuzz.sh [seconds per target, default 600] [target names...]
#
# Builds the targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (its own folder: the ordinary
# build stays gcc), seeds each target from the game folder and tests/data/,
# and keeps what the fuzzer learns in build-fuzz/corpus/<target>/ for the next
# run. An input that crashes, hangs or exhausts memory lands in
# build-fuzz/findings/<target>/: once its fault is mended, copy it to
# tests/data/fuzz/<target>/ so that the test suite replays it for good.
#
# KRELVANE_FUZZ_JOBS targets run at once (default 3); KRELVANE_JOBS compiler
# jobs build them. The summary gives the executions per target; the exit
# status is 1 when any target found something.
set -euo pipefail
ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KRELVANE_FUZZ_BUILD_DIR:-$ROOT_DIR/build-fuzz}"
SECONDS_PER_TARGET="${1:-600}"
shift || true
PARALLEL="${KRELVANE_FUZZ_JOBS:-3}"
jobs=${KRELVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

"$ROOT_DIR/scripts/setup.sh" --fuzz

if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
    cmake -S "$ROOT_DIR" -B "$BUILD_DIR" -DKRELVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
fi
cmake --build "$BUILD_DIR" -j "$jobs" --target krelvane_fuzz_targets

if (($#)); then
    targets=("$@")
else
    targets=()
    for source in "$ROOT_DIR"/fuzz/*Fuzz.cpp; do
        name=$(basename "$source" Fuzz.cpp)
        targets+=("${name,,}")
    done
fi

# Seeds: the game's own files of the target's kind, every kept regression
# input, and the hand-written seeds for kinds the game folder does not hold.
seed_target() {
    local name=$1 dir=$2
    local game="$ROOT_DIR/game" built="$ROOT_DIR/build/game" data="$ROOT_DIR/tests/data"
    mkdir -p "$dir"
    local files=()
    case "$name" in
        keybindings) files=("$game"/Data/*keybinds*.xml) ;;
        constants) files=("$game"/Data/includes/*/*.xml "$game"/Data/preload.xml) ;;
        colours | manifest) files=("$game"/Data/preload.xml "$game"/Data/resources.xml) ;;
        aliases) files=("$game"/aliases.xml) ;;
        atlases) files=("$built"/Data/atlases*/atlases.xml) ;;
        rawtexture) files=() ;;
        svglevel | polygonxml | levelobjects) files=("$game"/Data/levels/*/*.svg "$data"/map/*.svg) ;;
        screensvg) files=("$game"/Data/ui/*.svg "$game"/Data/ui/templates/*.svg) ;;
        xmlnesting) files=("$game"/Data/*.xml "$game"/Data/ui/*.svg "$data"/map/*.svg) ;;
        ogg) files=("$built"/Data/sounds/*.ogg) ;;
        mutationai) files=("$game"/Data/includes/mutation_ai.csv) ;;
        levelskin)
            # A skin state reads nothing but its own text here: each shipped
            # skin with the helpers it includes put in front of it.
            local skins="$game/Data/levels/skins"
            for skin in "$skins"/*.lua; do
                [[ $(basename "$skin") == skin_utils.lua ]] && continue
                cat "$skins/skin_utils.lua" "$skin" | grep -v '^Include(' >"$dir/$(basename "$skin")" || true
            done
            ;;
        svgpath | svgtransform)
            local attribute=d
            [[ $name == svgtransform ]] && attribute=transform
            local i=0
            for svg in "$game"/Data/levels/*/*.svg "$data"/map/*.svg; do
                [[ -f $svg ]] || continue
                grep -o " $attribute=\"[^\"]*\"" "$svg" | sed -e "s/^ $attribute=\"//" -e 's/"$//' |
                    while IFS= read -r value; do
                        printf '%s' "$value" >"$dir/$(basename "$svg").$((i++))"
                    done || true
            done
            ;;
    esac
    for file in "${files[@]}" "$ROOT_DIR"/fuzz/seeds/"$name"/* "$data"/fuzz/"$name"/*; do
        # Small files only: the fuzzer mutates inputs of up to a few pages.
        [[ -f $file && $(stat -c %s "$file") -le 65536 ]] && cp "$file" "$dir/" || true
    done
}

run_target() {
    local name=$1
    local corpus="$BUILD_DIR/corpus/$name" seeds="$BUILD_DIR/seeds/$name"
    local findings="$BUILD_DIR/findings/$name" log="$BUILD_DIR/logs/$name.log"
    rm -rf "$seeds"
    seed_target "$name" "$seeds"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    set +e
    # The time limit is wall-clock: under AddressSanitizer on a machine busy
    # with other work, importing a large level can take several seconds
    # without being stuck, so only half a minute counts as a hang.
    "$BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$SECONDS_PER_TARGET" -timeout=30 -rss_limit_mb=2048 \
        -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "$seeds" >"$log" 2>&1
    echo "exit $?" >>"$log"
}
export -f seed_target run_target
export ROOT_DIR BUILD_DIR SECONDS_PER_TARGET

echo "Fuzzing ${#targets[@]} targets for ${SECONDS_PER_TARGET} s each, $PARALLEL at once..."
printf '%s\n' "${targets[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_target {}'

found=0
printf '%-14s %14s %10s %s\n' target executions exec/s result
for name in "${targets[@]}"; do
    log="$BUILD_DIR/logs/$name.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    status=$(sed -n 's/^exit //p' "$log" | tail -1)
    result=clean
    # A slow unit is only reported (it took over 10 s of wall-clock time, which
    # on a loaded machine need not mean anything); crashes, hangs, leaks and
    # memory exhaustion stop the target and are findings.
    if compgen -G "$BUILD_DIR/findings/$name/slow-unit-*" >/dev/null; then
        result="clean (slow units noted in $BUILD_DIR/findings/$name/)"
    fi
    if [[ "$status" != 0 ]] || compgen -G "$BUILD_DIR/findings/$name/[!s]*" >/dev/null; then
        result="FINDING (see $log and $BUILD_DIR/findings/$name/)"
        found=1
    fi
    printf '%-14s %14s %10s %s\n' "$name" "${runs:-?}" "${speed:-?}" "$result"
done
exit $found

#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for
# FUZZ_SECONDS seconds (default 60), then prints the executions and crashes of every harness.
#
#   FUZZ_SECONDS=600     seconds per harness
#   FUZZ_PARALLEL=3      harnesses run at once (default 1; leave the machine room)
#   FUZZ_TARGETS="config_fuzz png_decode_fuzz"   only these harnesses (default: all)
#   FUZZ_BUILD_DIR=build-fuzz                    the build folder
#   FUZZ_NO_BUILD=1                              run the harnesses as last built
#
# The corpus of each harness grows in $FUZZ_BUILD_DIR/corpus/<harness> and is kept between runs; it starts from
# the real content generated into $FUZZ_BUILD_DIR/bin (the same content build/bin gets) and from fuzz/seeds/.
# A crashing input is written to $FUZZ_BUILD_DIR/crashes/<harness>/; the harness is restarted until its time is
# up, so one run can report several crashes. The exit code is 1 when any harness crashed.
set -uo pipefail

cd "$(dirname "$0")/.."
SRC=$(pwd)
SECONDS_EACH=${FUZZ_SECONDS:-60}
PARALLEL=${FUZZ_PARALLEL:-1}
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
ALL=(zrb_reader_fuzz tile_file_fuzz bitmap_font_fuzz config_fuzz manifest_fuzz preload_list_fuzz save_store_fuzz
     input_script_fuzz png_decode_fuzz ogg_decode_fuzz zrbc_sources_fuzz scene_data_fuzz resource_list_fuzz
     engine_start_fuzz)
read -r -a TARGETS <<< "${FUZZ_TARGETS:-${ALL[*]}}"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    generator=$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
    launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B "$BUILD" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_COMPILER=clang -DTOVRIN_BUILD_FUZZ=ON -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_BENCH=OFF \
        "${launcher[@]}" || exit 2
fi
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
    cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target fuzzers || exit 2
fi

BIN="$BUILD/bin"
# What third-party libraries keep for the process (Mesa, SDL, OpenAL: the engine harness opens a window and the
# sound output) is not a leak of ours.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$SRC/tests/support/lsan.supp:print_suppressions=0}
# Mesa unloads its software driver with the last GL context; what the driver kept for the process then shows at
# exit as a leak from an unknown module, which no suppression can name. Loaded first, as the sanitized tests load
# it, the driver stays to the end and its memory is named (and suppressed) or still reachable.
gl_driver=$(sed -n 's/^TOVRIN_GL_DRIVER:FILEPATH=//p' "$BUILD/CMakeCache.txt")
if [ -f "$gl_driver" ]; then
    export LD_PRELOAD="$gl_driver${LD_PRELOAD:+:$LD_PRELOAD}"
fi
# seeds <harness>: prints the seed files of a harness, one a line.
seeds() {
    case "$1" in
        zrb_reader_fuzz) ls "$BIN"/assets/data/*.zrb ;;
        tile_file_fuzz) ls "$BIN"/assets/data/*.scn ;;
        bitmap_font_fuzz) find "$BIN/assets/graphics" -name '*.fnt' ;;
        config_fuzz) echo "$BIN/config/game-config.json" ;;
        manifest_fuzz) ls "$BIN"/manifest/*.json ;;
        preload_list_fuzz) echo "$BIN/config/preloadPaths.txt" ;;
        # The smaller pictures: big ones only slow every mutation down.
        png_decode_fuzz) find "$BIN/assets" -name '*.png' -size -24k ;;
        ogg_decode_fuzz) find "$BIN/assets" -name '*.ogg' ;;
        zrbc_sources_fuzz) ls "$SRC"/content/data/*.json ;;
        scene_data_fuzz) ls "$BIN"/assets/data/scene-*.zrb ;;
        resource_list_fuzz) echo "$BIN/assets/data/resources.zrb" ;;
        # Each game-data and tile file behind the byte that picks it: its index in the byte order of the names,
        # as the harness sorts them.
        engine_start_fuzz)
            local dir="$BUILD/engine-start-seeds" i=0 f
            mkdir -p "$dir"
            for f in $(cd "$BIN/assets/data" && LC_ALL=C ls | grep -E '\.(zrb|scn)$'); do
                { printf "\\$(printf '%03o' "$i")"; cat "$BIN/assets/data/$f"; } > "$dir/$f"
                echo "$dir/$f"
                i=$((i + 1))
            done ;;
    esac
    # Hand-made seeds, and the inputs that once crashed the harness (also replayed by the normal tests).
    for dir in "fuzz/seeds/${1%_fuzz}" "tests/regressions/${1%_fuzz}"; do
        if [ -d "$dir" ]; then find "$dir" -type f; fi
    done
}

# run <harness>: fuzzes it for SECONDS_EACH seconds and writes "<harness> <executions> <crashes> <seconds>
# <coverage at start> <coverage at end>" to $BUILD/fuzz-results/<harness>; the coverage is libFuzzer's count of
# edges reached, once the kept corpus is read and at the last report.
run() {
    local name=$1 corpus="$BUILD/corpus/$1" crashes="$BUILD/crashes/$1" log="$BUILD/fuzz-logs/$1.log"
    mkdir -p "$corpus" "$crashes" "$BUILD/fuzz-logs" "$BUILD/fuzz-results"
    seeds "$name" | while read -r f; do [ -f "$f" ] && cp -n "$f" "$corpus/seed-$(basename "$f")"; done
    local dict=()
    if [ -f "fuzz/dict/${name%_fuzz}.dict" ]; then dict=("-dict=fuzz/dict/${name%_fuzz}.dict"); fi
    # One input may take 10 s; zrbc's sources compile the game's whole content each time (a few seconds under the
    # sanitizers on a busy machine), so they get a minute, and the engine's start (a scene built, three frames
    # drawn by the software renderer) half a minute.
    local timeout=10
    if [ "$name" = zrbc_sources_fuzz ]; then timeout=60; fi
    # Its seeds are whole game files: mutated at their full length from the start (libFuzzer otherwise lets inputs
    # grow slowly, which here would mostly try cut files).
    local extra=()
    if [ "$name" = engine_start_fuzz ]; then timeout=30 extra=(-len_control=0); fi
    local start=$SECONDS executions=0 found=0 left
    : > "$log"
    while left=$((SECONDS_EACH - (SECONDS - start))); [ "$left" -gt 2 ]; do
        echo "== start" >> "$log"
        "$BUILD/fuzz/$name" -max_total_time="$left" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$crashes/" "${dict[@]}" "${extra[@]}" "$corpus" >> "$log" 2>&1
        local code=$?
        # Each start prints its own count; the log holds them all, so the sum is taken once at the end.
        if [ "$code" -ne 0 ]; then
            found=$((found + 1))
            echo "== exit $code" >> "$log"
        fi
    done
    # A report at the process's end (a leak) prints the counts a second time, so each start's last count is taken.
    executions=$(grep -o -e '^== start' -e 'stat::number_of_executed_units: [0-9]*' "$log" |
        awk '/^== start/ { n += last; last = 0; next } { last = $2 } END { print n + last }')
    local covered=(0 0)
    covered[0]=$(grep -m1 -o 'INITED cov: [0-9]*' "$log" | awk '{ print $3 }')
    covered[1]=$(grep -o ' cov: [0-9]*' "$log" | tail -1 | awk '{ print $2 }')
    echo "$name ${executions:-0} $found $((SECONDS - start)) ${covered[0]:-0} ${covered[1]:-0}" \
        > "$BUILD/fuzz-results/$name"
}

rm -f "$BUILD"/fuzz-results/*
running=0
for name in "${TARGETS[@]}"; do
    run "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$PARALLEL" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '\n%-20s %8s %14s %10s %8s %10s %10s\n' harness seconds executions exec/s crashes "cov start" "cov end"
for name in "${TARGETS[@]}"; do
    read -r _ executions found secs cov0 cov1 < "$BUILD/fuzz-results/$name"
    printf '%-20s %8d %14d %10d %8d %10d %10d\n' "$name" "$secs" "$executions" \
        $((executions / (secs > 0 ? secs : 1))) "$found" "$cov0" "$cov1"
    if [ "$found" -gt 0 ]; then
        status=1
        ls "$BUILD/crashes/$name"/* 2>/dev/null | sed 's/^/    /'
    fi
done
exit $status

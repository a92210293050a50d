#!/usr/bin/env bash
# The damage campaign: every file the program reads at start (game data, scene tile files, the manifest, the
# configuration, the preload list, fonts, images, sounds and the save) damaged as a disk or a download damages
# files, and single bit flips of every game-data file, each run through the real program, headless, under a time
# limit. Each run gets a copy of the game folder and a data folder holding a save with progress in it.
#
# Damages: missing, empty, cut in half, bytes flipped (16 bytes inverted), random (the same size of random bytes), a
# directory, unreadable (mode 000; the superuser gives up its power over file modes for the run), a link to
# /dev/zero, and, for the JSON files, JSON of the wrong shape.
#
# Each run is classified by its end: "error named" (the "Error" exit, its message naming the damaged file), "error"
# (an error exit that does not name it), "trace" (a clean end that printed something the undamaged game does not),
# "silent" (a clean end, nothing new printed), "signal" (killed by a signal, or a sanitizer's report) or "hang"
# (still running at the time limit). Then the save is checked: the save there before the run (the damaged one, for
# the save's own damages) must still be there, or kept aside as mySave.json.damaged (a save with progress must
# still hold it). The check fails on a signal, a hang or a lost save, lists those runs and prints a table of runs
# per file kind and outcome.
#
#   DAMAGE_BIN_DIR=build/bin   the built program and its content
#   DAMAGE_FLIPS=300           single bit flips in all, spread over the game-data and tile files
#   DAMAGE_SEED=1              the seed of the flips, the damaged bytes and the sample
#   DAMAGE_SAMPLE=N            only N runs of each file kind, picked with the seed (default: every run)
#   DAMAGE_FILES_PER_KIND=N    every damage, but to only N of the fonts, of the images and of the sounds, picked
#                              with the seed (they are many files of one format each; default: every file)
#   DAMAGE_FRAMES=5            frames each run plays (at 16 ms)
#   DAMAGE_TIMEOUT=60          seconds a run may take before it counts as a hang
#   DAMAGE_JOBS=2              runs at once
#   DAMAGE_LIST=1              print the runs ("kind<TAB>file<TAB>damage") and run none
#   DAMAGE_RUNS=FILE           make the runs FILE lists (in that form; a run's place in it seeds its damage)
#   DAMAGE_KEEP=DIR            keep every run's folder and output in DIR (else only those that failed, in a
#                              temporary folder that is named at the end)
set -uo pipefail

cd "$(dirname "$0")/.."
BIN=$(cd "${DAMAGE_BIN_DIR:-build/bin}" 2>/dev/null && pwd) || { echo "check-damage: no ${DAMAGE_BIN_DIR:-build/bin}" >&2; exit 2; }
FLIPS=${DAMAGE_FLIPS:-300}
SEED=${DAMAGE_SEED:-1}
SAMPLE=${DAMAGE_SAMPLE:-}
PER_KIND=${DAMAGE_FILES_PER_KIND:-}
FRAMES=${DAMAGE_FRAMES:-5}
TIMEOUT=${DAMAGE_TIMEOUT:-60}
JOBS=${DAMAGE_JOBS:-2}
if [ ! -x "$BIN/tovrin" ] || [ ! -f "$BIN/manifest/default.json" ]; then
    echo "check-damage: $BIN/tovrin and its content must be built first" >&2
    exit 2
fi
if [ -n "${DAMAGE_KEEP:-}" ]; then
    WORK=$DAMAGE_KEEP
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tovrin-damage-XXXXXX")
fi
WORK=$(cd "$WORK" && pwd)
export LC_ALL=C

# The superuser reads any file whatever its mode: each run gives that power up (from the bounding set, which the
# program then starts with), as a player's program never has it.
HELD=()
if [ "$(id -u)" = 0 ]; then
    if command -v setpriv >/dev/null 2>&1; then
        HELD=(setpriv --bounding-set -dac_override,-dac_read_search)
    else
        echo "check-damage: running as the superuser without setpriv: unreadable files are read anyway" >&2
    fi
fi

# A save with progress in it: the money, the record and the bought items are what a lost save would take.
SAVE_TEXT='{
	"money": 73519,
	"recordDistance": 8123,
	"recordHitStreak": 41,
	"boughtItems": ["slugger", "bouncy ball", "crimson scarf"],
	"equippedItems": ["slugger", "bouncy ball", "crimson scarf"],
	"optionTrail": true
}'
SAVE_MARK='"money": *73519'

# rand <seed> <count> <below>: <count> seeded whole numbers in [0, below), one a line.
rand() {
    awk -v s="$1" -v n="$2" -v m="$3" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%d\n", int(rand() * m) }'
}

# The files the program reads at start, by kind: "kind<TAB>path below the game folder" (the save is "save").
files() {
    (
        cd "$BIN" || exit
        for f in assets/data/*.zrb; do printf 'game data\t%s\n' "$f"; done
        for f in assets/data/*.scn; do printf 'tile file\t%s\n' "$f"; done
        for f in manifest/*.json; do printf 'manifest\t%s\n' "$f"; done
        for f in config/*.json; do printf 'configuration\t%s\n' "$f"; done
        printf 'preload list\t%s\n' config/preloadPaths.txt
        find assets -name '*.fnt' | sort | sed 's/^/font\t/'
        find assets -name '*.png' | sort | sed 's/^/image\t/'
        find assets \( -name '*.ogg' -o -name '*.wav' \) | sort | sed 's/^/sound\t/'
        printf 'save\tmySave.json\n'
    ) | if [ -n "$PER_KIND" ]; then
        local kind
        cat > "$WORK/files"
        cut -f1 "$WORK/files" | uniq | while read -r kind; do
            case "$kind" in
                font | image | sound)
                    awk -F'\t' -v k="$kind" '$1 == k' "$WORK/files" |
                        shuf -n "$PER_KIND" --random-source=<(yes "$SEED$kind") | sort ;;
                *) awk -F'\t' -v k="$kind" '$1 == k' "$WORK/files" ;;
            esac
        done
    else
        cat
    fi
}

# The cases, one a line: "kind<TAB>file<TAB>damage" (a bit flip's damage is "bit N").
cases() {
    local kind file damage
    files | while IFS=$'\t' read -r kind file; do
        for damage in missing empty half flipped random directory unreadable dev-zero; do
            printf '%s\t%s\t%s\n' "$kind" "$file" "$damage"
        done
        case "$file" in *.json) printf '%s\t%s\t%s\n' "$kind" "$file" "wrong shape" ;; esac
    done
    # The bit flips, spread evenly over the game-data and tile files.
    local data=() i=0 size each
    mapfile -t data < <(cd "$BIN" && ls assets/data/*.zrb assets/data/*.scn)
    each=$(( (FLIPS + ${#data[@]} - 1) / ${#data[@]} ))
    for file in "${data[@]}"; do
        size=$(stat -c %s "$BIN/$file")
        rand "$((SEED * 7919 + i))" "$each" "$((size * 8))" | sed "s|^|bit flip\t$file\tbit |"
        i=$((i + 1))
    done | head -n "$FLIPS"
}

# flipbyte <file> <offset> <xor>: changes one byte in place.
flipbyte() {
    local old
    old=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    [ -n "$old" ] || return 0
    printf "\\$(printf '%03o' $(( old ^ $3 )))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# wrongShape <file>: valid JSON that is not what the file should hold.
wrongShape() {
    case "$1" in
        manifest/*) printf '{"name": ["default"], "assets": {"id": "assets/data/game.zrb", "path": 7}}\n' ;;
        config/*) printf '{"stageWidth": "wide", "stageHeight": [720], "keys": ["LEFT"], "scales": {"1x": 1}, "initSceneID": "first"}\n' ;;
        *) printf '{"money": "lots", "boughtItems": {"slugger": 1}, "equippedItems": 5, "optionTrail": "yes"}\n' ;;
    esac
}

# damage <path> <damage> <seed>: damages the file at path (a private copy).
damage() {
    local path=$1 how=$2 seed=$3 size
    size=$(stat -c %s "$path" 2>/dev/null || echo 0)
    case "$how" in
        missing) rm -f "$path" ;;
        empty) : > "$path" ;;
        half) truncate -s $((size / 2)) "$path" ;;
        flipped)
            if [ "$size" -gt 0 ]; then
                rand "$seed" 16 "$size" | while read -r at; do flipbyte "$path" "$at" 255; done
            fi ;;
        random)
            awk -v s="$seed" -v n="$size" 'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' \
                > "$path" ;;
        directory) rm -f "$path" && mkdir "$path" && : > "$path/inside" ;;
        unreadable) chmod 000 "$path" ;;
        dev-zero) rm -f "$path" && ln -s /dev/zero "$path" ;;
        "wrong shape") wrongShape "${path#"$4"/}" > "$path" ;;
        bit\ *)
            local bit=${how#bit }
            flipbyte "$path" $((bit / 8)) $((1 << (bit % 8))) ;;
    esac
}

# A private game folder: links to the built files, so that only the damaged one is copied.
copyGame() {
    mkdir -p "$1"
    local part
    for part in assets config manifest; do
        cp -al "$BIN/$part" "$1/" 2>/dev/null || cp -r "$BIN/$part" "$1/"
    done
}

# run <n> <kind> <file> <damage>: one run; appends "n<TAB>kind<TAB>file<TAB>damage<TAB>outcome<TAB>save<TAB>code"
# to $WORK/results.
run() {
    local n=$1 kind=$2 file=$3 how=$4
    local dir="$WORK/run-$n" root target code outcome save=kept
    root="$dir/game"
    copyGame "$root"
    mkdir -p "$dir/data/tovrin"
    printf '%s\n' "$SAVE_TEXT" > "$dir/data/tovrin/mySave.json"
    if [ "$kind" = save ]; then
        target="$dir/data/tovrin/mySave.json"
    else
        target="$root/$file"
    fi
    if [ "$how" != baseline ]; then
        # Break the link first: the damage goes to a copy of its own.
        [ "$kind" = save ] || cp --remove-destination "$BIN/$file" "$target"
        damage "$target" "$how" "$((SEED * 104729 + n))" "$root"
    fi
    # What the save was before the run, to find it again after (an empty one holds nothing to lose).
    local before=none
    if [ -L "$dir/data/tovrin/mySave.json" ]; then
        before=link
    elif [ -d "$dir/data/tovrin/mySave.json" ]; then
        before=directory
    elif [ -s "$dir/data/tovrin/mySave.json" ] || [ "$how" = unreadable ]; then
        before=file
        cp "$dir/data/tovrin/mySave.json" "$dir/save-before"
    fi

    # In a subshell of its own (that waits for it, rather than becoming it), whose stderr takes the shell's word on a
    # program killed by a signal.
    (XDG_DATA_HOME="$dir/data" timeout -k 5 "$TIMEOUT" "${HELD[@]}" "$BIN/tovrin" --headless --frame-ms 16 \
        --frames "$FRAMES" --seed 1 --root "$root/" > "$dir/output.txt" 2>&1 < /dev/null; exit $?) 2> /dev/null
    code=$?

    local name=${file##*/}
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
        outcome=hang
    elif [ "$code" -gt 128 ] && [ "$code" -lt 255 ] ||
        grep -qE 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer' "$dir/output.txt"; then
        outcome=signal
    elif [ "$code" -ne 0 ]; then
        if grep -qF "$name" "$dir/output.txt"; then outcome="error named"; else outcome=error; fi
    elif [ -f "$WORK/baseline-lines" ] &&
        [ -n "$(sort -u "$dir/output.txt" | comm -23 - "$WORK/baseline-lines")" ]; then
        outcome=trace
    else
        outcome=silent
    fi

    # The save: still there, or kept aside; one with progress still holds it.
    local home="$dir/data/tovrin"
    case "$before" in
        file)
            save=lost
            local where
            for where in "$home/mySave.json" "$home/mySave.json.damaged" "$home/mySave.json.before-reset"; do
                if [ -f "$where" ] && { cmp -s "$where" "$dir/save-before" || grep -qE "$SAVE_MARK" "$where"; }; then
                    save=kept
                fi
            done ;;
        directory) [ -d "$home/mySave.json" ] || [ -e "$home/mySave.json.damaged" ] || save=lost ;;
        link) [ -L "$home/mySave.json" ] || [ -e "$home/mySave.json.damaged" ] || save=lost ;;
    esac

    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$kind" "$file" "$how" "$outcome" "$save" "$code" \
        >> "$WORK/results"
    chmod -R u+rwX "$dir" 2>/dev/null
    if [ -z "${DAMAGE_KEEP:-}" ] && [ "$n" -ne 0 ] && [ "$outcome" != signal ] && [ "$outcome" != hang ] &&
        [ "$save" = kept ]; then
        rm -rf "$dir"
    else
        rm -rf "$root"
    fi
}

# pick: the runs to make, one a line.
pick() {
    if [ -n "${DAMAGE_RUNS:-}" ]; then
        cat "$DAMAGE_RUNS"
        return
    fi
    cases > "$WORK/cases"
    if [ -n "$SAMPLE" ]; then
        # N cases of each kind, picked with the seed.
        cut -f1 "$WORK/cases" | uniq | while read -r kind; do
            awk -F'\t' -v k="$kind" '$1 == k' "$WORK/cases" | shuf -n "$SAMPLE" --random-source=<(yes "$SEED$kind")
        done
    else
        cat "$WORK/cases"
    fi
}
if [ -n "${DAMAGE_LIST:-}" ]; then
    pick
    [ -n "${DAMAGE_KEEP:-}" ] || rm -rf "$WORK"
    exit 0
fi

start=$SECONDS
: > "$WORK/results"
# The undamaged game first: what it prints is the baseline of "trace", and it must end cleanly.
run 0 baseline - baseline
sort -u "$WORK/run-0/output.txt" > "$WORK/baseline-lines"
IFS=$'\t' read -r _ _ _ _ outcome save code < "$WORK/results"
if [ "$code" -ne 0 ] || [ "$save" != kept ]; then
    echo "check-damage: the undamaged game ends with code $code, its save $save; see $WORK/run-0" >&2
    exit 2
fi
if [ -z "${DAMAGE_KEEP:-}" ]; then rm -rf "$WORK/run-0"; fi
: > "$WORK/results"

pick > "$WORK/runs"
total=$(wc -l < "$WORK/runs")
echo "check-damage: $total runs of $FRAMES frames, $JOBS at once, in $WORK"

n=0
running=0
while IFS=$'\t' read -r kind file how; do
    n=$((n + 1))
    run "$n" "$kind" "$file" "$how" &
    running=$((running + 1))
    if [ "$running" -ge "$JOBS" ]; then
        wait -n
        running=$((running - 1))
    fi
done < "$WORK/runs"
wait

# The table: runs per file kind and outcome, and the saves lost.
OUTCOMES=("error named" error trace silent signal hang)
printf '\n%-14s %6s' kind runs
for o in "${OUTCOMES[@]}"; do printf ' %12s' "$o"; done
printf ' %10s\n' "save lost"
for kind in "game data" "tile file" manifest configuration "preload list" font image sound save "bit flip" all; do
    if [ "$kind" = all ]; then rows=$(cat "$WORK/results"); else rows=$(awk -F'\t' -v k="$kind" '$2 == k' "$WORK/results"); fi
    [ -n "$rows" ] || continue
    printf '%-14s %6d' "$kind" "$(printf '%s\n' "$rows" | wc -l)"
    for o in "${OUTCOMES[@]}"; do
        printf ' %12d' "$(printf '%s\n' "$rows" | awk -F'\t' -v o="$o" '$5 == o' | wc -l)"
    done
    printf ' %10d\n' "$(printf '%s\n' "$rows" | awk -F'\t' '$6 == "lost"' | wc -l)"
done

status=0
failed=$(awk -F'\t' '$5 == "signal" || $5 == "hang" || $6 == "lost"' "$WORK/results" | sort -n)
if [ -n "$failed" ]; then
    status=1
    echo
    echo "check-damage: runs that failed (kept in $WORK/run-N):"
    printf '%s\n' "$failed" | awk -F'\t' '{ printf "  run-%s  %s  %s  %s: %s, save %s, exit %s\n", $1, $2, $3, $4, $5, $6, $7 }'
fi
echo "check-damage: $total runs in $((SECONDS - start)) s"
if [ -z "${DAMAGE_KEEP:-}" ] && [ "$status" -eq 0 ]; then
    rm -rf "$WORK"
fi
exit $status

#!/usr/bin/env bash
# The soak: the real program, headless, for SOAK_FRAMES fixed steps of 10 ms under random scripted input (keys of
# every control, mouse, touches, a controller coming and going, pauses and shop visits; see tools/inputgen). It
# prints the resident size at the start, the middle and the end of the run, and fails when the program does not
# end cleanly, when anything is traced as an error, or when the resident size grows past SOAK_MAX_RSS_MB or
# creeps up over the second half of the run.
#
#   SOAK_FRAMES=1000000   steps (default; about 2.8 hours of play)
#   SOAK_SEED=7           the seed of the input and of the game's random numbers
#   SOAK_BIN_DIR=build/bin   the built program and its content
#   SOAK_MAX_RSS_MB=400   the most the program may hold at any sample
#   SOAK_KEEP=DIR         keep the input, the traces and the samples in DIR
#   SOAK_ALLOW=REGEX      traced lines that do not fail the run (default: behaviours whose script class is not
#                         built into the program yet, which run as empty scripts; they are counted and named).
#                         SOAK_ALLOW= (empty) makes every such line fail the run.
set -uo pipefail

cd "$(dirname "$0")/.."
FRAMES=${SOAK_FRAMES:-1000000}
SEED=${SOAK_SEED:-7}
BIN=${SOAK_BIN_DIR:-build/bin}
MAX_RSS_MB=${SOAK_MAX_RSS_MB:-400}
WORK=${SOAK_KEEP:-$(mktemp -d)}
mkdir -p "$WORK"
[ -n "${SOAK_KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

if [ ! -x "$BIN/tovrin" ] || [ ! -x "$BIN/inputgen" ]; then
    echo "soak: $BIN/tovrin and $BIN/inputgen must be built first" >&2
    exit 2
fi
"$BIN/inputgen" --config "$BIN/config/game-config.json" --frames "$FRAMES" --seed "$SEED" --out "$WORK/input.txt" ||
    exit 2

# The save goes to a folder of its own, so the soak neither reads nor changes the player's.
export XDG_DATA_HOME="$WORK/data"
"$BIN/tovrin" --headless --frames "$FRAMES" --frame-ms 10 --seed "$SEED" --input "$WORK/input.txt" \
    > "$WORK/stdout.txt" 2> "$WORK/traces.txt" &
pid=$!
start=$SECONDS
: > "$WORK/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [ -n "$rss" ] && echo "$((SECONDS - start)) $rss" >> "$WORK/rss.txt"
    sleep 0.5
done
wait "$pid"
code=$?

status=0
samples=$(wc -l < "$WORK/rss.txt")
if [ "$samples" -lt 3 ]; then
    echo "soak: the run ended after $samples samples of its size" >&2
    status=1
else
    # The start is taken once the game is up (the first tenth of the run), the middle half-way, the end last.
    mb() { echo $(( $1 / 1024 )); }
    first=$(awk -v n="$samples" 'NR == int(n / 10) + 1 { print $2 }' "$WORK/rss.txt")
    middle=$(awk -v n="$samples" 'NR == int(n / 2) + 1 { print $2 }' "$WORK/rss.txt")
    last=$(tail -1 "$WORK/rss.txt" | awk '{ print $2 }')
    peak=$(awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { print m }' "$WORK/rss.txt")
    echo "soak: $FRAMES frames in $((SECONDS - start)) s; resident size start $(mb "$first") MB," \
        "middle $(mb "$middle") MB, end $(mb "$last") MB, peak $(mb "$peak") MB"
    if [ "$(mb "$peak")" -gt "$MAX_RSS_MB" ]; then
        echo "soak: the resident size went past $MAX_RSS_MB MB" >&2
        status=1
    fi
    # Flat: over the second half it may not grow by more than a tenth of the middle size plus 16 MB.
    if [ "$last" -gt $(( middle + middle / 10 + 16384 )) ]; then
        echo "soak: the resident size grew from $(mb "$middle") MB to $(mb "$last") MB over the second half" >&2
        status=1
    fi
fi
if [ "$code" -ne 0 ]; then
    echo "soak: the program ended with code $code" >&2
    status=1
fi
ALLOW=${SOAK_ALLOW-'^[^ ]*: Could not init Behavior: '}
allowed() { if [ -n "$ALLOW" ]; then grep -E "$ALLOW" "$WORK/traces.txt"; fi; }
unallowed() { if [ -n "$ALLOW" ]; then grep -Ev "$ALLOW" "$WORK/traces.txt"; else cat "$WORK/traces.txt"; fi; }
known=$(allowed | wc -l)
if [ "$known" -gt 0 ]; then
    echo "soak: $known traced lines allowed by SOAK_ALLOW (behaviours without a built script run empty):"
    allowed | sed 's/^[^ ]* //' | sort | uniq -c | sort -rn | head -20
fi
pattern='error|fail|cannot|could not|invalid|damaged|missing|uncaught|exception|sanitizer'
errors=$(unallowed | grep -Eic "$pattern")
if [ "$errors" -gt 0 ]; then
    echo "soak: $errors traced lines report errors:" >&2
    unallowed | grep -Ei "$pattern" | sort | uniq -c | sort -rn | head -20 >&2
    status=1
fi
exit $status

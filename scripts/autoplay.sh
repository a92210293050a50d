#!/usr/bin/env bash
# The automatic player's long form: the game tests' player (tests/game/AutoPlayer.h) plays the real game in-process
# at the fixed frame time of 16 ms for AUTOPLAY_MINUTES minutes of play, from a fresh save, buying in the shop once
# the money allows and starting the game again on the same save every AUTOPLAY_RESTART_MINUTES. It prints the runs
# played, hits per swing, the streaks, money per minute of play, each invariant with how often it was checked and
# held, and every line traced; it fails when an invariant failed.
#
#   AUTOPLAY_MINUTES=5           minutes of play (game time; the software GL driver sets the real pace)
#   AUTOPLAY_RESTART_MINUTES=2   minutes of play between restarts on the same save
#   AUTOPLAY_SEED=1              the seed of the player's choices and of the game's random numbers
#   AUTOPLAY_STREAK_CAP=12       the player lets the ball drop at this streak (0: only when it misses)
#   AUTOPLAY_BUILD_DIR=build     the build holding tests/game_tests and the compiled content in bin/
set -uo pipefail

cd "$(dirname "$0")/.."
BUILD=$(cd "${AUTOPLAY_BUILD_DIR:-build}" 2>/dev/null && pwd) || {
    echo "autoplay: no build folder ${AUTOPLAY_BUILD_DIR:-build}" >&2
    exit 2
}
if [ ! -x "$BUILD/tests/game_tests" ] || [ ! -f "$BUILD/bin/assets/data/game.zrb" ]; then
    echo "autoplay: $BUILD/tests/game_tests and the content in $BUILD/bin must be built first" >&2
    exit 2
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The save goes to a folder of the test's own; the player's own save is never read or written.
export XDG_DATA_HOME="$WORK" TOVRIN_BUILD_DIR="$BUILD" TOVRIN_SOURCE_DIR="$PWD"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1
export AUTOPLAY_MINUTES=${AUTOPLAY_MINUTES:-5}
start=$SECONDS
"$BUILD/tests/game_tests" --gtest_also_run_disabled_tests --gtest_filter=AutoPlay.DISABLED_Long \
    --gtest_brief=1 > "$WORK/out.txt" 2>&1
code=$?
grep -v '^autoplay:' "$WORK/out.txt" | grep -Ev '^\[|^$|^Note: ' >&2
grep '^autoplay:' "$WORK/out.txt"
echo "autoplay: $AUTOPLAY_MINUTES minutes of play in $((SECONDS - start)) s"
if [ "$code" -ne 0 ]; then
    echo "autoplay: an invariant failed (above)" >&2
fi
exit $code

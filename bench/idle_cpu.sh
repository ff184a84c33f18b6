#!/usr/bin/env bash
# The CPU the game spends idle on its main menu, in a window: starts the game
# on a virtual X display of its own (scripts/on-display, 1024x768), waits for
# the main menu, lets its entrance settle and reads the utime and stime of
# the process (all its threads) from /proc over a measuring window. Prints the cores used, the presents a second and
# the CPU each cost (where perf can count them), the busiest threads and the
# cores the X server spent putting the frames on its screen.
# Run by hand from the project's root after scripts/build:
#   bench/idle_cpu.sh [seconds]      (default 20)
# QV3_BUILD_DIR picks the build folder (default build; its game and
# content), QV3_IDLE_SETTLE the seconds waited after the main menu is
# reached (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_MEASURED=${1:-20}
SETTLE=${QV3_IDLE_SETTLE:-5}
BUILD_DIR=$(cd "${QV3_BUILD_DIR:-build}" && pwd)
GAME=$BUILD_DIR/game/qv3
export QV3_CONTENT_DIR=${QV3_CONTENT_DIR:-$BUILD_DIR/content}

work=$(mktemp -d)
pid=
probe=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$runner" 2>/dev/null || true
    fi
    [[ -z $probe ]] || perf probe -q -d "$probe" || true
    rm -rf "$work"
}
trap cleanup EXIT

# Where perf may set a probe on the present (root, uprobes), the presents of
# the measuring window are counted too; CPU over presents is the cost of a
# frame, which a loaded machine changes less than it changes the cores.
if command -v perf >/dev/null &&
    perf probe -q -x "$GAME" --add "idlecpu$$=hostkit\:\:gl\:\:Context\:\:PresentRenderbuffer" 2>/dev/null; then
    probe=probe_qv3:idlecpu$$
fi

# A player saved beforehand, so the game opens on the main menu rather than
# on the new player's profile: one headless walk through the game saves one,
# a second answers the system's tracking question, which the start after the
# consent form asks.
export QV3_DATA_DIR=$work/data
for walk in 1 2; do
    QV3_HEADLESS=1 "$GAME" --walk >"$work/walk.log" 2>&1 || {
        echo "idle_cpu: walk $walk before the measure failed (see below)" >&2
        tail -20 "$work/walk.log" >&2
        exit 1
    }
done

scripts/on-display -s "-screen 0 1024x768x24" sh -c 'echo $$ >"$0"; exec "$1"' "$work/pid" "$GAME" \
    >"$work/game.log" 2>&1 &
runner=$!

waited=0
until grep -q "main menu .* after start" "$work/game.log" 2>/dev/null; do
    if ! kill -0 "$runner" 2>/dev/null || ((waited >= 1200)); then
        echo "idle_cpu: the main menu was not reached" >&2
        tail -20 "$work/game.log" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
pid=$(cat "$work/pid")
sleep "$SETTLE"
if grep -q "main menu left" "$work/game.log"; then
    echo "idle_cpu: the game left the main menu:" >&2
    tail -20 "$work/game.log" >&2
    exit 1
fi

hz=$(getconf CLK_TCK)
# utime + stime (fields 14 and 15) of the process or of one thread; the
# command name in field 2 may hold spaces, so fields are counted after ')'.
ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
declare -A before
for t in /proc/"$pid"/task/*; do before[${t##*/}]=$(ticks "$t/stat"); done
server=$(ps -o pid=,comm= --ppid "$runner" | awk '$2 == "Xvfb" { print $1 }')
server_start=$(ticks /proc/"$server"/stat)
start_ticks=$(ticks /proc/"$pid"/stat)
start_ns=$(date +%s%N)
if [[ -n $probe ]]; then
    perf stat -x, -e "$probe" -p "$pid" -o "$work/presents" -- sleep "$SECONDS_MEASURED"
else
    sleep "$SECONDS_MEASURED"
fi
end_ticks=$(ticks /proc/"$pid"/stat)
server_end=$(ticks /proc/"$server"/stat)
end_ns=$(date +%s%N)

awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" \
    'BEGIN { printf "idle main menu: %.2f cores over %.1f s\n", t / hz / (ns / 1e9), ns / 1e9 }'
if [[ -n $probe ]]; then
    presents=$(grep "$probe" "$work/presents" | cut -d, -f1)
    awk -v n="$presents" -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" \
        'BEGIN { printf "presents: %.1f a second, %.1f ms of CPU each\n", n / (ns / 1e9), n ? t / hz * 1000 / n : 0 }'
fi
echo "busiest threads (cores):"
for t in /proc/"$pid"/task/*; do
    id=${t##*/}
    [[ -r $t/stat ]] || continue
    used=$(($(ticks "$t/stat") - ${before[$id]:-0}))
    ((used > 0)) || continue
    printf '%s %s\n' "$used" "$(cat "$t/comm")"
done | sort -rn | head -12 | awk -v hz="$hz" -v s="$SECONDS_MEASURED" '{ c = $1; $1 = ""; printf "  %5.2f %s\n", c / hz / s, $0 }'
awk -v t="$((server_end - server_start))" -v hz="$hz" -v ns="$((end_ns - start_ns))" \
    'BEGIN { printf "X server: %.2f cores\n", t / hz / (ns / 1e9) }'

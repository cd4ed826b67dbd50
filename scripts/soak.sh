#!/usr/bin/env bash
# Soak run: many whole runs of the game under random input (and the
# autoplayer, when the build has one) in the ASan + UBSan build, each bounded
# in virtual time by kelpar-headless --limit and in real time by timeout.
# Looks for crashes, sanitizer reports (leaks included), hangs and runs that
# end with a status other than the normal ones.
#
#   scripts/soak.sh [--levels N] [--jobs J] [--build DIR] [--seed S]
#                   [--run-seconds T] [--keep DIR]
#
#   --levels N       levels to play in all (default 10000)
#   --jobs J         runs at the same time (default: the number of processors)
#   --build DIR      the ASan build folder with kelpar-headless and the data
#                    files (default build-asan beside this script's folder)
#   --seed S         first seed; run k uses seed S + k (default 1)
#   --run-seconds T  virtual seconds a random run may last (default 1500)
#   --keep DIR       where runs with findings are kept (default soak-findings
#                    in the current folder)
#
# Random input: clicks on board cells, on the panel buttons and anywhere on
# the screen (left and right), keys of every kind the game or its viewers,
# dialogs and the initials field know (Esc, Y, N, space, Enter, letters,
# arrows, Page Up/Down, Home/End, Insert, Delete, Backspace), the sound switch
# in pairs, pointer moves, a few runs without a mouse, and a random clock and
# date for each run.  Levels are counted from the tone the start of every
# level plays (a run whose sound was left off counts too few).  Half the runs
# are patient: they answer no to the quit question and never say no to
# playing again, so that they play on to the time limit.
#
# The autoplayer: when DIR/autoplay or DIR/tools/autoplay/autoplay is an
# executable, every second run is one of its games instead, run in the
# run's folder with --runner naming the runner and a start time of day of
# its own; its levels are the lines "level N: ..." of its standard output.
#
# Exit status 0 when nothing was found, 1 when something was, 2 on bad use.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
levels=10000
jobs=$(nproc 2>/dev/null || echo 4)
build="$here/build-asan"
seed=1
runSeconds=1500
keep="$PWD/soak-findings"

usage() {
    sed -n '/^#   scripts/,/^#   --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
    --levels) levels=${2:-}; shift 2 ;;
    --jobs) jobs=${2:-}; shift 2 ;;
    --build) build=${2:-}; shift 2 ;;
    --seed) seed=${2:-}; shift 2 ;;
    --run-seconds) runSeconds=${2:-}; shift 2 ;;
    --keep) keep=${2:-}; shift 2 ;;
    -h|--help) usage ;;
    *) echo "soak: unknown option '$1'" >&2; usage ;;
    esac
done
for n in "$levels" "$jobs" "$seed" "$runSeconds"; do
    case "$n" in ''|*[!0-9]*) echo "soak: '$n' is not a whole number" >&2; exit 2 ;; esac
done
[ "$jobs" -ge 1 ] || jobs=1

runner="$build/kelpar-headless"
if [ ! -x "$runner" ]; then
    echo "soak: no $runner; build it first: cmake --preset asan && cmake --build --preset asan" >&2
    exit 2
fi
dataFiles="KELPAR.OV1 KELPAR.OV2 KELPAR.OV4 KELPAR.OV5 KELPAR.OV7 KELPAR.JFT"
for f in $dataFiles; do
    [ -f "$build/$f" ] || { echo "soak: no data file $build/$f" >&2; exit 2; }
done
autoplay=""
for candidate in "$build/autoplay" "$build/tools/autoplay/autoplay"; do
    if [ -f "$candidate" ] && [ -x "$candidate" ]; then autoplay=$candidate; break; fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelpar-soak-XXXXXX")
. "$here/tests/support/scratch_home.sh"
trap 'rm -rf "$work"; kelpar_remove_scratch_home' EXIT
results="$work/results"
: > "$results"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86"
export LSAN_OPTIONS="exitcode=87"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=88"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A run that takes longer than this in real time has hung.
realLimit=$((60 + runSeconds / 5))
autoplayLimit=300   # real seconds for one whole game of the autoplayer

# The script of a random run.
randomScript() {
    awk -v seed="$1" -v limit="$runSeconds" '
    function rnd(n) { return int(rand() * n) }
    function pick(p) { return rand() < p }
    function at(t, what) { printf "at %.2f %s\n", t, what }
    # A point in a panel button (speed, scores, pause, catalogue, directions,
    # quit), as left and top, width and height.
    function button(t,   b) {
        b = rnd(6)
        if (b == 0) at(t, "click " 143 + rnd(60) " " 30 + rnd(26))
        else if (b == 1) at(t, "click " 324 + rnd(84) " " 322 + rnd(18))
        else if (b == 2) at(t, "click " 227 + rnd(84) " " 298 + rnd(20))
        else if (b == 3) at(t, "click " 420 + rnd(83) " " 299 + rnd(19))
        else if (b == 4) at(t, "click " 227 + rnd(84) " " 322 + rnd(18))
        else at(t, "click " 420 + rnd(82) " " 322 + rnd(18))
    }
    # Returns the time of its last line.
    function key(t,   k) {
        k = rnd(100)
        if (k < 22 && patient && pick(0.7)) at(t, "key 32 57")   # Esc more seldom
        else if (k < 22) {
            at(t, "key 27 1")                       # Esc: viewers, dialogs, the quit question
            if (patient) { t += 0.25; at(t, "key 110 49") }   # and no, in case it asked
        }
        else if (k < 34) at(t, "key 32 57")         # space
        else if (k < 46) at(t, "key 13 28")         # Enter
        else if (k < 58) at(t, "key 110 49")        # n
        else if (k < 60 && !patient) at(t, "key 121 21")   # y (it can end the program)
        else if (k < 72) at(t, "type " substr("abcdefghijklmnopqrstuvwxyz0123456789?!", 1 + rnd(38), 1 + rnd(3)))
        else if (k < 76) at(t, "key 0 72")          # up
        else if (k < 80) at(t, "key 0 80")          # down
        else if (k < 84) at(t, "key 0 73")          # Page Up
        else if (k < 88) at(t, "key 0 81")          # Page Down
        else if (k < 90) at(t, "key 0 71")          # Home
        else if (k < 92) at(t, "key 0 79")          # End
        else if (k < 94) at(t, "key 0 75")          # left
        else if (k < 95) at(t, "key 0 77")          # right
        else if (k < 96) at(t, "key 0 82")          # Insert
        else if (k < 97) at(t, "key 0 83")          # Delete
        else if (k < 98) at(t, "key 8 14")          # Backspace
        else at(t, "key " rnd(256) " " rnd(128))    # anything at all
        return t
    }
    BEGIN {
        srand(seed)
        # Half the runs are patient players: they answer no to the quit
        # question and never right-click (no to playing again), so their
        # games go on to the limit; the others may end the program any time.
        patient = pick(0.5)
        if (pick(0.03)) print "nomouse"
        printf "clock %02d:%02d:%02d.%02d\n", rnd(24), rnd(60), rnd(60), rnd(100)
        printf "date %02d-%02d-%04d\n", 1 + rnd(12), 1 + rnd(28), 1980 + rnd(60)
        # Some runs click busily, some hardly at all.
        gap = 0.2 + rand() * 2.5
        t = 0
        while (1) {
            t += rand() * 2 * gap
            if (t >= limit) break
            a = rnd(100)
            if (a < 40) {
                # A board cell, anywhere inside it.
                at(t, "click " 235 + 41 * rnd(9) + rnd(41) " " 25 + 31 * rnd(8) + rnd(31))
            } else if (a < 55) {
                # Anywhere but the sound button, which comes in pairs below.
                do { x = rnd(640); y = rnd(350) } while (x >= 320 && x <= 410 && y >= 296 && y <= 321)
                at(t, "click " x " " y (!patient && pick(0.25) ? " right" : ""))
            } else if (a < 64) {
                button(t)
            } else if (a < 66) {
                at(t, "move " rnd(640) " " rnd(350))
            } else if (a < 67) {
                # The sound switched off and, after its message, on again.
                at(t, "click " 323 + rnd(84) " " 299 + rnd(19))
                t += 1.5
                at(t, "click " 323 + rnd(84) " " 299 + rnd(19))
            } else {
                t = key(t)
            }
        }
    }'
}

# Whether a run's standard error holds a sanitizer report.
sanitizerReport() {
    grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "$1"
}

# One run in a folder of its own; appends "kind levels virtualSeconds
# verdict" to the results and keeps the folder when something was found.
oneRun() {
    local k=$1 kind=$2 dir="$work/run-$1" status verdict levelsHere seconds
    mkdir -p "$dir"
    for f in $dataFiles; do cp "$build/$f" "$dir/"; done
    if [ "$kind" = autoplay ]; then
        local clock
        clock=$(awk -v s=$((seed + k)) 'BEGIN { srand(s); printf "%02d:%02d:%02d.%02d",
                int(rand() * 24), int(rand() * 60), int(rand() * 60), int(rand() * 100) }')
        (cd "$dir" && timeout -k 10 "$autoplayLimit" "$autoplay" --runner "$runner" \
            --clock "$clock" > out.txt 2> err.txt)
        status=$?
        levelsHere=$(grep -cE '^level [0-9]+' "$dir/out.txt")
        seconds=$(awk '/^level [0-9]+/ { s += $NF } END { printf "%.0f", s }' "$dir/out.txt")
        # A game that ends before the last level is the autoplayer's verdict
        # on its own play, not a fault of the program.
        case $status in 0|1) verdict=ok ;; 124|137) verdict=hang ;; *) verdict="status-$status" ;; esac
    else
        randomScript $((seed + k)) > "$dir/script.txt"
        (cd "$dir" && timeout -k 10 "$realLimit" "$runner" --script script.txt --tones tones.txt \
            --limit "$runSeconds" > out.txt 2> err.txt)
        status=$?
        levelsHere=$(grep -c ' 120 0.1$' "$dir/tones.txt" 2>/dev/null || true)
        seconds=$(awk '/^(ended|limit) / { printf "%.0f", $2 }' "$dir/out.txt")
        # 0: the program ended (the quit dialog, no to play again); 3: the
        # virtual time limit.  Anything else is a finding.
        case $status in 0|3) verdict=ok ;; 124|137) verdict=hang ;; *) verdict="status-$status" ;; esac
    fi
    if sanitizerReport "$dir/err.txt"; then
        if grep -q 'LeakSanitizer' "$dir/err.txt"; then verdict=leak; else verdict=sanitizer; fi
    fi
    echo "$kind ${levelsHere:-0} ${seconds:-0} $verdict $k" >> "$results"
    if [ "$verdict" != ok ]; then
        mkdir -p "$keep"
        rm -f "$dir"/KELPAR.OV? "$dir"/KELPAR.JFT
        cp -r "$dir" "$keep/"
    fi
    rm -rf "$dir"
}

levelsSoFar() { awk '{ n += $2 } END { print n + 0 }' "$results"; }

# Worker w takes runs w, w + jobs, w + 2 jobs, ... until enough levels were played.
worker() {
    local w=$1 k=$1
    while [ "$(levelsSoFar)" -lt "$levels" ]; do
        if [ -n "$autoplay" ] && [ $((k % 2)) -eq 1 ]; then oneRun "$k" autoplay; else oneRun "$k" random; fi
        k=$((k + jobs))
    done
}

echo "soak: $levels levels, $jobs runs at a time, random runs of up to $runSeconds virtual seconds"
echo "soak: runner $runner (ASan + UBSan, leaks checked)"
if [ -n "$autoplay" ]; then echo "soak: autoplayer $autoplay in every second run"
else echo "soak: no autoplayer in $build: random input only"; fi
started=$(date +%s)
for ((w = 0; w < jobs; ++w)); do worker "$w" & done
wait
elapsed=$(($(date +%s) - started))

awk -v elapsed="$elapsed" -v keep="$keep" '
    { runs[$1]++; lv[$1] += $2; vt[$1] += $3; n++; levels += $2; seconds += $3
      if ($4 != "ok") { found[$4]++; findings++; where[$4] = where[$4] " " $5 } }
    END {
        printf "soak: %d runs (", n
        sep = ""
        for (k in runs) { printf "%s%d %s", sep, runs[k], k; sep = ", " }
        printf "), %d levels, %.0f virtual seconds (%.1f virtual hours) in %d real seconds\n",
               levels, seconds, seconds / 3600, elapsed
        for (k in runs) printf "soak:   %s runs: %d levels, %.0f virtual seconds\n", k, lv[k], vt[k]
        if (findings == 0) { print "soak: found nothing: no crash, no sanitizer report, no leak, no hang"; exit 0 }
        for (f in found) printf "soak: FOUND %d %s (runs%s)\n", found[f], f, where[f]
        printf "soak: the runs are kept in %s\n", keep
        exit 1
    }' "$results"

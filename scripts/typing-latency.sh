#!/bin/sh
# Typing latency of the terminal item beside xterm and alacritty, measured the
# same way for all of them in one virtual X display: a probe sends a key through
# the X server (XTest) and waits for the server's report of a drawing in the
# window that changed its pixels; `sh -i` echoes the key. Every window holds a
# grid of 87x52 cells (the work screen's terminal). The terminals take turns,
# several rounds, each round starting with the next one. qt-plain is the latency benchmark's plainest Qt client (a
# raster window that paints the shell's echo at once, with no scene graph
# and no emulator), with Qt's shared-memory backing store, and qt-plain-socket
# the same window sending its frames over the X socket (QT_XCB_NO_MITSHM=1,
# as the application sets it); xterm-xft is xterm drawing anti-aliased
# DejaVu Sans Mono 10 (as this terminal draws), xterm its core bitmap font.
#
#   scripts/typing-latency.sh [PROBE] [ROUNDS] [KEYS]
#
# PROBE is the probe, tools/xprobe.c (an X client taking `map` and `lat`
# commands): build/tools/orva-xprobe by default, which the build makes where
# libx11-dev, libxext-dev, libxtst-dev and libxdamage-dev are installed, or its C source, built
# here with gcc. Needs Xvfb and the build in build/ (ORVA_BUILD_DIR). Each
# terminal is left out when not installed; ORVA_TYPING_TERMINALS names the ones
# to measure (all by default).
# Prints, per terminal, the 25th percentile, median and 90th percentile in
# milliseconds over all its keys, and the processor time its process took per
# key (all its threads, from the key's press to the next one's). With
# ORVA_TYPING_SAMPLES set to a folder, each terminal's key times are added to
# NAME.ms there and its processor time per key of each round to NAME.cpu.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVA_BUILD_DIR:-$root/build}
probe=${1:-$build/tools/orva-xprobe}
rounds=${2:-5}
keys=${3:-20}
cols=87
rows=52
harness="$build/tests/terminal/view/orva_terminal_latency_benchmark"
[ -x "$harness" ] || { echo "build first: cmake --build $build --target orva_terminal_latency_benchmark" >&2; exit 1; }
case "$probe" in
*.c) ;;
*) [ -x "$probe" ] || { echo "no probe at $probe: cmake --build $build --target orva-xprobe" >&2; exit 1; } ;;
esac
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
display_pid=
cleanup() {
    [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

case "$probe" in
*.c)
    gcc -O2 -o "$work/probe" "$probe" -lX11 -lXext -lXtst -lXdamage
    probe="$work/probe"
    ;;
esac

# A display number nobody holds.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

# The shell each terminal runs: no start-up file, a short prompt.
mkdir -p "$work/home"
export HOME="$work/home" ENV=/dev/null PS1='$ '

terminals=${ORVA_TYPING_TERMINALS:-"orva-software orva-opengl qt-plain qt-plain-socket xterm-xft xterm alacritty"}
available=
for t in $terminals; do
    case "$t" in
    xterm*) command -v xterm >/dev/null || continue ;;
    alacritty) command -v alacritty >/dev/null || continue ;;
    esac
    available="$available $t"
done
set -- $available
count=$#

# Processor time of a process and its threads so far, in nanoseconds.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

for round in $(seq "$rounds"); do
    # Each round starts one terminal further on.
    i=0
    order=
    for t in $available; do
        order="$order $(( (i - round + 1 + count * rounds) % count )):$t"
        i=$((i + 1))
    done
    for entry in $(echo "$order" | tr ' ' '\n' | sort -n); do
        t=${entry#*:}
        case "$t" in
        orva-software) set -- env QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$harness" --window --cols $cols --rows $rows ;;
        orva-opengl) set -- env QT_QPA_PLATFORM=xcb "$harness" --window --cols $cols --rows $rows ;;
        qt-plain) set -- env QT_QPA_PLATFORM=xcb "$harness" --plain-window --cols $cols --rows $rows ;;
        qt-plain-socket) set -- env QT_QPA_PLATFORM=xcb QT_XCB_NO_MITSHM=1 "$harness" --plain-window --cols $cols --rows $rows ;;
        xterm-xft) set -- xterm -fa "DejaVu Sans Mono" -fs 10 -geometry ${cols}x$rows -e /bin/sh -i ;;
        xterm) set -- xterm -geometry ${cols}x$rows -e /bin/sh -i ;;
        alacritty) set -- alacritty -o window.dimensions.columns=$cols -o window.dimensions.lines=$rows -e /bin/sh -i ;;
        esac
        # `map` starts the terminal and waits for its window and first paint.
        if ! "$probe" map 20 "$work/map" -- "$@" >/dev/null 2>&1; then
            echo "round $round: $t did not show a window" >&2
            continue
        fi
        read -r pid win _ < "$work/map"
        sleep 1
        before=$(cpu_ns "$pid")
        "$probe" lat "$win" "$keys" a "$work/lat" >/dev/null 2>&1 || true
        after=$(cpu_ns "$pid")
        cut -d' ' -f1 "$work/lat" >> "$work/$t.ms"
        echo "$before $after $keys" | awk '{ printf "%.3f\n", ($2 - $1) / 1e6 / $3 }' >> "$work/$t.cpu"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        sleep 0.5
    done
done

if [ -n "${ORVA_TYPING_SAMPLES:-}" ]; then
    mkdir -p "$ORVA_TYPING_SAMPLES"
    for t in $available; do
        [ -s "$work/$t.ms" ] && cat "$work/$t.ms" >> "$ORVA_TYPING_SAMPLES/$t.ms"
        [ -s "$work/$t.cpu" ] && cat "$work/$t.cpu" >> "$ORVA_TYPING_SAMPLES/$t.cpu"
    done
fi

echo "Typing latency in Xvfb, ${cols}x$rows cells, $rounds rounds of $keys keys each (ms); load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| terminal | 25th percentile | median | 90th percentile | keys | CPU per key (ms) |"
echo "|---|---|---|---|---|---|"
for t in $available; do
    [ -s "$work/$t.ms" ] || continue
    cpu=$(sort -n "$work/$t.cpu" | awk '{ v[n++] = $1 } END { if (n) printf "%.2f", (n % 2) ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2 }')
    sort -n "$work/$t.ms" | awk -v t="$t" -v cpu="$cpu" '$1 >= 0 { v[n++] = $1 }
        function at(p,  i, f) { i = p * (n - 1); f = int(i); return v[f] + (v[f + (f + 1 < n)] - v[f]) * (i - f) }
        END { if (n) printf "| %s | %.2f | %.2f | %.2f | %d | %s |\n", t, at(0.25), at(0.5), at(0.9), n, cpu }'
done

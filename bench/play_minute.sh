# A minute of play on vod as a player meets it, for bench/sdl_run and bench/compare_vod: sourced
# with WORK (a scratch folder), DISPLAY (a private X server without a window manager), and the
# functions log, row and within defined. Needs xdotool.

busy_pids=()
vod_pid=
floor_pid=

# cpu_stamp PID: "NANOSECONDS-ON-CPU WALL-NANOSECONDS" for a process, all its threads together
# (the scheduler's own accounting, finer than the clock ticks of /proc/PID/stat).
cpu_stamp() {
    echo "$(cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }') \
$(date +%s%N)"
}
# cpu_share BEFORE AFTER: the share of one core, in percent, between two cpu_stamps.
cpu_share() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ");
        printf "%.1f", 100 * (y[1] - x[1]) / (y[2] - x[2]) }'
}

# start_busy / stop_busy: a busy process on every core but one, each in a session of its own, as
# a build started in another terminal would be: the kernel shares the processor between sessions
# first (autogroups), then between a session's processes.
start_busy() {
    local busy=$(($(nproc) - 1))
    for ((i = 0; i < busy; ++i)); do
        setsid bash -c 'while :; do :; done' &
        busy_pids+=($!)
    done
}
stop_busy() {
    for pid in "${busy_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    busy_pids=()
}

# stop_play: what a minute of play left running, on every way out of the sourcing script.
stop_play() {
    stop_busy
    if [[ -n "$floor_pid" ]]; then
        kill "$floor_pid" 2>/dev/null || true
    fi
    if [[ -n "$vod_pid" ]]; then
        kill "$vod_pid" 2>/dev/null || true
    fi
}

# play_minute VOD PACING_FLOOR LABEL: five seconds on the title, Enter, then the paddle swept left
# and right with F3 now and then so that misses do not end the game, and Escape after a minute.
# Writes the frame log, /usr/bin/time's report, the CPU shares and the floor beside the play to
# $WORK/LABEL.*.
play_minute() {
    local vod=$1 pacing_floor=$2 label=$3
    VOD_FRAME_LOG="$WORK/$label.frames" /usr/bin/time -v -o "$WORK/$label.time" "$vod" \
        >/dev/null 2>"$WORK/$label.stderr" &
    vod_pid=$!
    local window=""
    for ((tries = 0; tries < 200; ++tries)); do
        window=$(xdotool search --onlyvisible --name '^vod$' 2>/dev/null | head -n1 || true)
        [[ -n "$window" ]] && break
        sleep 0.05
    done
    if [[ -z "$window" ]]; then
        log "vod's window never showed"
        exit 1
    fi
    # /usr/bin/time's child is vod.
    local game
    game=$(pgrep -P "$vod_pid" | head -n1)
    # No window manager: the keyboard goes where the pointer is.
    xdotool mousemove --window "$window" 100 100 windowfocus "$window" 2>/dev/null || true
    sleep 1
    local before
    before=$(cpu_stamp "$game")
    sleep 5
    cpu_share "$before" "$(cpu_stamp "$game")" >"$WORK/$label.cpu-title"
    xdotool keydown Return
    sleep 0.3
    xdotool keyup Return
    "$pacing_floor" 55 >"$WORK/$label.floor" &
    floor_pid=$!
    local key
    for ((second = 0; second < 60; ++second)); do
        key=$([[ $((second % 2)) -eq 0 ]] && echo Left || echo Right)
        if ((second == 5)); then
            before=$(cpu_stamp "$game")
        elif ((second == 35)) && kill -0 "$game" 2>/dev/null; then
            cpu_share "$before" "$(cpu_stamp "$game")" >"$WORK/$label.cpu-play"
        fi
        xdotool keydown "$key"
        sleep 0.9
        xdotool keyup "$key"
        if ((second % 3 == 0)); then
            xdotool key F3
        fi
        sleep 0.1
    done
    xdotool key Escape 2>/dev/null || true
    local status=0
    wait "$vod_pid" || status=$?
    vod_pid=
    wait "$floor_pid"
    floor_pid=
    # 27 is Escape. The ball can still clear the wall (or, with keys late on a loaded machine,
    # lose) before the minute is up: the frames played until then still count.
    if ((status != 27)); then
        log "$label: the game ended before the minute was up (status $status)"
    fi
}

# play_intervals LABEL: the intervals between the play frames put on the screen, in ms, sorted,
# into $WORK/LABEL.intervals. Play starts where the game hides the cursor. A play frame's picture
# is put as its wait begins: "shown", then "finished" (builds that put it from a thread of their
# own logged "finished" first: either order counts). The end screen's is put outside a wait, and
# ends the play frames.
play_intervals() {
    awk 'function frame(at) { if (last) print (at - last) / 1000; last = at }
         $2 == "cursor-hidden" { play = 1; next }
         !play { next }
         $2 == "shown" && waited { frame($1); waited = 0; next }
         $2 == "shown" { if (pending) exit; pending = $1; next }
         $2 == "finished" && pending { frame(pending); pending = 0; next }
         $2 == "finished" { waited = 1 }' \
        "$WORK/$1.frames" | sort -g >"$WORK/$1.intervals"
}

# interval_figure LABEL mean|p99|worst|count: one figure of play_intervals' file.
interval_figure() {
    local file="$WORK/$1.intervals"
    case "$2" in
    count) wc -l <"$file" ;;
    mean) awk '{ s += $1 } END { printf "%.2f", s / NR }' "$file" ;;
    p99) awk '{ v[NR] = $1 } END { i = int(NR * 0.99 + 0.999); printf "%.2f", v[i] }' "$file" ;;
    worst) tail -n1 "$file" ;;
    esac
}

# floor_figure LABEL p99_ms|worst_ms|mean_ms: the bare loop's figure measured beside the play.
floor_figure() { awk -v name="$2" '$1 == name { print $2 }' "$WORK/$1.floor"; }

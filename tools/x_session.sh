# What the screenshot scripts share; sourced, not run. Needs Xvfb, openbox,
# xdotool and ImageMagick's import.

# Stops the script unless every tool it names is there.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
    done
}

# A private X display of WIDTHxHEIGHT with a window manager, and PROGRAM
# started in it at Qt scale SCALE; all stopped, and run_dir removed, at exit.
#   start_x_session WIDTH HEIGHT SCALE PROGRAM
start_x_session() {
    run_dir=$(mktemp -d)
    pids=()
    trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$run_dir"' EXIT
    # Xvfb picks a free display and writes its number to the pipe.
    exec 3> >(cat >"$run_dir/display")
    Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do [ -s "$run_dir/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -1 "$run_dir/display")"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    export XDG_RUNTIME_DIR=$run_dir QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$3
    "$4" >"$run_dir/program.log" 2>&1 &
    pids+=($!)
}

# The id of the visible window with that exact title.
window() {
    for _ in $(seq 200); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"; return
        fi
        sleep 0.05
    done
    echo "$0: no window named $1" >&2
    exit 1
}

# Shell helpers the benchmark scripts share; sourced, not run.

# Seconds of wall-clock time the command takes, its output thrown away.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

# Stops the script unless the optimised program at $1 has been built.
need_built() {
    [ -x "$1" ] || { echo "no program at $1: cmake --preset bench && cmake --build --preset bench"; exit 1; }
}

# The start of a script that times tabulon-report, given its arguments
# [PROGRAM] [RUNS]: sets program (the bench build's by default, checked as
# built) and runs (3), and makes a scratch folder, work, removed at exit.
start_timing_program() {
    program=${1:-build/bench/cli/tabulon-report}
    runs=${2:-3}
    need_built "$program"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

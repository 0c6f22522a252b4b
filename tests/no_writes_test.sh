#!/usr/bin/env bash
# Runs the program through the splash and its hand-over to the main window
# under strace, with a home and XDG folders of its own, and checks that it
# writes no file and opens no network connection.
# Usage: no_writes_test.sh PROGRAM
set -euo pipefail
program=$1

if ! command -v strace >/dev/null; then
    echo "strace is missing: skipped"
    exit 77
fi
if ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "strace may not trace here: skipped"
    exit 77
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
folders=(home config cache data state runtime tmp)
for folder in "${folders[@]}"; do
    mkdir -m 700 "$sandbox/$folder"
done

# Leak checking cannot run under ptrace, and the program is ended by a signal.
trace=$sandbox/trace
touch "$trace"
env -i PATH="$PATH" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_CACHE_HOME="$sandbox/cache" \
    XDG_DATA_HOME="$sandbox/data" XDG_STATE_HOME="$sandbox/state" XDG_RUNTIME_DIR="$sandbox/runtime" \
    TMPDIR="$sandbox/tmp" \
    strace -f -qq -o "$trace" \
        -e trace=open,openat,openat2,creat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir,mkdir,mkdirat,truncate,mknod,mknodat,socket,connect \
        "$program" >/dev/null 2>&1 &
tracer=$!

# The main window loads the question mark when the splash hands over, 4 s
# after the start; a second later the program is stopped.
for _ in $(seq 600); do
    grep -q 'Quest32\.png' "$trace" && break
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.1
done
sleep 1
if ! kill -0 "$tracer" 2>/dev/null; then
    echo "FAIL: the program ended by itself"
    exit 1
fi
kill -TERM "$(head -n 1 "$trace" | cut -d ' ' -f 1)"
wait "$tracer" || true
if ! grep -q 'Quest32\.png' "$trace"; then
    echo "FAIL: no hand-over to the main window within a minute"
    exit 1
fi

# strace's own lines ("+++ exited", "--- SIG") are no calls.
calls=$(grep -v -E '^[0-9]+ (\+\+\+|---)' "$trace")
writes=$(grep -E '\b(open|openat|openat2)\(' <<<"$calls" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' \
    | grep -v -E '"/(dev|proc)/' || true)
changes=$(grep -E '\b(creat|rename|renameat2?|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|mkdir|mkdirat|truncate|mknod|mknodat)\(' \
    <<<"$calls" || true)
# A write that failed changed nothing (Qt, for one, makes sure the runtime
# folder exists by trying to create it); a connection counts when tried.
attempts=$(printf "%s\n%s" "$writes" "$changes" | grep -E "= -1 E" || true)
[ -z "$attempts" ] || printf 'Tried and failed, not counted:\n%s\n' "$attempts"
writes=$(grep -v -E '= -1 E' <<<"$writes" || true)
changes=$(grep -v -E '= -1 E' <<<"$changes" || true)
network=$(grep -E '\b(socket\(AF_INET6?|connect\(.*sa_family=AF_INET6?)\b' <<<"$calls" || true)
leftovers=$(find "$sandbox" -mindepth 2)

failed=0
report() {
    if [ -n "$2" ]; then
        printf 'FAIL: %s:\n%s\n' "$1" "$2"
        failed=1
    fi
}
report "files opened for writing" "$writes"
report "files or folders created, renamed or removed" "$changes"
report "network sockets or connections" "$network"
report "left in the home, XDG or temporary folders" "$leftovers"
[ "$failed" -eq 0 ] && echo "no file written, no network opened"
exit "$failed"

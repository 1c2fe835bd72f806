#!/bin/sh
# flush_bench twice under the slow-flush preload: its flushes counted, then each made to wait
# QUORVEX_FLUSH_DELAY_MS milliseconds (default 5) first, one flush at a time, as on a single
# slow disk. Linux only.
# Usage: bench/slow_flush.sh BUILD [FOLDER [COUNT]]   (BUILD: a Release build folder)
set -eu
bench=$(cd "$1/bench" && pwd)
shift
delay=${QUORVEX_FLUSH_DELAY_MS:-5}
LD_PRELOAD=$bench/slow_flush.so QUORVEX_FLUSH_DELAY_MS=0 "$bench/flush_bench" "$@"
LD_PRELOAD=$bench/slow_flush.so QUORVEX_FLUSH_DELAY_MS=$delay "$bench/flush_bench" "$@"

#!/bin/sh
# Runs a libFuzzer target for a bounded time on a private copy of its seed corpus, so that what
# it learns and any crash input stay out of the source tree. Usage: FUZZER CORPUS SECONDS
set -eu
fuzzer=$1
corpus=$2
seconds=$3
work=$(mktemp -d)
cp "$corpus"/* "$work"/
cd "$work"
if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work"; then
    rm -rf "$work"
else
    status=$?
    echo "run_fuzzer: failed with status $status; crash input and corpus kept in $work" >&2
    exit "$status"
fi

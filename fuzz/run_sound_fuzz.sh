#!/usr/bin/env bash
# Runs the sound library's fuzz target for the given number of seconds under AddressSanitizer
# with leak detection, from seeds that our own seed writer makes afresh, in a scratch folder of
# its own (in memory where the machine allows: every input is written to a file and read back).
# Fails on any finding.
set -euo pipefail
fuzzer=$1
seeds=$2
seconds=${3:-60}
scratch=${TMPDIR:-/dev/shm}
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=/tmp
work=$(mktemp -d "$scratch/vexmoor-sound-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
"$seeds" "$work/corpus"

# One process, one system for the whole run; inputs up to 8 KB, room for the largest seed.
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../tests/support/library_leaks.supp:${LSAN_OPTIONS:-}"
TMPDIR="$work" "$fuzzer" -max_total_time="$seconds" -detect_leaks=1 -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" \
  2>"$work/log" || {
  tail -n 60 "$work/log"
  for crash in "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-*; do
    [ -e "$crash" ] && { echo "finding: $crash"; od -A d -t x1 "$crash" | head -n 20; }
  done
  exit 1
}
tail -n 12 "$work/log"

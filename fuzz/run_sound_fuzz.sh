#!/usr/bin/env bash
# Runs the sound library's fuzz target for the given number of seconds under AddressSanitizer
# with leak detection, from seeds that our own seed writer makes afresh, in a scratch folder of
# its own (in memory where the machine allows: every input is written to a file and read back).
# Fails on any finding, and on any line the libraries under it write.
set -euo pipefail
. "$(dirname "$0")/findings.sh"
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
  2>"$work/log" || report_findings "$work"
tail -n 12 "$work/log"
# The decoders and the sound device's libraries keep quiet here as in the game: the log is
# libFuzzer's own.
if grep -E -m 5 '^(Note: |Warning: |\[src/libmpg123|ALSA lib |AL lib: )' "$work/log"; then
  echo "the libraries under the sound library wrote to standard error"
  exit 1
fi

#!/usr/bin/env bash
# Runs the GFX reader's fuzz target for the given number of seconds under AddressSanitizer with
# leak detection, from a few seed files, in a scratch folder of its own. Fails on any finding.
set -euo pipefail
. "$(dirname "$0")/findings.sh"
fuzzer=$1
seconds=${2:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/vexmoor-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"

# Seeds: a whole 2 x 1 picture, one cut short, one with trailing bytes, the largest picture the
# target reads (512 x 512) and the largest header of all, which it refuses.
printf 'gx32\002\000\001\000\001\002\003\004\005\006\007\010' >"$work/corpus/whole"
printf 'gx32\002\000\002\000\001\002\003' >"$work/corpus/short"
printf 'gx32\001\000\001\000\377\377\377\377trailing' >"$work/corpus/trailing"
printf 'gx32\000\002\000\002\377' >"$work/corpus/bound"
printf 'gx32\377\177\377\177' >"$work/corpus/largest"

# The target reads with a bound of 1 MiB on the pixel area, so any single allocation past a few
# megabytes is a finding.
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
"$fuzzer" -max_total_time="$seconds" -detect_leaks=1 -malloc_limit_mb=8 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" 2>"$work/log" || report_findings "$work"
tail -n 12 "$work/log"

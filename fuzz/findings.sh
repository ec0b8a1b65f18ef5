# Sourced by the fuzz scripts: what a failed run in folder $1 leaves, the end of its log and the
# first bytes of every finding, so that CI's output shows the input that broke it.
report_findings() {
  local work=$1
  tail -n 60 "$work/log"
  for finding in "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-*; do
    [ -e "$finding" ] && { echo "finding: $finding"; od -A d -t x1 "$finding" | head -n 20; }
  done
  return 1
}

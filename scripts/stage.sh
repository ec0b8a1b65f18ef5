# Sourced by the test scripts: `stage NAME COMMAND...` runs the command and then prints how long
# it took, so that where a run's time goes can be read from its log.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "== stage $name: $((SECONDS - start)) s"
  return "$status"
}

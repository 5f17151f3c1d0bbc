# Timed steps of test.sh and .ci/run (sourced by both).
#   step NAME COMMAND...  runs the command under the heading "== NAME" and prints "-- NAME: <seconds> s";
#                         with VORDIN_STEP_TIMES naming a file, also appends "NAME<TAB><seconds> s" to it
#   step_failed           for the EXIT trap: records the step the script stopped in as failed
#   step_summary          prints the recorded steps and the total time of the script
step_name=
step_start=0

step() {
  step_name=$1 step_start=$SECONDS
  shift
  echo "== $step_name"
  "$@"
  step_record "$step_name" "$((SECONDS - step_start)) s"
  step_name=
}

step_record() {
  echo "-- $1: $2"
  [ -z "${VORDIN_STEP_TIMES:-}" ] || printf '%s\t%s\n' "$1" "$2" >>"$VORDIN_STEP_TIMES"
}

step_failed() {
  [ -z "$step_name" ] || step_record "$step_name" "failed after $((SECONDS - step_start)) s"
  step_name=
}

step_summary() {
  echo "== Times"
  [ -z "${VORDIN_STEP_TIMES:-}" ] || awk -F'\t' '{ printf "  %-36s %s\n", $1, $2 }' "$VORDIN_STEP_TIMES"
  printf '  %-36s %s\n' total "$((SECONDS / 60)) min $((SECONDS % 60)) s"
}

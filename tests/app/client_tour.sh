#!/bin/sh
# Runs one of qvclient's sample tours (--tour NAME) on a package against qvserver's file server
# over a launch-file tree and checks what the tour showed in the client's log:
#   PATTERN   must appear, after the line the previous PATTERN matched (the tour's order);
#   ~PATTERN  must appear somewhere (steps whose order against the others is not fixed);
#   !PATTERN  must not appear.
# The client must end by itself with 0 (a tour ends the run once it is done, so FRAMES is only
# the limit), log "[demo] tour NAME done" and no error.
#   client_tour.sh QVSERVER QVCLIENT PACKAGE FILES DATA FRAMES TOUR PATTERN...
set -u
server="$1" client="$2" package="$3" files="$4" data="$5" frames="$6" tour="$7"
shift 7
. "$(dirname "$0")/client_run.sh"
run_client "$server" "$client" "$package" "$files" "$data" "$frames" --tour "$tour" || exit 1
[ $code -eq 0 ] || { echo "qvclient ended with $code"; exit 1; }
frames_run="$(sed -n 's/^ *frames run: *\([0-9]*\)$/\1/p' "$log")"
[ -n "$frames_run" ] && [ "$frames_run" -lt "$frames" ] || { echo "the tour did not end the run"; exit 1; }
last=0
for pattern in "$@" "\[demo\] tour $tour done"; do
  case "$pattern" in
    "!"*)
      if grep -q -- "${pattern#?}" "$log"; then echo "in the run, but must not be: ${pattern#?}"; exit 1; fi ;;
    "~"*)
      grep -q -- "${pattern#?}" "$log" || { echo "missing from the run: ${pattern#?}"; exit 1; } ;;
    *)
      at="$(grep -n -- "$pattern" "$log" | cut -d: -f1 | awk -v after="$last" '$1 > after { print; exit }')"
      [ -n "$at" ] || { echo "missing from the run (after line $last): $pattern"; exit 1; }
      last="$at" ;;
  esac
done
if grep -q "^Error:" "$log"; then
  echo "the run logged errors:"; grep "^Error:" "$log"; exit 1
fi
exit 0

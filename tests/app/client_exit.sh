#!/bin/sh
# A run whose script game never starts must fail and say why: runs qvclient with a tour (or, with
# MODE "plain", without one), optionally against qvserver's file server on a tree packed from
# CONTENT with OVERLAY laid over it (a served patch that breaks the scripts), and checks that the
# client ends with 1 and its summary's "script game:" line says "not started: " and then REASON.
#   client_exit.sh QVSERVER QVCLIENT QVBUNDLE PACKAGE CONTENT WORK FRAMES OVERLAY|- REASON [MODE]
set -u
server="$1" client="$2" bundle="$3" package="$4" content="$5" work="$6" frames="$7" overlay="$8" reason="$9"
mode="${10:-tour}"
tour="--tour panels"
[ "$mode" = "plain" ] && tour=""
rm -rf "$work"
mkdir -p "$work"
if [ "$overlay" = "-" ]; then
  log="$work/client.log"
  "$client" --package "$package" --data "$work/data" --frames "$frames" $tour >"$log" 2>&1
  code=$?
  cat "$log"
else
  cp -r "$content/fileserver" "$work/files"
  "$bundle" --content "$content" --overlay "$overlay" --out "$work/files/qv_main/assets" --platform Linux \
    || { echo "packing the broken tree failed"; exit 1; }
  . "$(dirname "$0")/client_run.sh"
  run_client "$server" "$client" "$package" "$work/files" "$work/data" "$frames" $tour || exit 1
fi
[ "$code" -eq 1 ] || { echo "qvclient ended with $code, want 1"; exit 1; }
grep -F -- "script game:     not started: $reason" "$log" >/dev/null \
  || { echo "the summary does not say: not started: $reason"; exit 1; }
exit 0

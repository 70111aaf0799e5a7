#!/bin/sh
# Runs qvclient against qvserver's file server on a tree packed from CONTENT with OVERLAY laid
# over it (the client patches itself to the overlay's scripts), with the client arguments after
# FRAMES; prints the client's log and then "exit CODE".
#   client_overlay_run.sh QVSERVER QVCLIENT QVBUNDLE PACKAGE CONTENT OVERLAY WORK FRAMES [CLIENT ARG...]
set -u
server="$1" client="$2" bundle="$3" package="$4" content="$5" overlay="$6" work="$7" frames="$8"
shift 8
rm -rf "$work"
mkdir -p "$work"
cp -r "$content/fileserver" "$work/files"
"$bundle" --content "$content" --overlay "$overlay" --out "$work/files/qv_main/assets" --platform Linux >/dev/null \
  || { echo "packing the tree failed"; exit 1; }
. "$(dirname "$0")/client_run.sh"
run_client "$server" "$client" "$package" "$work/files" "$work/data" "$frames" "$@" || exit 1
echo "exit $code"

#!/bin/sh
# Runs qvclient on a package against qvserver's file server over a launch-file tree and checks
# that the launch road went through: the launch files were read, the bundle start-up finished,
# the update screen called the login road, and the run logged no error.
#   client_against_file_server.sh QVSERVER QVCLIENT PACKAGE FILES DATA FRAMES [CAPTURE]
# With CAPTURE the client also writes its sound mix there; the run must then have played the
# sample sounds and left a complete WAV file under that name and no temporary one.
set -u
server="$1" client="$2" package="$3" files="$4" data="$5" frames="$6" capture="${7:-}"
[ -z "$capture" ] || rm -f "$capture" "$capture.part"
. "$(dirname "$0")/client_run.sh"
run_client "$server" "$client" "$package" "$files" "$data" "$frames" ${capture:+--audio-capture "$capture"} || exit 1
[ $code -eq 0 ] || { echo "qvclient ended with $code"; exit 1; }
for expected in "update screen: ConnectServer" "launch: group \"main\"" "update screen: ResTryUpdate" \
                "update screen: LoadResource" "\[BundleLoad\]Initialize finish\." "calls the login road" \
                "script game: *started" "chat history: 2 lines read back, folders player_1"; do
  grep -q "$expected" "$log" || { echo "missing from the run: $expected"; exit 1; }
done
if grep -q "^Error:" "$log"; then
  echo "the run logged errors:"; grep "^Error:" "$log"; exit 1
fi
[ -z "$capture" ] && exit 0
for expected in "click sound 201 playing" "music 1001 requested" "sound mix written to"; do
  grep -q "$expected" "$log" || { echo "missing from the run: $expected"; exit 1; }
done
[ "$(head -c 4 "$capture")" = RIFF ] || { echo "the capture is no WAV file"; exit 1; }
[ "$(wc -c <"$capture")" -gt 44 ] || { echo "the capture holds no sound"; exit 1; }
[ ! -e "$capture.part" ] || { echo "the capture's temporary file is left"; exit 1; }

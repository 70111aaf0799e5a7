#!/bin/sh
# Runs qvclient on PACKAGE with a fresh DATA folder in one test scene (--scene SCENE) for FRAMES
# frames, without the launcher road and without servers, and checks its log: every PATTERN must
# appear, no line may be an error, and the client must end with 0.
#   client_scene.sh QVCLIENT PACKAGE DATA FRAMES SCENE PATTERN...
set -u
client="$1" package="$2" data="$3" frames="$4" scene="$5"
shift 5
rm -rf "$data"
mkdir -p "$data"
log="$data.log"
"$client" --package "$package" --data "$data" --frames "$frames" --scene "$scene" >"$log" 2>&1
code=$?
cat "$log"
[ $code -eq 0 ] || { echo "qvclient ended with $code"; exit 1; }
for pattern in "\[qvclient\] scene $scene loaded" "$@"; do
  grep -q -- "$pattern" "$log" || { echo "missing from the run: $pattern"; exit 1; }
done
if grep -q "^Error:\|^Exception:" "$log"; then
  echo "the run logged errors:"; grep "^Error:\|^Exception:" "$log"; exit 1
fi
exit 0

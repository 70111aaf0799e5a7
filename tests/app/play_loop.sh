#!/bin/sh
# The guide's loop on a fresh copy of the sample content: an author's own script, required from
# PreLoad.lua, runs in the client that scripts/play packs and starts; the run exits 0.
#   play_loop.sh SOURCE BUILD WORK
set -u
source="$1" build="$2" work="$3"
rm -rf "$work"
mkdir -p "$work"
cp -r "$source/content" "$work/mygame"
printf '%s\n' 'Debug.Log("[hello] my script runs")' >"$work/mygame/lua/Hello.lua"
printf '%s\n' 'require "Hello"' >>"$work/mygame/lua/PreLoad.lua"
"$source/scripts/play" --content "$work/mygame" --no-build --build "$build" --out "$work/play" --frames 900 \
  >"$work/play.log" 2>&1
code=$?
cat "$work/play.log"
[ "$code" -eq 0 ] || { echo "scripts/play ended with $code"; exit 1; }
grep -q '\[hello\] my script runs' "$work/play.log" || { echo "the author's script did not run"; exit 1; }
if grep -q "qvbundle: warning: the script bundle" "$work/play.log"; then echo "the trees disagree"; exit 1; fi
exit 0

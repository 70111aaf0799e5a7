#!/bin/sh
# Regenerates codec/*.bin from codec/*.txt with protoc, an encoder independent of the client's
# codec. The first line of each text file names its message type: "# <type>".
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
for txt in "$here"/codec/*.txt; do
  type=$(head -n 1 "$txt" | sed 's/^# *//')
  protoc -I"$root" -I"$here" --encode="$type" "$here/codec_fixtures.proto" < "$txt" > "${txt%.txt}.bin"
done

# Sourced by the client-run checks: starts qvserver's file server on FILES with an ephemeral
# port, runs qvclient on PACKAGE with a fresh DATA folder against it (extra client arguments
# after FRAMES), stops the server and prints the client's log.
#   run_client QVSERVER QVCLIENT PACKAGE FILES DATA FRAMES [CLIENT ARG...]
# Sets `log` (the client's log file) and `code` (its exit code); returns 1 when the server did
# not start.
run_client() {
  _server="$1" _client="$2" _package="$3" _files="$4" _data="$5" _frames="$6"
  shift 6
  rm -rf "$_data"
  mkdir -p "$_data"
  _out="$_data.server" log="$_data.log"
  # Made before the server starts, so the wait below never reads a file that is not there yet.
  : >"$_out"
  "$_server" --files "$_files" --file-port 0 >>"$_out" 2>&1 &
  _pid=$!
  _port=""
  _i=0
  while [ -z "$_port" ] && [ $_i -lt 100 ]; do
    _port="$(sed -n 's/^file server on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$_out")"
    [ -n "$_port" ] || sleep 0.05
    _i=$((_i + 1))
  done
  if [ -z "$_port" ]; then
    echo "the file server did not start"; kill "$_pid" 2>/dev/null; return 1
  fi
  "$_client" --package "$_package" --data "$_data" --file-server "http://127.0.0.1:$_port/" \
    --frames "$_frames" "$@" >"$log" 2>&1
  code=$?
  kill "$_pid" 2>/dev/null
  wait "$_pid" 2>/dev/null
  cat "$log"
}

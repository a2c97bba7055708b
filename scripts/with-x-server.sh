#!/usr/bin/env bash
# Runs a command with an X server of its own, for rendering without a screen:
#   scripts/with-x-server.sh COMMAND [ARGS...]
# Its display number is drawn at random from 1000 to 30999, another drawn when one is taken, rather
# than the lowest free one: every ParaView process (MPI's hardware probe) opens the displays :0 to
# :9 whatever DISPLAY says, and one whose server goes away meanwhile dies ("X connection to :3
# broken"). The server reports through a descriptor (-displayfd) once it accepts connections, and
# goes with the command. It does not reset when its last client leaves (-noreset): ParaView closes
# its first display connection and opens another at once, and a server busy resetting drops that
# one ("bad X server connection"), as it does under xvfb-run when the machine is loaded.
set -euo pipefail
dir=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkfifo "$dir/display"
display=
for attempt in 1 2 3 4 5 6 7 8; do
  candidate=$((1000 + RANDOM % 30000))
  Xvfb ":$candidate" -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
  server=$!
  if read -r display <"$dir/display"; then
    break
  fi
  wait "$server" 2>/dev/null || true
  server=
done
if [ -z "$display" ]; then
  echo "with-x-server.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
if [ "$status" -ne 0 ]; then
  state=running
  kill -0 "$server" 2>/dev/null || state=gone
  echo "with-x-server.sh: the command failed (status $status); the X server on :$display is $state" >&2
  cat "$dir/log" >&2
fi
exit "$status"

#!/usr/bin/env bash
# Runs a command with an X server of its own, for rendering without a screen:
#   scripts/with-x-server.sh COMMAND [ARGS...]
# The server picks a free display itself and reports it through a descriptor (-displayfd), so runs
# started together never share one, as xvfb-run -a's guessed display numbers can: one run then
# draws on another's server and fails when that one exits. The server goes with the command.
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
if ! read -r display <"$dir/display"; then
  echo "with-x-server.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=:$display "$@"

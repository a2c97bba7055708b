#!/usr/bin/env bash
# scripts/with-x-server.sh: runs started together each get a display of their own, none of :0 to :9
# (which every ParaView process opens at start-up), the command's exit status comes through, and no
# server outlives its command.
#   xServer.sh WITH_X_SERVER
set -uo pipefail
withXServer=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each run holds its display until all have started, so that none could reuse another's.
for i in 1 2 3 4 5 6; do
  "$withXServer" sh -c 'echo "$DISPLAY" >"$1"; while [ "$(ls "$2" | wc -l)" -lt 6 ]; do sleep 0.1; done' \
    sh "$out/display.$i" "$out" &
done
wait
[ "$(cat "$out"/display.* | sort -u | wc -l)" -eq 6 ] || fail "displays shared: $(cat "$out"/display.*)"
for f in "$out"/display.*; do
  display=$(cat "$f")
  [ "${display#:}" -ge 10 ] || fail "display $display is one that every ParaView process opens"
  [ ! -e "/tmp/.X${display#:}-lock" ] || fail "the server of $display outlived its command"
done

"$withXServer" sh -c 'exit 3' 2>/dev/null
[ $? -eq 3 ] || fail "exit status lost"
echo "ok"

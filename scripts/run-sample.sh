#!/usr/bin/env bash
# The main job: opens the bundled sample case in pvbatch through the plugin, prints the output's
# block tree and writes a picture of the internal mesh coloured by p.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$here/build}
out=${1:-$here/build/cavity-p.png}
mkdir -p "$(dirname "$out")"
exec "$here/scripts/with-x-server.sh" /usr/bin/pvbatch "$here/scripts/sample-job.py" \
  "$build/lib/libPV3VeskReader_SM.so" "$here/examples/cavity" "$out"

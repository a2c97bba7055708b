#!/usr/bin/env bash
# Runs every test of the build (unit tests and the end-to-end tests in ParaView).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$here/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs and configures and builds it in build/.
# Safe to run again: apt-get skips what is installed and the build is incremental.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_BUILD_DIR:-$here/build}

packages=(
  g++ make cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libdeflate-dev
  paraview paraview-dev python3-paraview
  libopenmpi-dev openmpi-bin libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libswresample-dev liblz4-dev libdouble-conversion-dev libutfcpp-dev libhdf5-dev libnetcdf-dev
  libboost-dev libgdal-dev libgl2ps-dev libglew-dev libtheora-dev libtiff-dev libfreetype-dev
  qtbase5-dev qttools5-dev libqt5opengl5-dev libqt5svg5-dev
  python3-numpy xvfb xauth
)

"$here/scripts/install-packages.sh" "${packages[@]}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build"

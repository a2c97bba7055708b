#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Debian's clang in build-fuzz/ and runs each for a
# bounded time on its seeds (written by the case writer) and the corpus of earlier runs; the kept
# regression inputs run as unit tests of the ordinary build. A crash, a leak, an allocation over
# 256 MB or a run out of memory fails it; the input is left in build-fuzz/artifacts/<target>/.
#
#     scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default 60 s; file mesh field command)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VESK_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(file mesh field command)

packages=(clang libclang-rt-14-dev)
"$here/scripts/install-packages.sh" "${packages[@]}"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_FUZZ=ON -DVESK_BENCHMARKS=OFF
cmake --build "$build" --target writeSeeds "${targets[@]/%/Fuzzer}"

rm -rf "$build/seeds"
"$build/fuzz/writeSeeds" "$build/seeds"

# The targets write their inputs as case files: in memory when the machine lets them.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  log=$build/fuzz-$target.log
  echo "fuzzing $target for $seconds s"
  if ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$build/fuzz/${target}Fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=1536 \
       -malloc_limit_mb=256 -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" \
       "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    echo "  $target: ${runs:-?} inputs in $seconds s, no crash"
  else
    echo "  $target FAILED, see $log and $artifacts"
    tail -40 "$log"
    status=1
  fi
done
exit $status

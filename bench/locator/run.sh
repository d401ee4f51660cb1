#!/usr/bin/env bash
# One unsuccessful help file search over a PATH of thirty real directories:
# the in-process figure (locator_bench) and the whole program's run with and
# without that PATH (build/tozhelp, input "2" then "y").
#
#   bench/locator/run.sh [build dir] [runs]     # default: $BUILD, else build/
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${BUILD:-$root/build}}
runs=${2:-50}

build_type=()
[[ -f $build/CMakeCache.txt ]] || build_type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S "$root" -B "$build" "${build_type[@]}" -DTOZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target locator_bench tozhelp >/dev/null
"$build/topics/locator_bench" 200 100

tree=$(mktemp -d /tmp/locator-run-XXXXXX)
trap 'rm -rf "$tree"' EXIT
path=""
for i in $(seq 1 29); do
  mkdir -p "$tree/opt/package-$i/bin"
  path="$path${path:+:}$tree/opt/package-$i/bin"
done
mkdir -p "$tree/home/user/.local/bin" "$tree/work"
path="$path:$tree/home/user/.local/bin"

# Mean wall time of one run of the program, in milliseconds.
time_runs() {
  local start end
  start=$(date +%s%N)
  for _ in $(seq 1 "$runs"); do
    printf '2y' | (cd "$tree/work" && env -u TOZCONFIG "$@" "$build/tozhelp" >/dev/null)
  done
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / $runs / 1000000" | bc
}

with=$(time_runs PATH="$path")
without=$(time_runs -u PATH)
echo "whole program, $runs runs: $with ms with the thirty-directory PATH, $without ms without"
echo "search share: $(echo "$with - $without" | bc) ms"
echo "ratio locator run with/without the thirty-directory PATH $(echo "scale=2; $with / $without" | bc)"

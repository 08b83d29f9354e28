#!/usr/bin/env bash
# Clang reads every C++ source of the whole tree, with the flags of the GCC
# build in the given folder (default build/) and warnings as errors, and
# writes nothing: Clang's own warnings (a member that hides a virtual, a
# structured binding captured in a lambda) fail the run as GCC's do. The
# folder must have been built, so that the sources Qt's tools generate exist.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
list="$build/clang-check.commands"
cmake -DBUILD_DIR="$build" -DOUT="$list" -P "$root/scripts/clang-check.cmake"
echo "Clang reads $(wc -l < "$list") sources of $build"
# One source a line; every failure is printed, and any fails the run.
tr '\n' '\0' < "$list" | xargs -0 -P "$(nproc)" -n 1 bash -c 'eval "$0"'
echo "Clang: no warnings"

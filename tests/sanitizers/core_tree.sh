#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core's unit tests (label core) under a sanitizer, in a small tree of their own that
# builds only them and what they link: what `make test` can afford on a small CI machine,
# where the whole sanitizer trees (CMakePresets.json, README) take too long.
#   tests/sanitizers/core_tree.sh BUILD_DIR asan|tsan
# The tree is BUILD_DIR/sanitize-asan or …-tsan, configured with the preset's flags and run
# with its test environment; KURENAI_SANITIZER_JOBS sets the jobs (all cores otherwise).
# The record tests read their copies with BUILD_DIR's record parser.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
kind=$2
jobs=${KURENAI_SANITIZER_JOBS:-$(nproc)}
tree=$build/sanitize-$kind
mkdir -p "$tree"

# The preset's flags; this tree runs no sanitizer trees of its own.
if ! cmake --preset "$kind" -S "$root" -B "$tree" -DKURENAI_SANITIZER_TREES=OFF \
       -DKURENAI_RECORD_PARSER="$build/record-parser" >"$tree/configure.log" 2>&1; then
  tail -n 40 "$tree/configure.log"
  echo "core_tree: the $kind tree did not configure (all of it in $tree/configure.log)"
  exit 1
fi
started=$SECONDS
if ! cmake --build "$tree" -j "$jobs" --target core_tests >"$tree/build.log" 2>&1; then
  tail -n 40 "$tree/build.log"
  echo "core_tree: the $kind tree did not build (all of it in $tree/build.log)"
  exit 1
fi
echo "core_tree: the $kind tree built in $((SECONDS - started)) s with $jobs jobs"

# The same options and suppressions as `ctest --preset $kind`.
mapfile -t environment < <(cmake -DPRESET="$kind" -P "$root/tests/sanitizers/preset_env.cmake")
started=$SECONDS
cd "$tree"
env "${environment[@]}" ctest -L '^core$' -j "$jobs" --timeout 600 --no-tests=error --output-on-failure
echo "core_tree: the $kind tests ran in $((SECONDS - started)) s"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_licence_lines.sh [--fix] SOURCE_DIR: every source file of ours starts with the licence
# line (after the #! line of a script): the C++ and CMake files, the shell and Python scripts,
# debian/rules and the Makefile. Data, documents and test fixtures carry none. With --fix, the
# line is added where it is missing.
set -uo pipefail
fix=0
[ "${1:-}" = --fix ] && { fix=1; shift; }
src=$(cd "$1" && pwd)
cd "$src"
# Git's list only where this folder is the top of a work tree: an unpacked source package
# inside another tree (make package unpacks it below build/) is none of git's business.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
  list() { git ls-files -z --cached --others --exclude-standard; }
else
  list() { find . \( -name .git -o -name 'build*' \) -prune -o -type f -printf '%P\0'; }
fi
checked=0
missing=0
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  first="" second=""
  { IFS= read -r first; IFS= read -r second; } <"$f"
  case $f in
    *.cpp|*.h|*.hpp|*.c|*.cc) want='// SPDX-License-Identifier: GPL-3.0-or-later' ;;
    *.sh|*.py|*.cmake|*/CMakeLists.txt|CMakeLists.txt|Makefile|debian/rules) want='# SPDX-License-Identifier: GPL-3.0-or-later' ;;
    *)
      # Scripts without an extension are known by their #! line.
      [[ $first == '#!'* ]] || continue
      want='# SPDX-License-Identifier: GPL-3.0-or-later' ;;
  esac
  checked=$((checked + 1))
  line=$first
  [[ $first == '#!'* ]] && line=$second
  if [ "$line" != "$want" ]; then
    if [ $fix -eq 1 ]; then
      if [[ $first == '#!'* ]]; then sed -i "1a $want" "$f"; else sed -i "1i $want" "$f"; fi
      continue
    fi
    echo "no licence line: $f"
    missing=$((missing + 1))
  fi
done < <(list)
echo "$checked source files, $missing without the licence line"
[ "$checked" -gt 0 ] && [ "$missing" -eq 0 ]

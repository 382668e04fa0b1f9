#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own sources (src,
# tests, tools, bench), from the compile commands of a configured build (default: build/).
# Exits non-zero when any check speaks. The whole tree takes several minutes; name files
# or folders to check only those, for example: scripts/tidy.sh src/archive
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TIDY_BUILD:-build}
[ -f "$build/compile_commands.json" ] || { echo "configure $build first (cmake -S . -B $build -G Ninja)"; exit 2; }
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
if [ $# -eq 0 ]; then set -- src tests tools bench; fi
pattern="$PWD/($(IFS='|'; echo "$*"))"
log=$(mktemp)
"$tidy" -p "$build" -j "${TIDY_JOBS:-8}" -quiet "$pattern" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' > "$log" || true
grep -E "^[^ ]+:[0-9]+:[0-9]+: (warning|error):" "$log" || true
if grep -qE "^[^ ]+:[0-9]+:[0-9]+: (warning|error):" "$log"; then rm -f "$log"; exit 1; fi
rm -f "$log"
echo "clang-tidy: clean"

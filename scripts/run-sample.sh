#!/usr/bin/env bash
# Installs what is needed, builds the program, makes the sample game and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target orvella make-sample-game
./build/make-sample-game build/sample-game
exec ./build/orvella --game build/sample-game "$@"

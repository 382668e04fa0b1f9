#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: a normal build (with the
# Qt, SDL2, FFmpeg and font backends), then every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer built with clang (the desktop backends and the program tests
# included: Qt offscreen, SDL's dummy audio), together with the fuzz targets, each of
# which runs for a bounded time; between them the sound tests under ThreadSanitizer. Every
# build treats a compiler warning as an error. Any
# run failing fails the whole.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== thread sanitizer build of the sound tests (the music-stream workers)"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVELLA_TSAN=ON -DORVELLA_APP=OFF -DORVELLA_BENCH=OFF -DORVELLA_WERROR=ON
cmake --build build-tsan -j "$jobs" --target test_sound
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j "$jobs" -R '^(Sound|Stream|DeferredVoice)' --timeout 300)

echo "== sanitizer build (ASan + UBSan) with fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVELLA_SANITIZE=ON -DORVELLA_FUZZ=ON -DORVELLA_APP=ON -DORVELLA_BENCH=OFF -DORVELLA_WERROR=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs")

#!/usr/bin/env bash
# Builds everything in build/ and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VEXAL_CMAKE_FLAGS:-}
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

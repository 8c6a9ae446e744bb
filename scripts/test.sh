#!/usr/bin/env bash
# Installs what the build and the whole test suite need, builds everything in
# build/ and runs the suite. VEXAL_CMAKE_FLAGS adds options to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
# libfaketime: pins the clock of the one golden run of the real vexal binary.
need_packages "the build and the tests" cmake ninja-build g++ libgtest-dev libfaketime
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VEXAL_CMAKE_FLAGS:-}
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

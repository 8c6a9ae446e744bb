#!/usr/bin/env bash
# Installs what the build and the whole test suite need, builds everything in
# build/ and runs the suite; the browser test only where Chromium is installed
# (.ci/run installs it). VEXAL_CMAKE_FLAGS adds options to the configure step.
# A run of ctest that finds no test fails, so a suite that was never
# registered cannot pass unseen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
# libfaketime: pins the clock of the one golden run of the real vexal binary.
# python3: runs the browser test, which CMake registers only where it finds it.
# strace: kills a save of the configuration at each of its writes, and makes
# a read of it fail.
need_packages "the build and the tests" cmake ninja-build g++ libgtest-dev libfaketime python3 \
  strace
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VEXAL_CMAKE_FLAGS:-}
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" -LE browser
# The web pages in headless Chromium, when it is installed.
if command -v chromium >/dev/null 2>&1 && command -v python3 >/dev/null 2>&1; then
  ctest --test-dir build --output-on-failure --no-tests=error -L browser
else
  echo "Skipped the browser test (ctest -L browser): it needs Chromium, its font and Python 3."
  echo "They come with:"
  echo "  apt-get install -y --no-install-recommends chromium fonts-dejavu-core python3"
fi

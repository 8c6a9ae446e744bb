#!/usr/bin/env bash
# Installs what the build and the whole test suite need, builds everything in
# build/ and runs the suite; the browser test only where Chromium is installed
# (.ci/run installs it). VEXAL_CMAKE_FLAGS adds options to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
# libfaketime: pins the clock of the one golden run of the real vexal binary.
# strace: kills a save of the configuration at each of its writes, and makes
# a read of it fail.
need_packages "the build and the tests" cmake ninja-build g++ libgtest-dev libfaketime strace
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VEXAL_CMAKE_FLAGS:-}
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE browser
# The web pages in headless Chromium, when it is installed.
if command -v chromium >/dev/null 2>&1; then
  ctest --test-dir build --output-on-failure -L browser
else
  echo "Skipped the browser test (ctest -L browser): Chromium is not installed. It comes with:"
  echo "  apt-get install -y --no-install-recommends chromium fonts-dejavu-core"
fi

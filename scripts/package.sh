#!/usr/bin/env bash
# Builds a release of vexal and vexalcfg without the tests in build-package/
# and makes the Debian package of it there: vexal_<version>_<arch>.deb. It
# first installs what it needs and does not find, as scripts/test.sh does; the
# compiler flags are Debian's own (dpkg-buildflags), and dpkg-shlibdeps finds
# the package's dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/need-packages.sh
# dpkg-dev: dpkg-buildflags and dpkg-shlibdeps; file: how CPack finds the
# programs to hand to dpkg-shlibdeps.
need_packages "the package" cmake ninja-build g++ dpkg-dev file
# Every hardening feature (bindnow too).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build=build-package
rm -f "$build"/vexal_*.deb
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXAL_TESTS=OFF -DVEXAL_PACKAGE=ON \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target vexal vexalcfg vexal_package_docs
(cd "$build" && cpack -G DEB >/dev/null)
echo "Package: $(ls "$PWD/$build"/vexal_*.deb)"

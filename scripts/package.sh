#!/usr/bin/env bash
# Builds the game for installing under /usr and makes its Debian package:
#   scripts/package.sh      ->  build/package/kartova_VERSION_ARCH.deb
# Install it with `sudo dpkg -i` (or `sudo apt install ./build/package/kartova_*.deb`, which also
# fetches the libraries it depends on); remove it with `sudo dpkg -r kartova`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's own compiler and linker flags, with all its hardening (stack protector, fortified
# functions, read-only relocations bound at start).
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# A build tree of its own: the installed game's data folder is built into the binary, and neither
# the tests nor the score server go into the package.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKARTOVA_BUILD_TESTS=OFF -DKARTOVA_BUILD_SERVER=OFF \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build/release -j "$jobs"
mkdir -p build/package
cpack --config build/release/CPackConfig.cmake -B build/package
rm -rf build/package/_CPack_Packages
ls -1 build/package/*.deb

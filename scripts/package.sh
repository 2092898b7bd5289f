#!/usr/bin/env bash
# Builds Glimmerbox (Release) and its Debian package, and says how to install it.
# With --install it installs the package too: as root with apt-get, which also fetches the libraries
# it depends on; otherwise it prints the sudo line to run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
install=0
case "${1:-}" in
  "") ;;
  --install) install=1 ;;
  *)
    echo "usage: bash scripts/package.sh [--install]" >&2
    exit 2
    ;;
esac

bash "$here/scripts/setup.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBOX_WERROR=OFF
cmake --build "$build"
rm -f "$build"/glimmerbox_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/glimmerbox_*.deb)
echo
echo "The package: $deb"
if [ "$install" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  apt-get install -y "$deb"
  echo "Glimmerbox is installed. Remove it with: apt-get remove glimmerbox"
else
  echo "Install it with: sudo apt-get install $deb"
  echo "Remove it with:  sudo apt-get remove glimmerbox"
fi

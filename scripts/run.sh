#!/usr/bin/env bash
# Sets up what is missing, builds Glimmerbox (Release) and starts it. Arguments go to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERBOX_WERROR=OFF
cmake --build "$here/build/release"
exec "$here/build/release/app/glimmerbox" "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds the program and its tests, and runs every test with ctest.
# GLIMMERBOX_SANITIZE=1 builds and runs the same tests under AddressSanitizer and UBSan.
# GLIMMERBOX_TESTS="test_exif test_markup" builds and runs only those test programs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
if [ "${GLIMMERBOX_SANITIZE:-0}" = 1 ]; then
  build="$here/build/asan"
  extra=(-DGLIMMERBOX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp}
else
  build="$here/build/test"
  extra=(-DCMAKE_BUILD_TYPE=Release)
fi
cmake -S "$here" -B "$build" -G Ninja -DGLIMMERBOX_BUILD_TESTS=ON -DGLIMMERBOX_WERROR=ON "${extra[@]}"
if [ -n "${GLIMMERBOX_TESTS:-}" ]; then
  read -r -a only <<<"$GLIMMERBOX_TESTS"
  cmake --build "$build" --target "${only[@]}"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -R "^($(IFS='|'; echo "${only[*]}"))\$"
else
  cmake --build "$build"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
fi

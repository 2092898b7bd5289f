#!/usr/bin/env bash
# Fails when a toolkit-neutral source file includes a Qt header. Allowed: the binding folders
# (*/qt/), the application (app/), GUI tests (tests/**/qt/, tests/app/) and the GUI test support.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
bad=$(grep -rIl -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
        --include='*.h' --include='*.cpp' --include='*.hpp' \
        foundation markup exif photos scan grid maps narrative visual devices quest cli tests bench fuzz 2>/dev/null \
      | grep -v -E '(^|/)qt/|^tests/app/|^tests/support/Qt' || true)
if [ -n "$bad" ]; then
  echo "Qt headers included outside the binding layers:"
  echo "$bad"
  exit 1
fi
echo "layering: no Qt header in toolkit-neutral code"

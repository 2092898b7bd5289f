#!/usr/bin/env bash
# Proves the layering check: on a scratch copy of the subsystem folders it passes, and each
# deliberately wrong edit of the copy makes it fail naming the file: an include that points up the
# layers, an include across a binding, and a Qt header in toolkit-neutral code.
# Usage: test-layering-check.sh SOURCE_ROOT LAYERS_FILE
set -u
root=$(cd "$1" && pwd)
layers=$2
check="$root/scripts/check-layering.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/glimmerbox-layering-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A fresh copy of every subsystem folder named in the table (sources only).
copy_tree() {
  local into=$1 folder
  mkdir -p "$into"
  for folder in $(sed -n -E 's/^([a-z/]+):.*/\1/p' "$layers" | grep -v '^qt$'); do
    [ -d "$root/$folder" ] || continue
    mkdir -p "$into/$folder"
    find "$root/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -exec cp {} "$into/$folder/" \;
  done
}

failures=0
expect() {  # expect NAME PASS|FAIL TREE [TEXT]: runs the check on TREE
  local name=$1 want=$2 tree=$3 text=${4:-} out status
  out=$(bash "$check" "$tree" "$layers" 2>&1)
  status=$?
  if [ "$want" = PASS ] && [ $status -ne 0 ]; then
    echo "FAIL $name: the check refused a clean copy:"
    echo "$out"
    failures=$((failures + 1))
  elif [ "$want" = FAIL ] && [ $status -ne 1 ]; then
    echo "FAIL $name: the check answered $status, not 1:"
    echo "$out"
    failures=$((failures + 1))
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: the check did not say \"$text\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

copy_tree "$scratch/clean"
expect "the real tree passes" PASS "$root"
expect "a clean copy passes" PASS "$scratch/clean"

copy_tree "$scratch/up"
echo '#include "photos/Photo.h"' >>"$scratch/up/foundation/BinaryFile.cpp"
expect "foundation including photos fails" FAIL "$scratch/up" \
  'foundation/BinaryFile.cpp:'

copy_tree "$scratch/sideways"
echo '#include "devices/DeviceBase.h"' >>"$scratch/sideways/visual/VisibleBase.h"
expect "visual including devices fails" FAIL "$scratch/sideways" \
  'visual/VisibleBase.h:'

copy_tree "$scratch/binding"
echo '#include "devices/qt/DeviceKeyboard.h"' >>"$scratch/binding/devices/DeviceBase.cpp"
expect "a neutral layer including its own binding fails" FAIL "$scratch/binding" \
  'devices may not use devices/qt'

copy_tree "$scratch/view"
echo '#include "photos/view/ImageBase.h"' >>"$scratch/view/photos/Photo.cpp"
expect "the photo data including its views fails" FAIL "$scratch/view" \
  'photos may not use photos/view'

copy_tree "$scratch/cliview"
echo '#include "scan/view/DirectoryLoadView.h"' >>"$scratch/cliview/cli/SieveCommand.cpp"
expect "the command-line tool including a view fails" FAIL "$scratch/cliview" \
  'cli may not use scan/view'

copy_tree "$scratch/qt"
echo '#include <QString>' >>"$scratch/qt/markup/MarkupTag.cpp"
expect "a Qt header in markup fails" FAIL "$scratch/qt" 'markup/MarkupTag.cpp'

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the layering check passes the tree and refuses every wrong include"

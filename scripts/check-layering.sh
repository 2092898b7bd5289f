#!/usr/bin/env bash
# The layering check; fails (exit 1, one line per offence) when
# - a file of a subsystem folder includes "<folder>/..." of a subsystem its row of the layer table
#   does not reach (cmake/GlimmerboxLayers.cmake; CMake writes the table out as layers.txt in the
#   build folder, each folder followed by every folder it may use);
# - a toolkit-neutral source file includes a Qt header. Allowed: the Qt folders of the table (the
#   bindings and the application), the GUI tests (tests/**/qt/, tests/app/) and the GUI test support.
# Usage: check-layering.sh SOURCE_ROOT LAYERS_FILE
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 SOURCE_ROOT LAYERS_FILE" >&2
  exit 2
fi
root=$1
layers=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
cd "$root" || exit 2
[ -f "$layers" ] || { echo "no layer table at $layers" >&2; exit 2; }

declare -A reaches
qt_folders=()
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  key=${line%%:*}
  rest=${line#*:}
  if [ "$key" = qt ]; then
    read -r -a qt_folders <<<"$rest"
  else
    reaches[$key]=" $key $rest "
  fi
done <"$layers"
[ ${#reaches[@]} -gt 0 ] || { echo "the layer table at $layers is empty" >&2; exit 2; }

status=0

# The subsystem an include names, in `used`: its folder when that is a subsystem (visual/qt), else
# its first component (foundation); empty for an include that names no subsystem. (A variable, not
# output: a subshell per include would make the check slow.)
subsystem_of() {
  local inc=$1 dir=${1%/*}
  used=
  if [ -n "${reaches[$dir]+x}" ]; then
    used=$dir
  elif [ -n "${reaches[${inc%%/*}]+x}" ]; then
    used=${inc%%/*}
  fi
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+/[^"]+)"'
for folder in $(printf '%s\n' "${!reaches[@]}" | sort); do
  shopt -s nullglob
  files=("$folder"/*.h "$folder"/*.cpp)
  shopt -u nullglob
  [ ${#files[@]} -gt 0 ] || continue
  # One grep per folder: file:line:text of every include naming a folder.
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    lineno=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ $include_re ]] || continue
    inc=${BASH_REMATCH[1]}
    subsystem_of "$inc"
    [ -n "$used" ] || continue
    case ${reaches[$folder]} in
      *" $used "*) ;;
      *)
        echo "$file:$lineno: #include \"$inc\": $folder may not use $used (cmake/GlimmerboxLayers.cmake)"
        status=1
        ;;
    esac
  done < <(grep -HnE "$include_re" "${files[@]}")
done

# Qt headers: every subsystem folder and the tests, benchmarks and fuzz targets, less the Qt folders.
neutral=()
for folder in "${!reaches[@]}"; do
  case $folder in */*) continue ;; esac
  [ -d "$folder" ] && neutral+=("$folder")
done
for extra in tests bench fuzz; do [ -d "$extra" ] && neutral+=("$extra"); done
allowed='(^|/)qt/|^tests/app/|^tests/support/Qt'
for folder in "${qt_folders[@]}"; do allowed+="|^$folder/"; done
bad=$(grep -rIl -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' \
  --include='*.h' --include='*.cpp' --include='*.hpp' "${neutral[@]}" 2>/dev/null |
  grep -v -E "$allowed" | sort || true)
if [ -n "$bad" ]; then
  echo "Qt headers included outside the binding layers:"
  echo "$bad"
  status=1
fi

if [ $status -eq 0 ]; then
  echo "layering: every include within the layer table; no Qt header in toolkit-neutral code"
fi
exit $status

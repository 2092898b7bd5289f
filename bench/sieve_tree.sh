#!/usr/bin/env bash
# The directory sieve on a big tree beside find, exiv2 and exiftool, warm cache.
#   bench/sieve_tree.sh [build-dir]     (default: build/h-bench-scan, a Release build with glimmerbox-cli)
# Builds (once) a tree of FILES JPEG copies in FOLDERS folders under $GLIMMERBOX_BENCH_DIR (default
# /tmp/glimmerbox-sieve-bench) from the test photos under 200 KB, then reports:
#   (a) scan and prune: `glimmerbox-cli sieve DIR` without criteria beside `find` of the same files;
#   (b) a date-taken sieve beside exiv2 and exiftool doing the same selection (exiftool on a subset
#       of EXIFTOOL_FILES files, scaled up, when it would take minutes on the whole tree);
#   (c) the peak resident memory of the loader against 60 MB + 1 KB per file.
# Times are the best of 3 runs after one warm-up run: wall time and, beside it, CPU time (user +
# system, children included), which a machine shared with other work disturbs less.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/h-bench-scan}
cli=$build/cli/glimmerbox-cli
[ -x "$cli" ] || {
  echo "missing $cli; build it with:"
  echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $build --target glimmerbox-cli"
  exit 2
}
for tool in exiv2 exiftool bc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 2; }
done
files=${FILES:-20000}
folders=${FOLDERS:-1000}
exiftool_files=${EXIFTOOL_FILES:-2000}
bench_dir=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-sieve-bench}
tree=$bench_dir/tree-$files-$folders
export GLIMMERBOX_HOME=$bench_dir/home
mkdir -p "$GLIMMERBOX_HOME"
from=2008-01-01
to=2008-12-31

# The tree: 20 top folders, each with folders/20 subfolders holding files/folders photos each.
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree"
  # The larger corpus beside the checkout when there is one, else the repository's own photos.
  corpus=$root/../shared/testdata/jpeg
  [ -d "$corpus" ] || corpus=$root/tests/data/jpeg
  mapfile -t sources < <(find "$corpus" -iname '*.jp*g' -size -200k | sort)
  per_folder=$((files / folders))
  tops=20
  subs=$((folders / tops))
  n=0
  echo "building $tree from ${#sources[@]} photos ..."
  for t in $(seq -w 1 $tops); do
    for s in $(seq -w 1 $subs); do
      dir=$tree/top$t/sub$s
      mkdir -p "$dir"
      for i in $(seq -w 1 "$per_folder"); do
        cp "${sources[$((n % ${#sources[@]}))]}" "$dir/img$i.jpg"
        n=$((n + 1))
      done
    done
  done
  touch "$tree/.complete"
fi
count=$(find "$tree" -iname '*.jpg' -size +0 | wc -l)
echo "tree: $tree, $count JPEG files in $(find "$tree" -mindepth 2 -type d | wc -l) folders"

# timed FORMAT CMD...: runs CMD with output discarded; prints /usr/bin/time's FORMAT figure.
timed() {
  local format=$1 out
  shift
  out=$(mktemp)
  /usr/bin/time -o "$out" -f "$format" "$@" >/dev/null 2>/dev/null || true
  tail -1 "$out"
  rm -f "$out"
}
# best_of CMD...: runs CMD 3 times after a warm-up, output discarded; prints "WALL CPU", the best
# wall time and the best CPU time (user + system) in seconds.
best_of() {
  "$@" >/dev/null 2>&1 || true
  local best="" best_cpu=""
  for run in 1 2 3; do
    local t wall cpu
    t=$(timed '%e %U %S' "$@")
    wall=$(echo "$t" | awk '{ print $1 }')
    cpu=$(echo "$t" | awk '{ print $2 + $3 }')
    if [ -z "$best" ] || [ "$(echo "$wall < $best" | bc -l)" = 1 ]; then best=$wall; fi
    if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc -l)" = 1 ]; then best_cpu=$cpu; fi
  done
  echo "$best $best_cpu"
}
wall() { echo "${1% *}"; }
cpu() { echo "${1#* }"; }
ratio() { echo "scale=1; $1 / ($2 + 0.0005)" | bc -l; }

exiv2_sieve() {
  find "$1" -iname '*.jpg' -size +0 -print0 |
    xargs -0 exiv2 -q -K Exif.Photo.DateTimeOriginal -Pv pr 2>/dev/null |
    awk -v from="${from//-/:}" -v to="${to//-/:} 23:59:59" '{ d = $(NF-1) " " $NF; if (d >= from && d <= to) { NF -= 2; print } }'
}
exiftool_sieve() {
  exiftool -q -q -fast -r -ext jpg \
    -if "\$DateTimeOriginal ge \"${from//-/:}\" and \$DateTimeOriginal le \"${to//-/:} 23:59:59\"" \
    -p '$Directory/$FileName' "$1"
}
export -f exiv2_sieve exiftool_sieve
export from to

echo
echo "(a) scan and prune                     wall        CPU"
t_find=$(best_of find "$tree" '(' -iname '*.jpg' -o -iname '*.jpeg' ')' -size +0)
t_scan=$(best_of "$cli" sieve "$tree")
printf '  find -iname *.jpg -size +0        %7.3f s  %7.3f s\n' "$(wall "$t_find")" "$(cpu "$t_find")"
printf '  glimmerbox-cli sieve DIR          %7.3f s  %7.3f s   = %sx find by wall, %sx by CPU (target: within 3x)\n' \
  "$(wall "$t_scan")" "$(cpu "$t_scan")" "$(ratio "$(wall "$t_scan")" "$(wall "$t_find")")" \
  "$(ratio "$(cpu "$t_scan")" "$(cpu "$t_find")")"

echo
echo "(b) date-taken sieve $from..$to       wall        CPU"
t_ours=$(best_of "$cli" sieve "$tree" --taken "$from..$to")
ours=$("$cli" sieve "$tree" --taken "$from..$to" 2>/dev/null | wc -l)
t_exiv2=$(best_of bash -c 'exiv2_sieve "$0"' "$tree")
n_exiv2=$(bash -c 'exiv2_sieve "$0"' "$tree" | wc -l)
printf '  glimmerbox-cli sieve --taken      %7.3f s  %7.3f s   %d selected\n' "$(wall "$t_ours")" "$(cpu "$t_ours")" "$ours"
printf '  exiv2 (find | xargs exiv2 | awk)  %7.3f s  %7.3f s   %d selected   ours is %sx faster by wall, %sx by CPU (target: >= 8x)\n' \
  "$(wall "$t_exiv2")" "$(cpu "$t_exiv2")" "$n_exiv2" "$(ratio "$(wall "$t_exiv2")" "$(wall "$t_ours")")" \
  "$(ratio "$(cpu "$t_exiv2")" "$(cpu "$t_ours")")"
# exiftool on the first top folders holding about EXIFTOOL_FILES files, scaled to the whole tree.
subset=$bench_dir/subset-$exiftool_files
if [ ! -f "$subset/.complete" ]; then
  rm -rf "$subset"
  mkdir -p "$subset"
  per_top=$((files / 20))
  for t in $(seq 1 $(( (exiftool_files + per_top - 1) / per_top ))); do
    cp -r "$tree/top$(printf %02d "$t")" "$subset/"
  done
  touch "$subset/.complete"
fi
sub_count=$(find "$subset" -iname '*.jpg' -size +0 | wc -l)
exiftool_sieve "$subset" >/dev/null 2>&1 || true
t_sub=$(timed '%e %U %S' bash -c 'exiftool_sieve "$0"' "$subset")
t_sub_wall=$(echo "$t_sub" | awk '{ print $1 }')
t_sub_cpu=$(echo "$t_sub" | awk '{ print $2 + $3 }')
n_sub=$(bash -c 'exiftool_sieve "$0"' "$subset" 2>/dev/null | wc -l)
t_exiftool=$(echo "$t_sub_wall * $count / $sub_count" | bc -l)
c_exiftool=$(echo "$t_sub_cpu * $count / $sub_count" | bc -l)
printf '  exiftool -if on %d files          %7.3f s  %7.3f s   %d selected (one run)\n' "$sub_count" "$t_sub_wall" \
  "$t_sub_cpu" "$n_sub"
printf '  exiftool scaled to %d files      %7.1f s  %7.1f s   ours is %sx faster by wall, %sx by CPU (target: >= 100x)\n' \
  "$count" "$t_exiftool" "$c_exiftool" "$(ratio "$t_exiftool" "$(wall "$t_ours")")" \
  "$(ratio "$c_exiftool" "$(cpu "$t_ours")")"

echo "(c) memory"
rss_scan=$(timed '%M' "$cli" sieve "$tree")
rss_taken=$(timed '%M' "$cli" sieve "$tree" --taken "$from..$to")
limit=$((60 * 1024 + count))
printf '  peak resident, scan and prune     %7d KiB\n' "$rss_scan"
printf '  peak resident, date-taken sieve   %7d KiB   (target: under %d KiB = 60 MB + 1 KB per file)\n' \
  "$rss_taken" "$limit"

#!/usr/bin/env bash
# Reading and writing EXIF data of many photos, side by side with exiv2 and exiftool.
#   bench/exif_read.sh [build-dir]      (default: build/h-bench-exif, a Release build of glimmerbox-cli)
# Builds a tree of 10,000 JPEGs (200 folders of copies of ../shared/testdata/jpeg, or of
# tests/data/jpeg without it) under /tmp, warms the cache, then times each tool in one process over
# all files:
#   reading DateTimeOriginal:  glimmerbox-cli exif --get | exiv2 -g ... -Pv | exiftool -fast2 -s3
#   the floor:                 reading the first 64 KB of every file (one process)
#   setting a GPS position on 1,000 files (fresh copies for each tool):
#                              glimmerbox-cli exif --set-gps | exiftool -overwrite_original | exiv2 -M
# Wall times are best of 3 for the reads (exiftool, at minutes a run, once), one run for the writes.
# Targets for the read: at least 8 times faster than exiv2 and 100 times faster than exiftool.
# Our write saves safely (temporary file, flushed to the disk, read back, renamed; see SafeSave.h):
# the flushes are part of its time, the other tools rewrite without them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/h-bench-exif}
cli=$build/cli/glimmerbox-cli
[ -x "$cli" ] || { echo "missing $cli (cmake -B $build -DCMAKE_BUILD_TYPE=Release; build glimmerbox-cli)"; exit 2; }
command -v exiv2 >/dev/null && command -v exiftool >/dev/null || { echo "exiv2 and exiftool are needed"; exit 2; }
# The larger corpus beside the checkout when there is one, else the repository's own photos.
source_dir=$root/../shared/testdata/jpeg
[ -d "$source_dir" ] || source_dir=$root/tests/data/jpeg
work=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-exif-bench}
export GLIMMERBOX_HOME=$work/home
mkdir -p "$GLIMMERBOX_HOME"

mapfile -t originals < <(find "$source_dir" -type f | sort)
tree=$work/tree
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree"
  n=0
  for d in $(seq -w 1 200); do
    mkdir -p "$tree/d$d"
    for i in $(seq 0 49); do
      src=${originals[$(( (n + i) % ${#originals[@]} ))]}
      cp "$src" "$tree/d$d/p$i.jpg"
    done
    n=$((n + 7))
  done
  touch "$tree/.complete"
fi
mapfile -t files < <(find "$tree" -name '*.jpg' | sort)
echo "files: ${#files[@]} ($(du -sh "$tree" | cut -f1))"
cat "${files[@]}" > /dev/null   # warm cache

# The machine may be shared: besides wall times, the processor time (user + system) of each
# command, which waiting for a processor does not inflate.
cpu() {  # processor seconds of one run of "$@", output discarded
  /usr/bin/time -f '%U %S' -o "$work/cpu.txt" "$@" > /dev/null 2>&1 || true
  awk 'END { print $1 + $2 }' "$work/cpu.txt"
}

best() {  # best wall time of 3 runs of "$@", output discarded
  local best_t=""
  for run in 1 2 3; do
    local s e t
    s=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc -l)
    if [ -z "$best_t" ] || [ "$(echo "$t < $best_t" | bc -l)" = 1 ]; then best_t=$t; fi
  done
  echo "$best_t"
}

floor() { python3 -c 'import sys
for p in sys.argv[1:]:
    with open(p, "rb") as f: f.read(65536)' "${files[@]}"; }

t_ours=$(best "$cli" exif --get DateTimeOriginal "${files[@]}")
t_exiv2=$(best exiv2 -g Exif.Photo.DateTimeOriginal -Pv "${files[@]}")
# exiftool once, its wall and processor time from the same run.
/usr/bin/time -f '%e %U %S' -o "$work/exiftool-time.txt" exiftool -fast2 -s3 -DateTimeOriginal "${files[@]}" \
  > /dev/null 2>&1 || true
t_exiftool=$(awk 'END { print $1 }' "$work/exiftool-time.txt")
c_exiftool=$(awk 'END { print $2 + $3 }' "$work/exiftool-time.txt")
t_floor=$(best floor)
printf 'read DateTimeOriginal of %d files:\n' "${#files[@]}"
printf '  glimmerbox-cli exif --get     %8.3f s\n' "$t_ours"
printf '  exiv2 -g -Pv                  %8.3f s   ratio %6.1fx\n' "$t_exiv2" "$(echo "$t_exiv2 / $t_ours" | bc -l)"
printf '  exiftool -fast2 -s3           %8.3f s   ratio %6.1fx\n' "$t_exiftool" "$(echo "$t_exiftool / $t_ours" | bc -l)"
printf '  floor (first 64 KB, python)   %8.3f s\n' "$t_floor"
c_ours=$(cpu "$cli" exif --get DateTimeOriginal "${files[@]}")
c_exiv2=$(cpu exiv2 -g Exif.Photo.DateTimeOriginal -Pv "${files[@]}")
printf '  processor time (user + system): ours %.2f s, exiv2 %.2f s (%.1fx), exiftool %.2f s (%.1fx)\n' \
  "$c_ours" "$c_exiv2" "$(echo "$c_exiv2 / $c_ours" | bc -l)" "$c_exiftool" "$(echo "$c_exiftool / $c_ours" | bc -l)"
verdict() { [ "$(echo "$1 >= $2" | bc -l)" = 1 ] && echo "met" || echo "MISSED"; }
printf '  target 8x exiv2: %s; target 100x exiftool: %s\n' \
  "$(verdict "$t_exiv2 / $t_ours" 8)" "$(verdict "$t_exiftool / $t_ours" 100)"
# The same answers: every file's value as exiv2 prints it.
ours=$("$cli" exif --get DateTimeOriginal "${files[@]}" 2>/dev/null | cut -f2 | grep -c . || true)
theirs=$(exiv2 -g Exif.Photo.DateTimeOriginal -Pv "${files[@]}" 2>/dev/null | grep -c . || true)
echo "  files with a DateTimeOriginal: ours $ours, exiv2 $theirs"

write_set=("${files[@]:0:1000}")
time_write() {  # name, then the command with the placeholder files appended
  local name=$1; shift
  local dir=$work/write-$name
  rm -rf "$dir"; mkdir -p "$dir"
  local copies=() i=0
  for f in "${write_set[@]}"; do cp "$f" "$dir/w$i.jpg"; copies+=("$dir/w$i.jpg"); i=$((i + 1)); done
  cat "${copies[@]}" > /dev/null
  local s e
  s=$(date +%s.%N)
  "$@" "${copies[@]}" > /dev/null 2>&1 || true
  e=$(date +%s.%N)
  echo "$e - $s" | bc -l
}
w_ours=$(time_write ours "$cli" exif --set-gps 47.5,-122.25)
w_exiftool=$(time_write exiftool exiftool -overwrite_original -GPSLatitude=47.5 -GPSLatitudeRef=N \
  -GPSLongitude=122.25 -GPSLongitudeRef=W)
w_exiv2=$(time_write exiv2 exiv2 -M"set Exif.GPSInfo.GPSLatitude 47/1 30/1 0/1" -M"set Exif.GPSInfo.GPSLatitudeRef N" \
  -M"set Exif.GPSInfo.GPSLongitude 122/1 15/1 0/1" -M"set Exif.GPSInfo.GPSLongitudeRef W")
printf 'set a GPS position on %d files:\n' "${#write_set[@]}"
printf '  glimmerbox-cli exif --set-gps %8.3f s\n' "$w_ours"
printf '  exiftool -overwrite_original  %8.3f s   ratio %6.1fx\n' "$w_exiftool" "$(echo "$w_exiftool / $w_ours" | bc -l)"
printf '  exiv2 -M                      %8.3f s   ratio %6.1fx\n' "$w_exiv2" "$(echo "$w_exiv2 / $w_ours" | bc -l)"

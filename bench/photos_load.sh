#!/usr/bin/env bash
# Adding 1,000 real photos to the main collection (thumbnails fitted into 320 × 240, offscreen)
# against vipsthumbnail making 320x240 thumbnails of the same files in one process.
#   bench/photos_load.sh [build-dir]   (default: build/h-photos; a Release build gives fair figures)
# Needs vipsthumbnail (Debian: libvips-tools). Copies of the test photos go to
# $GLIMMERBOX_BENCH_DIR (default /tmp/glimmerbox-photos-bench); $GLIMMERBOX_BENCH_COUNT sets their
# number (1000). Each side runs $GLIMMERBOX_BENCH_RUNS times (2), alternating, after one warm-up
# read of the files, and every run is printed: the machine may be shared.
# Targets: at least as many photos per second as vipsthumbnail; resident memory after the load
# under 450 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/h-photos}
driver=$build/tests/test_photos_qt
[ -x "$driver" ] || { echo "missing $driver (build the target test_photos_qt)"; exit 2; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing: apt-get install -y libvips-tools"; exit 2; }
dir=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-photos-bench}
count=${GLIMMERBOX_BENCH_COUNT:-1000}
runs=${GLIMMERBOX_BENCH_RUNS:-2}
# The larger corpus beside the checkout when there is one, else the repository's own photos.
corpus=$root/../shared/testdata/jpeg
[ -d "$corpus" ] || corpus=$root/tests/data/jpeg
rm -rf "$dir" && mkdir -p "$dir/photos" "$dir/vips"
# Photos with image data, copied round-robin under numbered names.
mapfile -t sources < <(find "$corpus" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -size +20k | sort)
for ((i = 0; i < count; i++)); do
  cp "${sources[$((i % ${#sources[@]}))]}" "$dir/photos/$(printf 'p%04d.jpg' "$i")"
done
echo "$count copies of ${#sources[@]} photos in $dir/photos ($(du -sh "$dir/photos" | cut -f1)), $(nproc) cores"
cat "$dir"/photos/*.jpg >/dev/null  # both sides read from the page cache
export QT_QPA_PLATFORM=offscreen GLIMMERBOX_HOME=$dir/home XDG_RUNTIME_DIR=$dir/xdg GLIMMERBOX_BENCH_PHOTOS=$dir/photos
mkdir -p "$GLIMMERBOX_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for ((r = 1; r <= runs; r++)); do
  "$driver" --gtest_filter='PhotosLoadBench.*' 2>/dev/null | grep '^glimmerbox:'
  # vipsthumbnail: all files in one process; wall time and peak RSS from GNU time.
  rm -f "$dir"/vips/*
  read -r wall user sys rss < <( { /usr/bin/time -f '%e %U %S %M' vipsthumbnail --size 320x240 -o "$dir/vips/%s.jpg" \
                                    "$dir"/photos/*.jpg 2>&1 1>/dev/null; } | tail -1)
  cpu=$(echo "$user + $sys" | bc -l)
  echo "vipsthumbnail: $count photos in $wall s = $(echo "$count / $wall" | bc -l | xargs printf '%.1f') photos/s" \
       "(CPU $(printf '%.2f' "$cpu") s = $(echo "$count / $cpu" | bc -l | xargs printf '%.1f') photos per CPU second)," \
       "peak RSS $rss KiB"
done

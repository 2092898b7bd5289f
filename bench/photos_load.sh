#!/usr/bin/env bash
# Adding 1,000 real photos to the main collection (thumbnails fitted into 320 × 240, offscreen)
# against vipsthumbnail making 320x240 thumbnails of the same files in one process.
#   bench/photos_load.sh [build-dir]   (default: build/h-photos; a Release build gives fair figures)
# Copies of the test photos go to $GLIMMERBOX_BENCH_DIR (default /tmp/glimmerbox-photos-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/h-photos}
driver=$build/tests/test_photos_qt
[ -x "$driver" ] || { echo "missing $driver (build the target test_photos_qt)"; exit 2; }
command -v vipsthumbnail >/dev/null || { echo "vipsthumbnail missing: apt-get install -y libvips-tools"; exit 2; }
dir=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-photos-bench}
count=${GLIMMERBOX_BENCH_COUNT:-1000}
corpus=$root/../shared/testdata/jpeg
rm -rf "$dir" && mkdir -p "$dir/photos" "$dir/vips"
# Photos with image data, copied round-robin under numbered names.
mapfile -t sources < <(find "$corpus" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -size +20k | sort)
for ((i = 0; i < count; i++)); do
  cp "${sources[$((i % ${#sources[@]}))]}" "$dir/photos/$(printf 'p%04d.jpg' "$i")"
done
echo "$count copies of ${#sources[@]} photos in $dir/photos ($(du -sh "$dir/photos" | cut -f1))"
export QT_QPA_PLATFORM=offscreen GLIMMERBOX_HOME=$dir/home XDG_RUNTIME_DIR=$dir/xdg GLIMMERBOX_BENCH_PHOTOS=$dir/photos
mkdir -p "$GLIMMERBOX_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$driver" --gtest_filter='PhotosLoadBench.*' 2>/dev/null | grep '^glimmerbox:'
# vipsthumbnail: all files in one process; wall time and peak RSS from GNU time.
read -r wall rss < <( { /usr/bin/time -f '%e %M' vipsthumbnail --size 320x240 -o "$dir/vips/%s.jpg" "$dir"/photos/*.jpg \
                        2>&1 1>/dev/null; } | tail -1)
echo "vipsthumbnail: $count photos in $wall s = $(echo "$count / $wall" | bc -l | xargs printf '%.1f') photos/s, peak RSS $rss KiB"

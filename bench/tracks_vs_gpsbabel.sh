#!/usr/bin/env bash
# Reads a GPX track of 100,000 points and writes it as KML, with glimmerbox-cli and with gpsbabel
# on the same file, alternating, and reports the best wall and CPU times of each and their ratio.
#   bench/tracks_vs_gpsbabel.sh [build-dir] [points]   (default: build/bench, a Release build; 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
points=${2:-100000}
cli=$build/cli/glimmerbox-cli
[ -x "$cli" ] || { echo "missing $cli (configure a Release build)"; exit 2; }
command -v gpsbabel >/dev/null || { echo "gpsbabel missing: apt-get install -y gpsbabel"; exit 2; }
work=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-tracks-bench}
mkdir -p "$work"
export GLIMMERBOX_HOME=$work/home
gpx=$work/track-$points.gpx
if [ ! -s "$gpx" ]; then
  python3 - "$gpx" "$points" <<'PY'
import math, sys, time
path, n = sys.argv[1], int(sys.argv[2])
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="bench" '
            'xmlns="http://www.topografix.com/GPX/1/1">\n<trk><name>bench</name><trkseg>\n')
    for i in range(n):
        lat = 47.0 + 0.01 * math.sin(i / 500.0) + i * 1e-6
        lon = 8.0 + 0.01 * math.cos(i / 700.0) + i * 1e-6
        t = time.strftime('%Y-%m-%dT%H:%M:%SZ', time.gmtime(1700000000 + i))
        f.write(f'<trkpt lat="{lat:.7f}" lon="{lon:.7f}"><ele>{400 + i % 100 / 10:.1f}</ele><time>{t}</time></trkpt>\n')
    f.write('</trkseg></trk>\n</gpx>\n')
PY
fi
echo "input: $gpx ($(stat -c %s "$gpx") bytes, $points points)"

declare -A best_wall best_cpu
measure() {  # name, command...
  local name=$1; shift
  /usr/bin/time -o "$work/time.txt" -f '%e %U %S' "$@" >/dev/null 2>&1
  read -r wall user sys < "$work/time.txt"
  local cpu; cpu=$(echo "$user + $sys" | bc -l)
  if [ -z "${best_wall[$name]:-}" ] || [ "$(echo "$wall < ${best_wall[$name]}" | bc -l)" = 1 ]; then best_wall[$name]=$wall; fi
  if [ -z "${best_cpu[$name]:-}" ] || [ "$(echo "$cpu < ${best_cpu[$name]}" | bc -l)" = 1 ]; then best_cpu[$name]=$cpu; fi
}
for run in 1 2 3 4 5; do
  measure glimmerbox "$cli" tracks --kml "$work/ours.kml" "$gpx"
  measure gpsbabel gpsbabel -i gpx -f "$gpx" -o kml -F "$work/babel.kml"
done
for name in glimmerbox gpsbabel; do
  printf '%-11s wall %7.3f s  cpu %7.3f s  (best of 5)\n' "$name" "${best_wall[$name]}" "${best_cpu[$name]}"
done
printf 'gpsbabel / glimmerbox: wall %.2fx, cpu %.2fx\n' \
  "$(echo "${best_wall[gpsbabel]} / ${best_wall[glimmerbox]}" | bc -l)" \
  "$(echo "${best_cpu[gpsbabel]} / ${best_cpu[glimmerbox]}" | bc -l)"

#!/usr/bin/env bash
# Times `xmllint --noout` on the GPX files that markup_parse_bench generates (one line and
# indented, about 50 MB each), then runs the benchmark itself for the side-by-side figures.
#   bench/markup_vs_xmllint.sh [build-dir]     (default: build/h-bench-markup, a Release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/h-bench-markup}
bench=$build/bench/markup_parse_bench
[ -x "$bench" ] || { echo "missing $bench (configure with -DGLIMMERBOX_BUILD_BENCH=ON, Release)"; exit 2; }
command -v xmllint >/dev/null || { echo "xmllint missing: apt-get install -y libxml2-utils"; exit 2; }
export GLIMMERBOX_BENCH_DIR=${GLIMMERBOX_BENCH_DIR:-/tmp/glimmerbox-markup-bench}
mapfile -t files < <("$bench" --write-files-only)
# Wall time and CPU time (user + system) of each run; the benchmark reports CPU-time rates, which are
# the fair comparison on a busy machine.
for f in "${files[@]}"; do
  bytes=$(stat -c %s "$f")
  best_cpu=""; best_wall=""
  for run in 1 2 3; do
    read -r wall user sys < <( { /usr/bin/time -f '%e %U %S' xmllint --noout "$f" 2>&1 1>/dev/null; } | tail -1)
    cpu=$(echo "$user + $sys" | bc -l)
    if [ -z "$best_cpu" ] || [ "$(echo "$cpu < $best_cpu" | bc -l)" = 1 ]; then best_cpu=$cpu; fi
    if [ -z "$best_wall" ] || [ "$(echo "$wall < $best_wall" | bc -l)" = 1 ]; then best_wall=$wall; fi
  done
  printf 'xmllint --noout %-16s wall %7.3f s  cpu %7.3f s  %7.1f MiB/s by cpu (best of 3)\n' "$(basename "$f")" \
    "$best_wall" "$best_cpu" "$(echo "$bytes / 1048576 / $best_cpu" | bc -l)"
done
"$bench" --benchmark_filter='LoadFromFile|ParseFromMemory'

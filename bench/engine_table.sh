#!/bin/bash
# The engines' benchmark table: writes the benchmark wards into a scratch data folder with
# bench_wards, runs engine_bench on every ward and engine with five seeds for 10 s of CPU each
# (IsNonStop on), and prints one row per run and the mean, least and most per engine and ward.
#
# Usage: bench/engine_table.sh BINFOLDER [SECONDS] [PARALLEL]
#   BINFOLDER  the bin folder of an optimised build (bench_wards, engine_bench and the modules)
#   PARALLEL   runs at once (default 2: the machine may be shared)
set -euo pipefail
bin=${1:?usage: engine_table.sh BINFOLDER [SECONDS] [PARALLEL]}
seconds=${2:-10}
parallel=${3:-2}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
if ! "$bin/bench_wards" "$scratch/data" > /dev/null 2> "$scratch/wards.err"; then
  cat "$scratch/wards.err" >&2
  exit 1
fi
mkdir "$scratch/runs"
for ward in small middle large; do
  for engine in Ulmaro Hessaly Kornat; do
    for seed in 1 2 3 4 5; do
      echo "$ward $engine $seed"
    done
  done
done | xargs -P "$parallel" -L 1 bash -c '"$0" --seconds "$1" "$2" "$4-$5" 2024-05-01 "$6" 2>/dev/null |
  grep "^setup" > "$3/$4-$5-$6.txt"' "$bin/engine_bench" "$seconds" "$scratch/data" "$scratch/runs" || true

# engine_bench: "setup .. ms; full N, R/s; delta N, R/s; first L0-free T ms|none; best F (L0 a L1 b L2 c);
# steps S; cpu C ms; ended by itself|stopped at the time limit; ..."
for ward in small middle large; do
  for engine in Ulmaro Hessaly Kornat; do
    for seed in 1 2 3 4 5; do
      f="$scratch/runs/$ward-$engine-$seed.txt"
      [ -s "$f" ] && echo "$ward $engine $seed $(cat "$f")" || echo "$ward $engine $seed failed"
    done
  done
done | awk '
  BEGIN { printf "%-7s %-8s %4s %14s %8s %10s %8s %10s %12s\n", "ward", "engine", "seed", "first L0-free",
          "fitness", "L0/L1/L2", "cpu ms", "changes", "changes/s" }
  $4 == "failed" { printf "%-7s %-8s %4s  failed\n", $1, $2, $3; next }
  {
    match($0, /delta [0-9]+, [0-9]+\/s/); split(substr($0, RSTART, RLENGTH), d, /[ ,\/]+/)
    match($0, /first L0-free [^;]+/); first = substr($0, RSTART + 14, RLENGTH - 14)
    match($0, /best [0-9]+ \(L0 [0-9]+ L1 [0-9]+ L2 [0-9]+\)/); split(substr($0, RSTART, RLENGTH), b, /[ ()]+/)
    match($0, /cpu [0-9]+ ms/); split(substr($0, RSTART, RLENGTH), c, / /)
    printf "%-7s %-8s %4s %14s %8d %10s %8d %10d %12d\n", $1, $2, $3, first, b[2], b[4] "/" b[6] "/" b[8], c[2], d[2], d[3]
    key = $1 " " $2; n[key]++
    t = (first == "none") ? -1 : first + 0
    if (t >= 0) { tn[key]++; ts[key] += t; if (!(key in tmin) || t < tmin[key]) tmin[key] = t; if (t > tmax[key]) tmax[key] = t }
    fs[key] += b[2]; if (!(key in fmin) || b[2] < fmin[key]) fmin[key] = b[2]; if (b[2] > fmax[key]) fmax[key] = b[2]
    rs[key] += d[3]; if (!(key in rmin) || d[3] < rmin[key]) rmin[key] = d[3]; if (d[3] > rmax[key]) rmax[key] = d[3]
    order[++keys] = key
  }
  END {
    printf "\n%-7s %-8s %24s %20s %24s\n", "ward", "engine", "first L0-free ms (min-max)", "fitness (min-max)",
           "changes/s (min-max)"
    for (i = 1; i <= keys; i++) {
      key = order[i]; if (key in done) continue; done[key] = 1; split(key, k, " ")
      first = tn[key] ? sprintf("%d (%d-%d)", ts[key] / tn[key], tmin[key], tmax[key]) : "none"
      printf "%-7s %-8s %24s %20s %24s\n", k[1], k[2], first,
             sprintf("%d (%d-%d)", fs[key] / n[key], fmin[key], fmax[key]),
             sprintf("%d (%d-%d)", rs[key] / n[key], rmin[key], rmax[key])
    }
  }'

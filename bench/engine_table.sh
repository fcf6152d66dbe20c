#!/bin/bash
# The engines' benchmark table: writes the benchmark wards into a scratch data folder with
# bench_wards, runs engine_bench on every ward and engine with several seeds for some seconds of
# CPU each (IsNonStop on), and prints one row per run and the mean, least and most per engine and
# ward, with the violation units the best roster leaves per condition kind (L0/L1/L2).
#
# Usage: bench/engine_table.sh BINFOLDER [SECONDS] [PARALLEL] [SEEDS] [WARD ...]
#   BINFOLDER  the bin folder of an optimised build (bench_wards, engine_bench and the modules)
#   SECONDS    CPU seconds per run (default 10)
#   PARALLEL   runs at once (default 2: the machine may be shared)
#   SEEDS      seeds 1 … SEEDS (default 5)
#   WARD       the wards (default: small middle large and the tight wards)
set -euo pipefail
bin=${1:?usage: engine_table.sh BINFOLDER [SECONDS] [PARALLEL] [SEEDS] [WARD ...]}
seconds=${2:-10}
parallel=${3:-2}
seeds=${4:-5}
shift $(($# < 4 ? $# : 4))
wards=${*:-small middle large tight30-97 tight30-100 tight60-97 tight60-100}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
if ! "$bin/bench_wards" "$scratch/data" > "$scratch/wards.out" 2> "$scratch/wards.err"; then
  cat "$scratch/wards.err" >&2
  exit 1
fi
grep -- '-Ulmaro:' "$scratch/wards.out" | sed 's/-Ulmaro//'
mkdir "$scratch/runs"
for ward in $wards; do
  for engine in Ulmaro Hessaly Kornat; do
    for seed in $(seq 1 "$seeds"); do
      echo "$ward $engine $seed"
    done
  done
done | xargs -P "$parallel" -L 1 bash -c '"$0" --seconds "$1" "$2" "$4-$5" 2024-05-01 "$6" 2>/dev/null |
  grep "^setup" > "$3/$4-$5-$6.txt"' "$bin/engine_bench" "$seconds" "$scratch/data" "$scratch/runs" || true

# engine_bench: "setup .. ms; full N, R/s; delta N, R/s; first L0-free T ms|none; best F (L0 a L1 b L2 c);
# steps S; cpu C ms; ended by itself|stopped at the time limit; hash H; cpu per kind: ...;
# units per kind (L0/L1/L2): K=a/b/c ..."
for ward in $wards; do
  for engine in Ulmaro Hessaly Kornat; do
    for seed in $(seq 1 "$seeds"); do
      f="$scratch/runs/$ward-$engine-$seed.txt"
      [ -s "$f" ] && echo "$ward $engine $seed $(cat "$f")" || echo "$ward $engine $seed failed"
    done
  done
done | awk '
  BEGIN {
    name[1] = "head"; name[3] = "seq"; name[4] = "wish"; name[5] = "run"; name[7] = "pattern"; name[8] = "pairs"
    name[12] = "senior"; name[14] = "count"
    printf "%-11s %-8s %4s %14s %8s %10s %8s %10s  %s\n", "ward", "engine", "seed", "first L0-free",
           "fitness", "L0/L1/L2", "cpu ms", "changes/s", "left per kind (L0/L1/L2)"
  }
  $4 == "failed" { printf "%-11s %-8s %4s  failed\n", $1, $2, $3; next }
  {
    match($0, /delta [0-9]+, [0-9]+\/s/); split(substr($0, RSTART, RLENGTH), d, /[ ,\/]+/)
    match($0, /first L0-free [^;]+/); first = substr($0, RSTART + 14, RLENGTH - 14)
    match($0, /best [0-9]+ \(L0 [0-9]+ L1 [0-9]+ L2 [0-9]+\)/); split(substr($0, RSTART, RLENGTH), b, /[ ()]+/)
    match($0, /cpu [0-9]+ ms/); split(substr($0, RSTART, RLENGTH), c, / /)
    key = $1 " " $2
    left = ""
    if (match($0, /units per kind \(L0\/L1\/L2\):[^;]*/)) {
      n_units = split(substr($0, RSTART + 26, RLENGTH - 26), units, / +/)
      for (u = 1; u <= n_units; u++) {
        if (units[u] == "") continue
        split(units[u], kv, /=/); split(kv[2], l, /\//)
        kind = (kv[1] in name) ? name[kv[1]] : "kind" kv[1]
        if (!((key, kind) in seen)) { seen[key, kind] = 1; kinds[key] = kinds[key] " " kind }
        for (v = 1; v <= 3; v++) sum[key, kind, v] += l[v]
        if (l[1] + l[2] + l[3] > 0) left = left " " kind " " kv[2]
      }
    }
    printf "%-11s %-8s %4s %14s %8d %10s %8d %10d %s\n", $1, $2, $3, first, b[2], b[4] "/" b[6] "/" b[8], c[2],
           d[3], left
    n[key]++
    t = (first == "none") ? -1 : first + 0
    if (t >= 0) { tn[key]++; ts[key] += t; if (!(key in tmin) || t < tmin[key]) tmin[key] = t; if (t > tmax[key]) tmax[key] = t }
    fs[key] += b[2]; if (!(key in fmin) || b[2] < fmin[key]) fmin[key] = b[2]; if (b[2] > fmax[key]) fmax[key] = b[2]
    for (v = 1; v <= 3; v++) ls[key, v] += b[2 + 2 * v]
    rs[key] += d[3]
    order[++keys] = key
  }
  END {
    printf "\n%-11s %-8s %30s %20s %16s %10s  %s\n", "ward", "engine", "first L0-free ms (min-max) runs",
           "fitness (min-max)", "mean L0/L1/L2", "changes/s", "mean left per kind (L0/L1/L2)"
    for (i = 1; i <= keys; i++) {
      key = order[i]; if (key in done) continue; done[key] = 1; split(key, k, " ")
      first = tn[key] ? sprintf("%d (%d-%d) %d/%d", ts[key] / tn[key], tmin[key], tmax[key], tn[key], n[key]) \
                      : sprintf("none 0/%d", n[key])
      left = ""
      m = split(kinds[key], ks, " ")
      for (j = 1; j <= m; j++) {
        a0 = sum[key, ks[j], 1] / n[key]; a1 = sum[key, ks[j], 2] / n[key]; a2 = sum[key, ks[j], 3] / n[key]
        if (a0 + a1 + a2 > 0) left = left sprintf(" %s %.4g/%.4g/%.4g", ks[j], a0, a1, a2)
      }
      printf "%-11s %-8s %30s %20s %16s %10d %s\n", k[1], k[2], first,
             sprintf("%d (%d-%d)", fs[key] / n[key], fmin[key], fmax[key]),
             sprintf("%.4g/%.4g/%.4g", ls[key, 1] / n[key], ls[key, 2] / n[key], ls[key, 3] / n[key]),
             rs[key] / n[key], left
    }
  }'

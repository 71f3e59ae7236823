#!/usr/bin/env bash
# The plotting steps of the demo (scripts/demo-plots) on a prepared run folder, with stand-ins
# for Plotsmith, plotmtv and gnuplot first on PATH: a table of runs, each step succeeding,
# failing or missing. A failed or missing step ends the script with status 1, naming the step
# on the last line of standard error; a run of good steps ends with status 0 and both pictures.
# Usage: demo-plots_test.sh <top folder of the sources>
set -uo pipefail
top=$(cd "$1" && pwd)
script=$top/scripts/demo-plots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The system commands the script uses, alone on PATH beside the stand-ins (so that the
# installed gnuplot is not found where the table leaves it out).
mkdir -p "$work/sys"
for c in rm awk; do ln -s "$(command -v $c)" "$work/sys/$c"; done
bash=$(command -v bash)

# stand-in NAME good|fails|silent|missing: a program NAME in $work/bin that writes what the real
# one writes (good), ends with status 3 (fails), ends with status 0 writing nothing (silent), or
# is not there (missing).
stand_in() {
  local name=$1 how=$2 out
  [ "$how" = missing ] && return
  case $name in
    Plotsmith) out=slab.v_t00000015.000000.mtv ;;
    plotmtv) out=wave.png ;;
    gnuplot) out=track.png ;;
  esac
  case $how in
    good) printf '#!%s\necho picture > %s\n' "$bash" "$out" ;;
    fails) printf '#!%s\necho "%s: cannot go on" >&2; exit 3\n' "$bash" "$name" ;;
    silent) printf '#!%s\nexit 0\n' "$bash" ;;
  esac > "$work/bin/$name"
  chmod +x "$work/bin/$name"
}

failures=0
# Plotsmith plotmtv gnuplot | expected status | expected last line of standard error
while IFS='|' read -r p m g status last; do
  rm -rf "$work/bin" "$work/run" && mkdir -p "$work/bin" "$work/run"
  stand_in Plotsmith "$p"; stand_in plotmtv "$m"; stand_in gnuplot "$g"
  printf '0 -84 -84 -84\n5 10 -84 -84\n9 10 10 -84\n14 10 10 10\n' > "$work/run/points.track"
  (cd "$work/run" && PATH="$work/bin:$work/sys" "$bash" "$script" > out.txt 2> err.txt)
  got=$?
  gotlast=$(tail -n 1 "$work/run/err.txt")
  what="Plotsmith $p, plotmtv $m, gnuplot $g"
  if [ "$got" != "$status" ] || [ "$gotlast" != "$last" ]; then
    echo "FAIL ($what): status $got, last line \"$gotlast\"; expected $status, \"$last\"" >&2
    failures=$((failures + 1))
  fi
  if [ "$status" = 0 ]; then
    for f in wave.png track.png; do
      [ -s "$work/run/$f" ] || { echo "FAIL ($what): no $f" >&2; failures=$((failures + 1)); }
    done
    grep -q "point 3 at t = 14 ms" "$work/run/out.txt" ||
      { echo "FAIL ($what): activation times not listed" >&2; failures=$((failures + 1)); }
  fi
done <<'TABLE'
good|good|good|0|
fails|good|good|1|demo: the step "Plotsmith -f slab -n v -s -t 15 -a" failed: Plotsmith ended with exit status 3
silent|good|good|1|demo: the step "Plotsmith -f slab -n v -s -t 15 -a" failed: it wrote no slab.v_t00000015.000000.mtv
missing|good|good|1|demo: the step "Plotsmith -f slab -n v -s -t 15 -a" failed: Plotsmith is not on PATH
good|fails|good|1|demo: the step "plotmtv -png wave.png slab.v_t00000015.000000.mtv" failed: plotmtv ended with exit status 3
good|silent|good|1|demo: the step "plotmtv -png wave.png slab.v_t00000015.000000.mtv" failed: it wrote no wave.png
good|good|fails|1|demo: the step "gnuplot (track.png from points.track)" failed: gnuplot ended with exit status 3
good|good|missing|1|demo: the step "gnuplot (track.png from points.track)" failed: gnuplot is not on PATH
good|good|silent|1|demo: the step "gnuplot (track.png from points.track)" failed: it wrote no track.png
TABLE
[ "$failures" -eq 0 ] && echo "demo-plots: every run as expected"
exit $(( failures > 0 ))

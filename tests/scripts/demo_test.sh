#!/usr/bin/env bash
# The demo script (scripts/demo) in a copy of the sources' layout whose install, build, program
# and plotting steps are stand-ins: a table of runs, each step succeeding or failing. A failed
# step ends the demo with status 1 and its own line as the last one on standard error, with no
# second line naming a failure after it and no later step run; a run of good steps ends with
# status 0.
# Usage: demo_test.sh <top folder of the sources>
set -uo pipefail
top=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash=$(command -v bash)

ran=$work/ran.txt # the steps run, one name a line

# stand-in FILE good|fails [WHAT]: an executable that notes its name in $ran, then does WHAT
# (good) or says that it cannot go on, on standard error, and ends with status 3 (fails).
stand_in() {
  local file=$1 how=$2 what=${3:-:}
  if [ "$how" = good ]; then
    printf '#!%s\necho %s >> "%s"\n%s\n' "$bash" "$(basename "$file")" "$ran" "$what"
  else
    printf '#!%s\necho %s >> "%s"\necho "%s: cannot go on" >&2; exit 3\n' "$bash" \
      "$(basename "$file")" "$ran" "$(basename "$file")"
  fi > "$file"
  chmod +x "$file"
}

failures=0
# install-deps build Myovolt demo-plots | expected status | the steps run | expected last line of
# standard error
while IFS='|' read -r i b m p status steps last; do
  t=$work/top
  rm -rf "$t" "$ran" && mkdir -p "$t/scripts" "$t/cases"
  cp "$top/scripts/demo" "$top/scripts/trees" "$t/scripts/"
  printf '! the slab case\n' > "$t/cases/beeler-slab.i"
  stand_in "$t/scripts/install-deps" "$i"
  # The build stand-in makes the Myovolt stand-in in the folder the demo names.
  stand_in "$t/scripts/build" "$b" "mkdir -p \"\$1\" && cp \"$t/Myovolt\" \"\$1/Myovolt\""
  stand_in "$t/Myovolt" "$m" "echo dataset > slab.simres"
  if [ "$p" = good ]; then
    stand_in "$t/scripts/demo-plots" good "[ -s slab.simres ] && echo picture > wave.png"
  else
    printf '#!%s\necho demo-plots >> "%s"\necho "demo: the step \\"plotmtv\\" failed: plotmtv ended with exit status 1" >&2\nexit 1\n' \
      "$bash" "$ran" > "$t/scripts/demo-plots"
    chmod +x "$t/scripts/demo-plots"
  fi
  "$bash" "$t/scripts/demo" > "$work/out.txt" 2> "$work/err.txt"
  got=$?
  gotlast=$(tail -n 1 "$work/err.txt")
  named=$(grep -c '^demo: the step' "$work/err.txt")
  what="install-deps $i, build $b, Myovolt $m, demo-plots $p"
  if [ "$got" != "$status" ] || [ "$gotlast" != "$last" ]; then
    echo "FAIL ($what): status $got, last line \"$gotlast\"; expected $status, \"$last\"" >&2
    failures=$((failures + 1))
  fi
  if [ "$named" -ne "$(( status == 0 ? 0 : 1 ))" ]; then
    echo "FAIL ($what): $named lines name a failed step:" >&2
    cat "$work/err.txt" >&2
    failures=$((failures + 1))
  fi
  gotsteps=$(cat "$ran" 2> /dev/null | tr '\n' ' ')
  if [ "$gotsteps" != "$steps " ]; then
    echo "FAIL ($what): the steps run were \"$gotsteps\"; expected \"$steps \"" >&2
    failures=$((failures + 1))
  fi
  if [ "$status" = 0 ] && [ ! -s "$t/demo-run/wave.png" ]; then
    echo "FAIL ($what): no demo-run/wave.png" >&2
    failures=$((failures + 1))
  fi
done <<'TABLE'
good|good|good|good|0|install-deps build Myovolt demo-plots|
fails|good|good|good|1|install-deps|demo: the step "scripts/install-deps" failed (exit status 3)
good|fails|good|good|1|install-deps build|demo: the step "scripts/build "$dir" "${opts[@]}" --target programs" failed (exit status 3)
good|good|fails|good|1|install-deps build Myovolt|demo: the step "Myovolt" failed (exit status 3); its output is in demo-run/myovolt.out
good|good|good|fails|1|install-deps build Myovolt demo-plots|demo: the step "plotmtv" failed: plotmtv ended with exit status 1
TABLE
[ "$failures" -eq 0 ] && echo "demo: every run as expected"
exit $(( failures > 0 ))

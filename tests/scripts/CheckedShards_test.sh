#!/usr/bin/env bash
# The checking tree's check of a sharded test program (tests/CheckedShards.cmake), on a stand-in
# program that lists four tests (two of them value-parameterized) and on shard reports written as
# GoogleTest writes them: a table of runs. The shards' tests each run once pass; a test run twice,
# a test not run, a test the program does not list, a shard without a report and a program that
# cannot list its tests fail, saying why.
# Usage: CheckedShards_test.sh <top folder of the sources>
set -uo pipefail
top=$(cd "$1" && pwd)
check=$top/tests/CheckedShards.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash=$(command -v bash)

# The stand-in test program: its listing as GoogleTest prints it (--gtest_list_tests).
cat > "$work/listing.txt" <<'LISTING'
Grid.
  Refine
  Coarsen
Sizes/Fits.
  Row/0  # GetParam() = 3
  Row/1  # GetParam() = 4
LISTING
printf '#!%s\n[ "$1" = --gtest_list_tests ] || exit 2\ncat "%s"\n' "$bash" "$work/listing.txt" \
  > "$work/qvtest_grid"
printf '#!%s\necho "cannot start" >&2\nexit 3\n' "$bash" > "$work/qvtest_broken"
chmod +x "$work/qvtest_grid" "$work/qvtest_broken"

# report FILE TEST...: a shard's XML report of the tests named "Suite.Name", as GoogleTest writes it.
report() {
  local file=$1 t
  shift
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" name="AllTests">\n' $#
    for t in "$@"; do
      printf '  <testcase name="%s" file="grid_test.cpp" line="7" status="run" result="completed"' \
        "${t#*.}"
      printf ' time="0.001" timestamp="2026-12-16T10:00:00.000" classname="%s" />\n' "${t%%.*}"
    done
    printf '</testsuites>\n'
  } > "$file"
}

failures=0
# program | the shards' reports, ';' between shards ('-': no report) | expected status | what the
# check's message says (CMake wraps it over lines; compared with its spaces and line ends as one space)
while IFS='|' read -r program shards status expect; do
  rm -rf "$work/reports" && mkdir -p "$work/reports"
  IFS=';' read -r -a parts <<< "$shards"
  for k in "${!parts[@]}"; do
    # shellcheck disable=SC2086 # the names of a shard's tests, one word each
    [ "${parts[$k]}" = - ] || report "$work/reports/$k.xml" ${parts[$k]}
  done
  cmake -DPROGRAM="$work/$program" -DREPORTS="$work/reports" -DSHARDS="${#parts[@]}" -P "$check" \
    > "$work/out.txt" 2>&1
  got=$?
  [ "$got" -eq 0 ] || got=1
  said=$(tr -s ' \n' '  ' < "$work/out.txt")
  if [ "$got" != "$status" ] || [[ "$said" != *"$expect"* ]]; then
    echo "FAIL ($program, shards \"$shards\"): status $got, expected $status; output:" >&2
    cat "$work/out.txt" >&2
    echo "  expected it to say \"$expect\"" >&2
    failures=$((failures + 1))
  fi
done <<'TABLE'
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Sizes/Fits.Row/0|0|the 2 shards ran each of the 4 tests once
qvtest_grid|Grid.Refine Grid.Coarsen Sizes/Fits.Row/0 Sizes/Fits.Row/1|0|the 1 shards ran each of the 4 tests once
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Sizes/Fits.Row/0 Grid.Refine|1|the 2 shards ran 5 tests (4 different) of the 4 the program has; 0 not run
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Grid.Refine|1|the 2 shards ran 4 tests (3 different) of the 4 the program has; 1 not run: Sizes/Fits.Row/0
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen|1|the 2 shards ran 3 tests (3 different) of the 4 the program has; 1 not run: Sizes/Fits.Row/0
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Grid.Split|1|the 2 shards ran 4 tests (4 different) of the 4 the program has; 1 not run: Sizes/Fits.Row/0; 1 not listed: Grid.Split
qvtest_grid|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Sizes/Fits.Row/0 Grid.Split|1|the 2 shards ran 5 tests (5 different) of the 4 the program has; 0 not run; 1 not listed: Grid.Split
qvtest_grid|Grid.Refine Sizes/Fits.Row/1 Grid.Coarsen Sizes/Fits.Row/0;-|1|shard 1 of 2 left no report
qvtest_broken|Grid.Refine Sizes/Fits.Row/1;Grid.Coarsen Sizes/Fits.Row/0|1|--gtest_list_tests ended with 3
TABLE
[ "$failures" -eq 0 ] && echo "CheckedShards: every run as expected"
exit $(( failures > 0 ))

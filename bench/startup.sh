#!/bin/sh
# Whole-command timings: start-up alone ("plovik _version") beside a report
# over many tasks ("plovik list"), over a scratch rc file and data directory.
#
#   bench/startup.sh [plovik] [runs] [tasks]
#
# Prints the mean wall time of one run of each, in milliseconds.
set -eu

plovik=${1:-build/plovik}
runs=${2:-50}
tasks=${3:-1000}

[ -x "$plovik" ] || { echo "no program at $plovik (give its path first)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/plovik-bench-XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir "$scratch/data"
printf 'data.location=%s\n' "$scratch/data" >"$scratch/rc"

# Task lines written directly: the timing is of reading, not of adding.
awk -v n="$tasks" 'BEGIN {
  for (i = 1; i <= n; i++)
    printf "[description:\"task number %d\" entry:\"1700000000\" priority:\"%s\" " \
           "project:\"p%d\" status:\"pending\" uuid:\"00000000-0000-4000-8000-%012d\"]\n",
           i, substr("HML", i % 3 + 1, 1), i % 10, i
}' >"$scratch/data/pending.data"

now_ns() { date +%s%N; }

# mean_ms <words...>: the mean of $runs runs, output discarded.
mean_ms() {
  "$plovik" "rc:$scratch/rc" "$@" >/dev/null 2>&1 || true
  start=$(now_ns)
  i=0
  while [ "$i" -lt "$runs" ]; do
    "$plovik" "rc:$scratch/rc" "$@" >/dev/null 2>&1 || true
    i=$((i + 1))
  done
  end=$(now_ns)
  echo "$start $end $runs" | awk '{ printf "%.2f", ($2 - $1) / $3 / 1000000 }'
}

printf '%-24s %8s ms\n' "_version (start-up)" "$(mean_ms _version)"
printf '%-24s %8s ms\n' "list ($tasks tasks)" "$(mean_ms list)"

#!/bin/sh
# Installs the Debian packages that building plovik needs (and, with --test,
# those its tests need; with --bench, those bench/run needs: the timing peers,
# the memory and instruction counters, and faketime for scripts/differential),
# only the ones that are missing.
set -eu

packages="g++ make cmake pkg-config libncurses-dev"
if [ "${1:-}" = "--test" ]; then
  packages="$packages libgtest-dev libbenchmark-dev python3 python3-yaml python3-icalendar \
perl tmux todotxt-cli strace \
openssh-client openssh-server tzdata"
elif [ "${1:-}" = "--bench" ]; then
  packages="$packages libbenchmark-dev python3 todotxt-cli devtodo time valgrind faketime"
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing

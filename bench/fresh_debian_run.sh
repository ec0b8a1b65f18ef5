#!/usr/bin/env bash
# The test command as a new user meets it: a minimal Debian 12 (debootstrap's minbase), a clean
# clone of a branch, a root shell's environment (HOME, PATH and TERM, no locale), pinned to two
# cores: `CI=true taskset -c 0,1 bash .ci/run`. Everything the run needs is installed by the
# project's own scripts inside it. Prints the time of each stage as scripts/test.sh reports it.
# Not part of the test command; needs root, debootstrap and Debian's archive.
# Usage: bench/fresh_debian_run.sh WORK-FOLDER [REVISION [CPUS]]   (the checked-out branch's head,
#   and cores 0 and 1, unless given)
#   WORK-FOLDER keeps a pristine system (made once, in minutes) and each run's copy of it.
set -euo pipefail
work=$(realpath -m "$1")
revision=$(git -C "$(dirname "$0")" rev-parse "${2:-HEAD}")
cpus=${3:-0,1}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
pristine=$work/pristine
root=$work/run-$(date +%Y%m%d-%H%M%S)

mkdir -p "$work"
if [ ! -x "$pristine/bin/bash" ]; then
  debootstrap --variant=minbase bookworm "$pristine" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1
fi
cp -a "$pristine" "$root"

release() {
  local mount
  while read -r mount; do
    case $mount in "$root"/*) umount -l "$mount" || true ;; esac
  done < <(findmnt -rn -o TARGET | sort -r)
}
trap release EXIT

# A running system's file systems: processes, devices, their terminals and shared memory.
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
# The network as this machine has it: its name server, and the certificate authorities and npm
# settings it trusts (a proxy of the workplace may sign what the registries send); they are the
# machine's, not the project's, which installs ca-certificates itself.
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
[ ! -f /etc/npmrc ] || cp /etc/npmrc "$root/etc/npmrc"
# The archive as Debian's installer sets it up, with its updates and security suites: debootstrap
# alone leaves the release as it was first published (Firefox ESR 140 where the machines have 153).
cat >"$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES

# A clean clone at the revision, as CI takes it; git itself is the project's to install, so the
# clone is made here.
git clone -q --no-checkout "$repo" "$root/root/vexmoor"
git -C "$root/root/vexmoor" checkout -q "$revision"
git -C "$root/root/vexmoor" remote remove origin

start=$(date +%s)
status=0
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=xterm \
  /bin/bash -c "cd /root/vexmoor && CI=true taskset -c $cpus bash .ci/run" </dev/null >"$root.log" 2>&1 || status=$?
echo "status $status after $(( $(date +%s) - start )) s; the log: $root.log"
grep '^== stage' "$root.log" || true
exit "$status"

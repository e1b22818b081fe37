#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command's first stage, the Debian package and the Linux suites
# (tools/test.sh --linux), on the supported Debian release this machine is not
# on: Debian 12 and 13 have different Qt, compilers, screen readers and
# compositors, and both must pass. It works in a fresh minimal root of that
# release, made with debootstrap from the machine's own Debian mirror, on a
# clone of the committed HEAD, and removes the root afterwards.
# Needs root (debootstrap and chroot).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root, for debootstrap and chroot" >&2; exit 2; }

# Usage: tools/other-release.sh [bookworm|trixie]; without one, the release the
# machine is not on.
here=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$here" in
    bookworm) other=trixie ;;
    trixie) other=bookworm ;;
    *) other= ;;
esac
other=${1:-$other}
case "$other" in
    bookworm | trixie) ;;
    *) echo "$0: name the release, bookworm (12) or trixie (13); this machine is on \"$here\"" >&2; exit 2 ;;
esac

command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
}

# The machine's archive, as its apt sources name it (deb822 or one-line).
mirror=$(sed -n 's|^URIs: *\(https\?://[^ ]*/debian\)/\?$|\1|p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /^https?:/ && $2 ~ /\/debian\/?$/ { print $2; exit }' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null)
[ -n "$mirror" ] || { echo "$0: no Debian mirror in this machine's apt sources" >&2; exit 1; }
security=${mirror%/debian}/debian-security

root=$(mktemp -d "${TMPDIR:-/var/tmp}/tavorin-$other.XXXXXX")
cleanup() {
    for m in proc sys dev; do umount -l "$root/$m" 2>/dev/null || true; done
    # Never remove through a mount that is still there: /dev is the machine's.
    if grep -q " $root/" /proc/mounts; then
        echo "Left $root in place: something is still mounted in it" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

began=$(date +%s)
echo "Making a minimal Debian $other root in $root, from $mirror"
if ! debootstrap --variant=minbase --include=ca-certificates,git "$other" "$root" "$mirror" \
        >"$root.debootstrap.log" 2>&1; then
    tail -n 30 "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1
fi
rm -f "$root.debootstrap.log"
rm -f "$root/etc/apt/sources.list"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $other $other-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: $other-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
git clone -q "$PWD" "$root/srv/tavorin"
echo "Root ready in $(( $(date +%s) - began )) s; running tools/test.sh --linux in it"
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive CI="${CI:-}" \
    chroot "$root" /bin/bash -c 'cd /srv/tavorin && bash tools/test.sh --linux'
echo "Debian $other: passed in $(( $(date +%s) - began )) s"

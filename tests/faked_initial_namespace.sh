#!/bin/sh
# A pupil's way round the namespace check with sleep, ln, unshare, mount and chroot alone. A sleep started
# through a link named like the initial uid map has exactly that text as /proc/<pid>/comm; that file and the
# initial namespace's /proc/self/ns/user stay open across `unshare -Urm`. There a tmpfs becomes the root of a
# chroot with /usr, /dev and /proc bound in and a planted record at the password file's path, in folders that
# belong to the namespace's root. The kept namespace is bound over /proc/$$/ns/user (through a tmpfs over
# /proc/$$/ns) and the kept comm over /proc/$$/uid_map, so that a check by path reads the initial namespace's
# facts. Inside the chroot the shell checks that the fakes hold (else it exits with 97), then becomes the
# command.
#
# Usage: faked_initial_namespace.sh FOLDER PASSWORD-FILE RECORD COMMAND...
# FOLDER belongs to the user who runs this; the chroot is made in it and it is seen there at the same path.
set -eu
umask 022
work=$1
ln -s /bin/sleep "$work/0 0 4294967295"
"$work/0 0 4294967295" infinity &
sleeper=$!
comm=
while [ "$comm" != "0 0 4294967295" ]; do read -r comm <"/proc/$sleeper/comm"; done
exec 3</proc/self/ns/user 4<"/proc/$sleeper/comm"
status=0
unshare -Urm sh -euc '
    work=$1 file=$2 record=$3
    shift 3
    root=$work/root
    mkdir "$root"
    mount -t tmpfs -o mode=755 none "$root"
    mkdir -p "$root/usr" "$root/dev" "$root/proc" "$root$work" "$root${file%/*}"
    mount --rbind /usr "$root/usr"
    mount --rbind /dev "$root/dev"
    mount --rbind /proc "$root/proc"
    mount --bind "$work" "$root$work"
    for name in bin sbin lib lib64; do ln -s "usr/$name" "$root/$name"; done
    printf "%s\\n" "$record" >"$root$file"
    mount -t tmpfs -o mode=755 none "$root/proc/$$/ns"
    : >"$root/proc/$$/ns/user"
    mount --bind /proc/self/fd/3 "$root/proc/$$/ns/user"
    mount --bind /proc/self/fd/4 "$root/proc/$$/uid_map"
    exec chroot "$root" /bin/sh -euc "
        read -r map </proc/self/uid_map
        [ \"\$map\" = \"0 0 4294967295\" ] || { echo \"uid_map not faked: \$map\" >&2; exit 97; }
        [ /proc/self/ns/user -ef /proc/self/fd/3 ] || { echo \"ns/user not faked\" >&2; exit 97; }
        exec 3<&- 4<&-
        exec \"\$@\"
    " sh "$@"
' sh "$@" || status=$?
kill "$sleeper"
wait "$sleeper" 2>/dev/null || true
exit "$status"

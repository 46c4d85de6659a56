#pragma once

#include <QString>

// Whether this process runs in the system's own user namespace. In a user namespace of its own (`unshare
// -Urm`, a rootless container) an ordinary user is "root" and may mount over any folder, so the school's
// password file can be hidden or replaced there and its owner says nothing. The school's password is then
// neither read nor written.
//
// The answer rests on facts that no mount can change. From Linux 6.11 the kernel hands out the namespace
// itself through a pidfd of this process: an nsfs descriptor whose inode number is the one the kernel gives
// its initial user namespace alone, with no path involved. Older kernels are read through /proc: the link
// /proc/self/ns/user, which names the namespace, and /proc/self/uid_map, which maps every user id to itself
// only in the initial namespace; each is taken only when it lies on the same procfs mount as /proc itself,
// since anything mounted over it is a mount of its own. Whatever cannot be proved counts as a namespace of
// its own. Empty when the process runs in the initial namespace, else the reason as a German sentence.
QString UserNamespaceProblem();

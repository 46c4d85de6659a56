#pragma once

#include <QString>

// Whether this process runs in the system's own user namespace. In a user namespace of its own (`unshare
// -Urm`, a rootless container) an ordinary user is "root" and may mount over any folder, so the school's
// password file can be hidden or replaced there and its owner says nothing. The school's password is then
// neither read nor written.
//
// The test reads the kernel's view of this process: the inode number of /proc/self/ns/user, which the kernel
// gives its initial user namespace alone, and /proc/self/uid_map, which maps every user id to itself only
// there. Both must come from the kernel's own file systems; whatever cannot be read counts as a namespace of
// its own. Empty when the process runs in the initial namespace, else the reason as a German sentence.
QString UserNamespaceProblem();

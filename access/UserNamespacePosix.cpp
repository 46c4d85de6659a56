#include "UserNamespace.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The kernel's fixed inode number of the initial user namespace (PROC_USER_INIT_INO in linux/proc_ns.h).
constexpr ino_t InitialUserNamespaceInode = 0xEFFFFFFDU;
// File system magic numbers from linux/magic.h: nsfs behind /proc/self/ns, procfs itself.
constexpr long NamespaceFileSystem = 0x6e736673;
constexpr long ProcFileSystem = 0x9fa0;

QString Unreadable(const char* what)
{
    return QStringLiteral(
               "Tavessa kann nicht prüfen, in welcher Umgebung es läuft (%1 ist nicht lesbar; fehlt "
               "/proc?).")
        .arg(QLatin1String(what));
}

QString Isolated()
{
    return QStringLiteral(
        "Tavessa läuft in einem eigenen Benutzer-Namensraum (zum Beispiel mit „unshare“ oder in "
        "einem Container gestartet), in dem die Passwortdatei der Schule verdeckt sein kann.");
}

} // namespace

QString UserNamespaceProblem()
{
    struct stat status = {};
    struct statfs fileSystem = {};
    if (::stat("/proc/self/ns/user", &status) != 0 || ::statfs("/proc/self/ns/user", &fileSystem) != 0)
        return Unreadable("/proc/self/ns/user");
    if (static_cast<long>(fileSystem.f_type) != NamespaceFileSystem)
        return Unreadable("/proc/self/ns/user");
    if (status.st_ino != InitialUserNamespaceInode)
        return Isolated();

    const int map = ::open("/proc/self/uid_map", O_RDONLY | O_CLOEXEC);
    if (map < 0)
        return Unreadable("/proc/self/uid_map");
    QByteArray text(256, '\0');
    qsizetype size = 0;
    bool fromProc =
        ::fstatfs(map, &fileSystem) == 0 && static_cast<long>(fileSystem.f_type) == ProcFileSystem;
    while (fromProc && size < text.size()) {
        const ssize_t result = ::read(map, text.data() + size, static_cast<size_t>(text.size() - size));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            fromProc = false;
        if (result <= 0)
            break;
        size += result;
    }
    ::close(map);
    if (!fromProc)
        return Unreadable("/proc/self/uid_map");
    text.truncate(size);
    // One line: user id 0 inside is 0 outside, for all 2^32 - 1 ids.
    if (text.simplified() != "0 0 4294967295" || text.count('\n') > 1)
        return Isolated();
    return QString();
}

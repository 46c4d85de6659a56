#include "UserNamespacePosix.h"
#include "UserNamespace.h"

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

// Debian 12's headers lack the first (it came with Linux 6.11, and their <linux/pidfd.h> clashes with
// <fcntl.h>); headers older than Linux 5.8 lack the second.
#ifndef PIDFD_GET_USER_NAMESPACE
#define PIDFD_GET_USER_NAMESPACE _IO(0xFF, 9)
#endif
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace {

// The kernel's fixed inode number of the initial user namespace (PROC_USER_INIT_INO in linux/proc_ns.h).
constexpr ino_t InitialUserNamespaceInode = 0xEFFFFFFDU;
// File system magic numbers from linux/magic.h: nsfs behind namespace descriptors, procfs itself.
constexpr long NamespaceFileSystem = 0x6e736673;
constexpr long ProcFileSystem = 0x9fa0;

class TDescriptor
{
public:
    explicit TDescriptor(long descriptor) : m_descriptor(static_cast<int>(descriptor)) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

QString Unreadable(const char* what)
{
    return QStringLiteral(
               "Tavessa kann nicht prüfen, in welcher Umgebung es läuft (%1 ist nicht lesbar; fehlt "
               "/proc?).")
        .arg(QLatin1String(what));
}

QString Covered(const char* what)
{
    return QStringLiteral(
               "Tavessa kann nicht prüfen, in welcher Umgebung es läuft (über %1 ist etwas anderes "
               "eingehängt).")
        .arg(QLatin1String(what));
}

QString Unanswered(int error)
{
    return QStringLiteral("Tavessa kann nicht prüfen, in welcher Umgebung es läuft (der Kernel nennt den "
                          "Benutzer-Namensraum nicht: Systemfehler %1).")
        .arg(error);
}

QString Isolated()
{
    return QStringLiteral(
        "Tavessa läuft in einem eigenen Benutzer-Namensraum (zum Beispiel mit „unshare“ oder in "
        "einem Container gestartet), in dem die Passwortdatei der Schule verdeckt sein kann.");
}

// The mount that a descriptor's file lies on; nothing when the kernel does not say (before Linux 5.8).
std::optional<uint64_t> MountOf(int descriptor)
{
    struct statx status = {};
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0 ||
        (status.stx_mask & STATX_MNT_ID) == 0)
        return std::nullopt;
    return status.stx_mnt_id;
}

} // namespace

std::optional<QString> UserNamespaceProblemByPidfd()
{
    const TDescriptor process(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (!process.IsOpen())
        return errno == ENOSYS ? std::nullopt : std::optional<QString>(Unanswered(errno));
    const TDescriptor space(::ioctl(process.Get(), PIDFD_GET_USER_NAMESPACE, 0));
    if (!space.IsOpen()) {
        // Kernels before 6.11 do not know the request.
        if (errno == ENOTTY || errno == EINVAL || errno == ENOSYS)
            return std::nullopt;
        return Unanswered(errno);
    }
    struct stat status = {};
    struct statfs fileSystem = {};
    if (::fstat(space.Get(), &status) != 0 || ::fstatfs(space.Get(), &fileSystem) != 0)
        return Unanswered(errno);
    if (static_cast<long>(fileSystem.f_type) != NamespaceFileSystem)
        return Unanswered(EBADF);
    return status.st_ino == InitialUserNamespaceInode ? QString() : Isolated();
}

QString UserNamespaceProblemByProc()
{
    // Every file is looked up from the descriptor of /proc and judged by its own descriptor, so that what is
    // judged is what is read. A mount over any of them, even of another part of procfs, is a mount of its own
    // with an id of its own.
    const TDescriptor proc(::open("/proc", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const TDescriptor link(
        proc.IsOpen() ? ::openat(proc.Get(), "self/ns/user", O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
    if (!link.IsOpen())
        return Unreadable("/proc/self/ns/user");
    const TDescriptor map(::openat(proc.Get(), "self/uid_map", O_RDONLY | O_CLOEXEC));
    if (!map.IsOpen())
        return Unreadable("/proc/self/uid_map");

    struct statfs fileSystem = {};
    if (::fstatfs(proc.Get(), &fileSystem) != 0 || static_cast<long>(fileSystem.f_type) != ProcFileSystem)
        return Covered("/proc");
    const std::optional<uint64_t> procMount = MountOf(proc.Get());
    const std::optional<uint64_t> linkMount = MountOf(link.Get());
    const std::optional<uint64_t> mapMount = MountOf(map.Get());
    if (!procMount || !linkMount || !mapMount)
        return Unanswered(ENOSYS);
    if (*linkMount != *procMount)
        return Covered("/proc/self/ns/user");
    if (*mapMount != *procMount)
        return Covered("/proc/self/uid_map");

    // procfs's link names the namespace by its inode number, as "user:[4026531837]".
    QByteArray target(64, '\0');
    const ssize_t length = ::readlinkat(link.Get(), "", target.data(), static_cast<size_t>(target.size()));
    if (length < 0)
        return Unreadable("/proc/self/ns/user");
    target.truncate(length);
    if (target != "user:[" + QByteArray::number(quint64(InitialUserNamespaceInode)) + ']')
        return Isolated();

    QByteArray text(256, '\0');
    qsizetype size = 0;
    while (size < text.size()) {
        const ssize_t result = ::read(map.Get(), text.data() + size, static_cast<size_t>(text.size() - size));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return Unreadable("/proc/self/uid_map");
        if (result == 0)
            break;
        size += result;
    }
    text.truncate(size);
    // One line: user id 0 inside is 0 outside, for all 2^32 - 1 ids.
    if (text.simplified() != "0 0 4294967295" || text.count('\n') > 1)
        return Isolated();
    return QString();
}

QString UserNamespaceProblem()
{
    if (std::optional<QString> problem = UserNamespaceProblemByPidfd())
        return *problem;
    return UserNamespaceProblemByProc();
}

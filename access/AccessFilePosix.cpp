#include "AccessFile.h"

#include "DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file descriptor that is closed with its scope.
class TDescriptor
{
public:
    explicit TDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor() { Reset(); }
    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Reset(int descriptor = -1)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = descriptor;
    }
    // Closes now and reports whether the system took everything written (a network file system reports late).
    bool Close()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

QByteArray Encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString ErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case EDQUOT:
        return QStringLiteral("Das Speicherkontingent ist erschöpft.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    case ENOENT:
        return QStringLiteral("Der Ordner ist nicht mehr da.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfads ist kein Ordner.");
    case ELOOP:
        return QStringLiteral("Ein Teil des Pfads ist ein symbolischer Verweis.");
    case EBUSY:
        return QStringLiteral("Der Ordner oder die Datei ist belegt, weil dort etwas eingehängt ist.");
    case EIO:
        return QStringLiteral("Beim Schreiben auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    default:
        return QStringLiteral("Systemfehler %1.").arg(error);
    }
}

// Whether someone besides `trustedOwner` could change what `status` describes; the reason when so, with the
// thing named as subject and as object of the sentence.
QString TrustProblem(const struct stat& status, TAccessOwner trustedOwner, const QString& subject,
                     const QString& object)
{
    if (status.st_uid != trustedOwner)
        return QStringLiteral("%1 gehört nicht root.").arg(subject);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("%1 können außer root noch andere ändern.").arg(object);
    return QString();
}

// A folder above the file's own: root's or the trusted owner's, and writable by others only when sticky.
QString AncestorProblem(const struct stat& status, TAccessOwner trustedOwner, const QString& path)
{
    if (status.st_uid != 0 && status.st_uid != trustedOwner)
        return QStringLiteral("Der Ordner %1 gehört nicht root.").arg(path);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0)
        return QStringLiteral("Den Ordner %1 können außer root noch andere ändern.").arg(path);
    return QString();
}

// The file's folder, opened by walking down from "/" one folder at a time, each checked before the next is
// looked up in it, so that nothing on the way can be swapped between the check and the use.
struct TFolderWalk
{
    TDescriptor Folder;   // O_PATH of the file's folder, when found and trusted
    bool Missing = false; // a folder on the way does not exist (and nothing above it is wrong)
    QString Problem;
};

enum class WalkMode
{
    Read,
    Write // creates missing folders, and wants every folder open to all users, so that they can read the file
};

void Walk(const QString& folderPath, TAccessOwner trustedOwner, WalkMode mode, TFolderWalk* walk)
{
    const QStringList names = folderPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    walk->Folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    QString path = QStringLiteral("/");
    for (qsizetype index = -1; index < names.size(); ++index) {
        if (index >= 0) {
            const QByteArray name = Encoded(names[index]);
            path = QDir::cleanPath(path + QLatin1Char('/') + names[index]);
            int next =
                ::openat(walk->Folder.Get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && mode == WalkMode::Write) {
                // Made 0700 and opened to everyone only once it is known to be ours, whatever the umask.
                if (::mkdirat(walk->Folder.Get(), name.constData(), 0700) == 0) {
                    const TDescriptor created(::openat(walk->Folder.Get(), name.constData(),
                                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                    if (!created.IsOpen() || ::fchmod(created.Get(), 0755) != 0) {
                        walk->Problem =
                            QStringLiteral("Die Rechte des Ordners %1 können nicht gesetzt werden: %2")
                                .arg(path, ErrorText(errno));
                        return;
                    }
                } else if (errno != EEXIST) {
                    walk->Problem = QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                                        .arg(path, ErrorText(errno));
                    return;
                }
                next = ::openat(walk->Folder.Get(), name.constData(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (next < 0) {
                const int error = errno;
                struct stat link = {};
                if (error == ENOENT) {
                    walk->Missing = true;
                    return;
                }
                if (error == ELOOP ||
                    (::fstatat(walk->Folder.Get(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISLNK(link.st_mode)))
                    walk->Problem = QStringLiteral("Der Ordner %1 ist ein symbolischer Verweis.").arg(path);
                else if (error == ENOTDIR)
                    walk->Problem = QStringLiteral("%1 ist kein Ordner.").arg(path);
                else
                    walk->Problem =
                        QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(path, ErrorText(error));
                return;
            }
            walk->Folder.Reset(next);
        }
        struct stat status = {};
        if (!walk->Folder.IsOpen() || ::fstat(walk->Folder.Get(), &status) != 0) {
            walk->Problem = QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(path, ErrorText(errno));
            return;
        }
        const bool own = index == names.size() - 1;
        walk->Problem = own ? TrustProblem(status, trustedOwner, QStringLiteral("Der Ordner %1").arg(path),
                                           QStringLiteral("Den Ordner %1").arg(path))
                            : AncestorProblem(status, trustedOwner, path);
        if (!walk->Problem.isEmpty())
            return;
        // Every user's copy of the program must get through to the file; the file's own folder is opened to
        // them once the writer holds its lock.
        if (mode == WalkMode::Write && !own && (status.st_mode & S_IXOTH) == 0) {
            walk->Problem = QStringLiteral("Den Ordner %1 können andere Benutzer nicht öffnen, also auch die "
                                           "Passwortdatei darin nicht lesen. Bitte den Ordner für alle "
                                           "lesbar machen (chmod 755) oder einen anderen Ort wählen.")
                                .arg(path);
            return;
        }
    }
}

QString AbsoluteFolderOf(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

bool WriteAll(int descriptor, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t result =
            ::write(descriptor, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            if (result == 0)
                errno = ENOSPC;
            return false;
        }
        written += result;
    }
    return true;
}

// Up to `limit` + 1 bytes of `descriptor`, so that a longer file shows as such; nothing on a read error.
std::optional<QByteArray> ReadUpTo(int descriptor, qsizetype limit)
{
    QByteArray text(limit + 1, '\0');
    qsizetype size = 0;
    while (size < text.size()) {
        const ssize_t result =
            ::read(descriptor, text.data() + size, static_cast<size_t>(text.size() - size));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return std::nullopt;
        if (result == 0)
            break;
        size += result;
    }
    text.truncate(size);
    return text;
}

// The temporary names of earlier writers that were stopped before their rename: `.access.neu`, and
// `.access.neu-<random>` since writers take turns. Whatever is there under such a name (a file, a link, an
// empty folder) is removed; nothing else in the folder is touched.
void RemoveDebris(int folder, const QString& fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QLatin1String(".neu");
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    QList<QByteArray> debris;
    while (const dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == prefix || name.startsWith(prefix + QLatin1Char('-')))
            debris << QByteArray(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray& name : std::as_const(debris)) {
        if (::unlinkat(folder, name.constData(), 0) != 0)
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

TAccessFile ReadAccessFile(const QString& path, TAccessOwner trustedOwner)
{
    TFolderWalk walk;
    Walk(AbsoluteFolderOf(path), trustedOwner, WalkMode::Read, &walk);
    if (!walk.Problem.isEmpty())
        return LockedAccessFile(walk.Problem);
    // Only a folder that is really not there, below folders that nobody else can change, lets the built-in
    // password apply.
    if (walk.Missing)
        return TAccessFile();

    // Non-blocking, so that a named pipe in its place cannot hang the dialog.
    const QByteArray name = Encoded(QFileInfo(path).fileName());
    const TDescriptor file(
        ::openat(walk.Folder.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT)
            return TAccessFile();
        if (errno == ELOOP)
            return LockedAccessFile(QStringLiteral("Die Datei ist ein symbolischer Verweis."));
        return LockedAccessFile(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
    }
    struct stat status = {};
    if (::fstat(file.Get(), &status) != 0)
        return LockedAccessFile(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
    if (!S_ISREG(status.st_mode))
        return LockedAccessFile(QStringLiteral("Die Datei ist keine gewöhnliche Datei."));
    const QString fileProblem =
        TrustProblem(status, trustedOwner, QStringLiteral("Die Datei"), QStringLiteral("Die Datei"));
    if (!fileProblem.isEmpty())
        return LockedAccessFile(fileProblem);
    if (status.st_size > MaxAccessFileBytes)
        return LockedAccessFile(QStringLiteral("Die Datei ist zu groß für einen Passworteintrag."));

    std::optional<QByteArray> text = ReadUpTo(file.Get(), MaxAccessFileBytes);
    if (!text)
        return LockedAccessFile(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
    if (text->size() > MaxAccessFileBytes)
        return LockedAccessFile(QStringLiteral("Die Datei ist zu groß für einen Passworteintrag."));
    return InterpretAccessFileText(*text);
}

TAccessWrite WriteAccessFile(const QString& path, const QByteArray& record, TAccessOwner trustedOwner,
                             const std::function<void()>& report)
{
    const QString fileName = QFileInfo(path).fileName();
    TFolderWalk walk;
    Walk(AbsoluteFolderOf(path), trustedOwner, WalkMode::Write, &walk);
    if (walk.Missing)
        walk.Problem = QStringLiteral("Der Ordner %1 ist nicht mehr da.").arg(AbsoluteFolderOf(path));
    if (!walk.Problem.isEmpty())
        return {walk.Problem +
                QStringLiteral(" Nur root darf die Passwortdatei und die Ordner darüber ändern "
                               "können, ohne symbolische Verweise.")};
    const TDescriptor folder(::openat(walk.Folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const auto failed = [&](int error) {
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, ErrorText(error));
    };
    if (!folder.IsOpen())
        return {failed(errno)};
    // One writer at a time, until its report is out; the lock ends with the descriptor.
    while (::flock(folder.Get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return {failed(errno)};
    }
    struct stat status = {};
    if (::fstat(folder.Get(), &status) != 0)
        return {failed(errno)};
    // A folder that other users cannot read would lock them out for every password.
    if ((status.st_mode & 0755) != 0755 && ::fchmod(folder.Get(), (status.st_mode & 07777) | 0755) != 0)
        return {QStringLiteral("Der Ordner %1 kann nicht für alle lesbar gemacht werden: %2")
                    .arg(AbsoluteFolderOf(path), ErrorText(errno))};

    const QByteArray name = Encoded(fileName);
    if (::fstatat(folder.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return {
                QStringLiteral("%1 ist ein symbolischer Verweis. Er wird nicht verfolgt; bitte den Verweis "
                               "entfernen.")
                    .arg(path)};
        if (!S_ISREG(status.st_mode))
            return {QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(path)};
    } else if (errno != ENOENT) {
        return {QStringLiteral("%1 ist nicht erreichbar: %2").arg(path, ErrorText(errno))};
    }
    RemoveDebris(folder.Get(), fileName);

    // The new record is written into a file without a name, which vanishes if the program is stopped; once it
    // is complete and on the disk it gets a name of its own beside the old file and is renamed over it. Where
    // the file system has no unnamed files, the file has that name from the start.
    const QByteArray temporary =
        Encoded(QStringLiteral(".%1.neu-%2")
                    .arg(fileName)
                    .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
    bool named = false;
    TDescriptor file(::openat(folder.Get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600));
    if (!file.IsOpen() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        file.Reset(::openat(folder.Get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        named = true;
    }
    if (!file.IsOpen())
        return {failed(errno)};
    const auto fail = [&](int error) {
        if (file.IsOpen())
            file.Close();
        if (named)
            ::unlinkat(folder.Get(), temporary.constData(), 0);
        return failed(error);
    };
    // Readable by everyone, whatever the umask, since every user's copy of the program checks against it.
    if (::fchmod(file.Get(), 0644) != 0 || !WriteAll(file.Get(), record + '\n') || ::fsync(file.Get()) != 0)
        return {fail(errno)};
    if (!named) {
        // Root links an unnamed file by its descriptor; /proc is the way for everyone else.
        if (::linkat(file.Get(), "", folder.Get(), temporary.constData(), AT_EMPTY_PATH) != 0) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.Get());
            if (::linkat(AT_FDCWD, self.constData(), folder.Get(), temporary.constData(),
                         AT_SYMLINK_FOLLOW) != 0)
                return {fail(errno)};
        }
        named = true;
    }
    if (!file.Close())
        return {fail(errno)};
    if (::renameat(folder.Get(), temporary.constData(), folder.Get(), name.constData()) != 0)
        return {fail(errno)};
    // The rename is done and cannot be taken back; syncing the folder only makes it last through a power cut.
    ::fsync(folder.Get());

    // What the file holds now, read back while the lock is held: the report must not claim what is not so.
    const TDescriptor written(::openat(folder.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const std::optional<QByteArray> content =
        written.IsOpen() ? ReadUpTo(written.Get(), MaxAccessFileBytes) : std::nullopt;
    if (content != record + '\n')
        return {QStringLiteral("Die Datei %1 ist ersetzt, enthält aber nicht den neuen Eintrag; der alte ist "
                               "nicht mehr da.")
                    .arg(path),
                true};
    if (report)
        report();
    return {};
}

QString ConfiguredAccessFilePath()
{
    return QString::fromUtf8(AccessFilePathText);
}

QString SetPasswordCommand()
{
    return QStringLiteral("„sudo tavessa --set-password“");
}

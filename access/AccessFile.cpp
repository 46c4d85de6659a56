#include "AccessFile.h"

#include "DeploymentSettings.h"
#include "PasswordRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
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
    ~TDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    // Takes `descriptor` in place of one that failed to open.
    void Adopt(int descriptor) { m_descriptor = descriptor; }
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
    case EIO:
        return QStringLiteral("Beim Schreiben auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    default:
        return QStringLiteral("Systemfehler %1.").arg(error);
    }
}

// Whether someone besides `trustedOwner` could change what `status` describes; the reason when so, with the
// thing named as subject and as object of the sentence.
QString TrustProblem(const struct stat& status, uid_t trustedOwner, const QString& subject,
                     const QString& object)
{
    if (status.st_uid != trustedOwner)
        return QStringLiteral("%1 gehört nicht root.").arg(subject);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("%1 können außer root noch andere ändern.").arg(object);
    return QString();
}

bool IsSymbolicLink(const QString& path)
{
    struct stat status = {};
    return ::lstat(Encoded(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

TAccessFile Locked(const QString& reason)
{
    TAccessFile result;
    result.State = AccessFileState::Locked;
    result.Reason = reason;
    return result;
}

// Creates the missing folders above the file, each 0755 whatever the umask: the file must be readable by
// every user, and a wider folder would let them replace it.
QString CreateMissingFolders(const QString& folder)
{
    QStringList missing;
    struct stat status = {};
    for (QString path = folder; ::lstat(Encoded(path).constData(), &status) != 0;) {
        if (errno != ENOENT)
            return QStringLiteral("Der Ordner %1 ist nicht erreichbar: %2").arg(path, ErrorText(errno));
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& path : std::as_const(missing)) {
        if (::mkdir(Encoded(path).constData(), 0700) != 0)
            return QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2").arg(path, ErrorText(errno));
        const TDescriptor created(
            ::open(Encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!created.IsOpen() || ::fchmod(created.Get(), 0755) != 0)
            return QStringLiteral("Die Rechte des Ordners %1 können nicht gesetzt werden: %2")
                .arg(path, ErrorText(errno));
    }
    return QString();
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

} // namespace

TAccessFile ReadAccessFile(const QString& path, uid_t trustedOwner)
{
    const QString folderPath = FolderOf(path);
    const QByteArray name = Encoded(QFileInfo(path).fileName());
    const TDescriptor folder(
        ::open(Encoded(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        const int error = errno;
        // Only a folder that is really not there lets the built-in password apply.
        if (error == ENOENT)
            return TAccessFile();
        if (error == ELOOP || IsSymbolicLink(folderPath))
            return Locked(QStringLiteral("Der Ordner %1 ist ein symbolischer Verweis.").arg(folderPath));
        return Locked(QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(folderPath, ErrorText(error)));
    }
    struct stat status = {};
    if (::fstat(folder.Get(), &status) != 0)
        return Locked(QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(folderPath, ErrorText(errno)));
    // Checked even when the file is missing: in such a folder anyone could put one there.
    const QString folderProblem =
        TrustProblem(status, trustedOwner, QStringLiteral("Der Ordner %1").arg(folderPath),
                     QStringLiteral("Den Ordner %1").arg(folderPath));
    if (!folderProblem.isEmpty())
        return Locked(folderProblem);

    // Non-blocking, so that a named pipe in its place cannot hang the dialog.
    const TDescriptor file(
        ::openat(folder.Get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT)
            return TAccessFile();
        if (errno == ELOOP)
            return Locked(QStringLiteral("Die Datei ist ein symbolischer Verweis."));
        return Locked(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
    }
    if (::fstat(file.Get(), &status) != 0)
        return Locked(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
    if (!S_ISREG(status.st_mode))
        return Locked(QStringLiteral("Die Datei ist keine gewöhnliche Datei."));
    const QString fileProblem =
        TrustProblem(status, trustedOwner, QStringLiteral("Die Datei"), QStringLiteral("Die Datei"));
    if (!fileProblem.isEmpty())
        return Locked(fileProblem);
    if (status.st_size > MaxAccessFileBytes)
        return Locked(QStringLiteral("Die Datei ist zu groß für einen Passworteintrag."));

    QByteArray text(MaxAccessFileBytes + 1, '\0');
    qsizetype size = 0;
    for (;;) {
        const ssize_t result =
            ::read(file.Get(), text.data() + size, static_cast<size_t>(text.size() - size));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return Locked(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(errno)));
        if (result == 0 || size + result == text.size()) {
            size += result;
            break;
        }
        size += result;
    }
    if (size > MaxAccessFileBytes)
        return Locked(QStringLiteral("Die Datei ist zu groß für einen Passworteintrag."));
    text.truncate(size);
    // One line break at the end, also as written on Windows.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    switch (ExamineRecord(text)) {
    case RecordShape::Accepted:
        break;
    case RecordShape::OldFormat:
        return Locked(
            QStringLiteral("Die Datei stammt von einer früheren Version und hat ein veraltetes Format."));
    case RecordShape::OutOfBounds:
        return Locked(
            QStringLiteral("Ihr Eintrag verlangt eine zu schwache oder eine zu aufwendige Prüfung."));
    case RecordShape::Malformed:
        return Locked(text.isEmpty() ? QStringLiteral("Die Datei ist leer.")
                                     : QStringLiteral("Die Datei enthält keinen gültigen Passworteintrag."));
    }
    TAccessFile result;
    result.State = AccessFileState::Valid;
    result.Record = text;
    return result;
}

QString WriteAccessFile(const QString& path, const QByteArray& record, uid_t trustedOwner)
{
    const QString folderPath = FolderOf(path);
    const QString fileName = QFileInfo(path).fileName();
    const QString created = CreateMissingFolders(folderPath);
    if (!created.isEmpty())
        return created;
    const TDescriptor folder(
        ::open(Encoded(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        const int error = errno;
        if (IsSymbolicLink(folderPath))
            return QStringLiteral("Der Ordner %1 ist ein symbolischer Verweis. Er wird nicht verfolgt.")
                .arg(folderPath);
        return QStringLiteral("Der Ordner %1 kann nicht geöffnet werden: %2")
            .arg(folderPath, ErrorText(error));
    }
    struct stat status = {};
    if (::fstat(folder.Get(), &status) != 0)
        return QStringLiteral("Der Ordner %1 kann nicht geöffnet werden: %2")
            .arg(folderPath, ErrorText(errno));
    if (status.st_uid != trustedOwner || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral(
                   "Der Ordner %1 muss root gehören und darf nur für root beschreibbar sein, sonst "
                   "könnte jemand anders die Passwortdatei ersetzen.")
            .arg(folderPath);

    const QByteArray name = Encoded(fileName);
    if (::fstatat(folder.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return QStringLiteral(
                       "%1 ist ein symbolischer Verweis. Er wird nicht verfolgt; bitte den Verweis "
                       "entfernen.")
                .arg(path);
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(path);
    } else if (errno != ENOENT) {
        return QStringLiteral("%1 ist nicht erreichbar: %2").arg(path, ErrorText(errno));
    }

    // The new record is written into a file without a name, which vanishes if the program is stopped; once it
    // is complete and on the disk it gets a fixed name beside the old file and is renamed over it. A file of
    // that name left by a run stopped between those two steps is removed first. Where the file system has no
    // unnamed files, the file has the fixed name from the start.
    const QByteArray temporary = Encoded(QLatin1Char('.') + fileName + QLatin1String(".neu"));
    if (::unlinkat(folder.Get(), temporary.constData(), 0) != 0 && errno != ENOENT)
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, ErrorText(errno));
    bool named = false;
    TDescriptor file(::openat(folder.Get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600));
    if (!file.IsOpen() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        file.Adopt(::openat(folder.Get(), temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        named = true;
    }
    if (!file.IsOpen())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, ErrorText(errno));
    const auto fail = [&](int error) {
        if (file.IsOpen())
            file.Close();
        if (named)
            ::unlinkat(folder.Get(), temporary.constData(), 0);
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(path, ErrorText(error));
    };
    // Readable by everyone, whatever the umask, since every user's copy of the program checks against it.
    if (::fchmod(file.Get(), 0644) != 0 || !WriteAll(file.Get(), record + '\n') || ::fsync(file.Get()) != 0)
        return fail(errno);
    if (!named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.Get());
        if (::linkat(AT_FDCWD, self.constData(), folder.Get(), temporary.constData(), AT_SYMLINK_FOLLOW) != 0)
            return fail(errno);
        named = true;
    }
    if (!file.Close())
        return fail(errno);
    if (::renameat(folder.Get(), temporary.constData(), folder.Get(), name.constData()) != 0)
        return fail(errno);
    // The rename is done and cannot be taken back; syncing the folder only makes it last through a power cut.
    ::fsync(folder.Get());
    return QString();
}

QString ConfiguredAccessFilePath()
{
    return QString::fromUtf8(AccessFilePathText);
}

#include "AccessFile.h"

#include "DeploymentSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <string>

#include "AccessFileWindows.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace {

// The rule on Windows: the file and its folder belong to the Administrators group or SYSTEM, and no other
// account or group may write to them, delete them or change their access list or owner. The folders above,
// from the drive's root down, belong to Administrators, SYSTEM or TrustedInstaller, and nobody else may
// rename, delete or take them over or remove what is in them. No link (reparse point) anywhere on the path.

// Every right that lets someone change the record, move it away or give themselves that right.
constexpr DWORD ChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                 DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_WRITE |
                                 GENERIC_ALL;

// The folder's access list: Administrators and SYSTEM full control, Users read and execute, nothing inherited
// from above (P), handed down to the file (OICI).
constexpr wchar_t FolderSecurity[] = L"O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";
// The record's own: the owner and the list that the folder hands down, given explicitly and protected. An
// administrator's token may name the administrator's own account as the owner of what it makes (the built-in
// Administrator, User Account Control off, the policy "default owner: object creator"); a record of theirs
// would lock the settings on every PC.
constexpr wchar_t FileSecurity[] = L"O:BAG:SYD:PAI(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1200a9;;;BU)";
// The writers' lock file: nobody but the administrators and SYSTEM may even open it, so no pupil can hold it.
constexpr wchar_t LockSecurity[] = L"O:BAG:SYD:PAI(A;;FA;;;BA)(A;;FA;;;SY)";

std::wstring Wide(const QString& text)
{
    return QDir::toNativeSeparators(text).toStdWString();
}

// A handle that is closed with its scope.
class THandle
{
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle()
    {
        if (IsOpen())
            CloseHandle(m_handle);
    }
    HANDLE Get() const { return m_handle; }
    void Reset(HANDLE handle)
    {
        if (IsOpen())
            CloseHandle(m_handle);
        m_handle = handle;
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }

private:
    HANDLE m_handle;
};

QString ErrorText(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return QStringLiteral("Der Zugriff wurde verweigert.");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral("Die Datei ist von einem anderen Programm geöffnet.");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("Der Ordner ist nicht da.");
    default:
        return QStringLiteral("Systemfehler %1.").arg(error);
    }
}

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(buffer);
    return CreateWellKnownSid(type, nullptr, buffer, &size) && EqualSid(sid, buffer);
}

bool IsRunningAccount(PSID sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    const bool same = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size) &&
                      EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
    CloseHandle(token);
    return same;
}

bool IsTrusted(PSID sid, TAccessOwner trusted)
{
    return IsWellKnown(sid, WinBuiltinAdministratorsSid) || IsWellKnown(sid, WinLocalSystemSid) ||
           (trusted == TrustRunningAccount && IsRunningAccount(sid));
}

// NT SERVICE\TrustedInstaller, which owns the drive's root folder on many Windows installations and holds
// more rights than the administrators there.
bool IsTrustedInstaller(PSID sid)
{
    PSID installer = nullptr;
    if (!ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                &installer))
        return false;
    const bool same = EqualSid(sid, installer);
    LocalFree(installer);
    return same;
}

// Whether someone besides Administrators and SYSTEM could change what `handle` is open on; the reason when
// so, with the thing named as subject and as object of the sentence.
QString TrustProblem(HANDLE handle, const QString& subject, const QString& object, TAccessOwner trusted)
{
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        &owner, nullptr, &list, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return QStringLiteral("%1 hat unlesbare Rechte: %2").arg(subject, ErrorText(error));
    QString problem;
    if (owner == nullptr || !IsTrusted(owner, trusted)) {
        problem = QStringLiteral("%1 gehört weder den Administratoren noch SYSTEM.").arg(subject);
    } else if (list == nullptr) {
        // No access list at all grants everyone everything.
        problem = QStringLiteral("%1 hat keine Zugriffsliste; jeder kann sie ändern.").arg(subject);
    } else {
        for (DWORD index = 0; index < list->AceCount && problem.isEmpty(); ++index) {
            void* entry = nullptr;
            if (!GetAce(list, index, &entry)) {
                problem = QStringLiteral("%1 hat eine unlesbare Zugriffsliste.").arg(subject);
                break;
            }
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if (header->AceType == ACCESS_DENIED_ACE_TYPE)
                continue;
            // Any other kind of entry that grants rights (with conditions, for objects) is not trusted.
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
                problem =
                    QStringLiteral("%1 können außer den Administratoren und SYSTEM womöglich noch andere "
                                   "ändern.")
                        .arg(object);
                break;
            }
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & ChangingRights) != 0 && !IsTrusted(&allowed->SidStart, trusted))
                problem = QStringLiteral("%1 können außer den Administratoren und SYSTEM noch andere ändern.")
                              .arg(object);
        }
    }
    LocalFree(descriptor);
    return problem;
}

// Rights on a folder above the file's folder that let someone put another folder in the place of ours:
// renaming, deleting or taking over the folder itself, or removing its entries (ours among them). Adding new
// entries is not among them; Windows lets every user do that in C:\ and C:\ProgramData.
constexpr DWORD ReplacingRights = DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_ALL;

// Whether someone besides Administrators, SYSTEM and TrustedInstaller could replace the folder above that
// `handle` is open on; the reason when so.
QString ReplaceProblem(HANDLE handle, const QString& folderPath, TAccessOwner trusted)
{
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        &owner, nullptr, &list, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return QStringLiteral("Der Ordner %1 hat unlesbare Rechte: %2").arg(folderPath, ErrorText(error));
    const auto trustedAbove = [&](PSID sid) { return IsTrusted(sid, trusted) || IsTrustedInstaller(sid); };
    const QString replaceable =
        QStringLiteral(
            "Den Ordner %1 über der Passwortdatei können außer den Administratoren und SYSTEM noch "
            "andere umbenennen, löschen oder seine Rechte ändern.")
            .arg(folderPath);
    QString problem;
    if (owner == nullptr || !trustedAbove(owner)) {
        problem = QStringLiteral("Der Ordner %1 über der Passwortdatei gehört weder den Administratoren noch "
                                 "SYSTEM.")
                      .arg(folderPath);
    } else if (list == nullptr) {
        problem = replaceable;
    } else {
        for (DWORD index = 0; index < list->AceCount && problem.isEmpty(); ++index) {
            void* entry = nullptr;
            if (!GetAce(list, index, &entry)) {
                problem = QStringLiteral("Der Ordner %1 hat eine unlesbare Zugriffsliste.").arg(folderPath);
                break;
            }
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            // Entries only handed down to what is made inside (CREATOR OWNER in C:\ProgramData) grant
            // nothing on the folder itself.
            if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0)
                continue;
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
                problem = replaceable;
                break;
            }
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if ((allowed->Mask & ReplacingRights) != 0 && !trustedAbove(&allowed->SidStart))
                problem = replaceable;
        }
    }
    LocalFree(descriptor);
    return problem;
}

bool IsLink(const BY_HANDLE_FILE_INFORMATION& information)
{
    return (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether the entry at `path` is marked as a link by its name. The handle opened without following it says
// so on Windows; Wine shows its Unix links only here.
bool IsLinkByName(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The folders from the drive's root down to the one that holds the file's folder, in that order.
QStringList FoldersAbove(const QString& folderPath)
{
    QStringList folders;
    QString current = QDir::cleanPath(QDir::fromNativeSeparators(folderPath));
    while (!QDir(current).isRoot()) {
        const QString parent = QFileInfo(current).path();
        if (parent == current || parent.isEmpty() || parent == QLatin1String("."))
            break;
        folders.prepend(parent);
        current = parent;
    }
    return folders;
}

// Whether the volume that holds `folderPath` keeps owners and access lists for good: a local fixed disk
// with NTFS or ReFS. On a removable or network drive, or on FAT, the rule below could not hold: FAT keeps no
// access lists, and what a USB stick or a share holds is decided elsewhere.
QString VolumeProblem(const QString& folderPath)
{
    const std::wstring wide = Wide(folderPath);
    wchar_t volume[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(wide.c_str(), volume, MAX_PATH))
        return QStringLiteral("Das Laufwerk des Ordners %1 ist nicht zu ermitteln: %2")
            .arg(folderPath, ErrorText(GetLastError()));
    const QString name = QString::fromWCharArray(volume);
    if (GetDriveTypeW(volume) != DRIVE_FIXED)
        return QStringLiteral("Das Laufwerk %1 ist keine fest eingebaute Festplatte dieses Rechners.")
            .arg(name);
    wchar_t fileSystem[MAX_PATH + 1] = {};
    DWORD flags = 0;
    if (!GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH))
        return QStringLiteral("Das Dateisystem des Laufwerks %1 ist nicht zu ermitteln: %2")
            .arg(name, ErrorText(GetLastError()));
    const QString system = QString::fromWCharArray(fileSystem);
    if ((flags & FILE_PERSISTENT_ACLS) == 0 ||
        (system.compare(QLatin1String("NTFS"), Qt::CaseInsensitive) != 0 &&
         system.compare(QLatin1String("ReFS"), Qt::CaseInsensitive) != 0))
        return QStringLiteral("Das Laufwerk %1 (%2) bewahrt keine Zugriffsrechte; die Passwortdatei muss auf "
                              "einem NTFS-Laufwerk liegen.")
            .arg(name, system);
    return QString();
}

// Whether a folder above the file's folder could be replaced by someone other than the administrators, or
// is a link; `missing` when one of them is not there (then neither is the file).
QString PathProblem(const QString& folderPath, TAccessOwner trusted, bool* missing)
{
    *missing = false;
    const QString volume = VolumeProblem(folderPath);
    if (!volume.isEmpty())
        return volume;
    for (const QString& folder : FoldersAbove(folderPath)) {
        const QString native = QDir::toNativeSeparators(folder);
        const std::wstring wide = native.toStdWString();
        const THandle handle(CreateFileW(wide.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!handle.IsOpen()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
                *missing = true;
                return QString();
            }
            return QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(native, ErrorText(error));
        }
        BY_HANDLE_FILE_INFORMATION information = {};
        if (!GetFileInformationByHandle(handle.Get(), &information))
            return QStringLiteral("Der Ordner %1 ist nicht lesbar: %2")
                .arg(native, ErrorText(GetLastError()));
        if (IsLink(information) || IsLinkByName(wide))
            return QStringLiteral("Der Ordner %1 über der Passwortdatei ist ein Verweis.").arg(native);
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            *missing = true;
            return QString();
        }
        const QString problem = ReplaceProblem(handle.Get(), native, trusted);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

// The file's folder, opened without following a link and so that nobody can rename or remove it while it is
// open, then checked. Missing when it is not there.
struct TFolder
{
    THandle Handle;
    bool Missing = false;
    QString Problem;
};

// What an administrator does about a folder that others may change: the writer makes a new one with the
// right access list.
QString FolderAdvice(const QString& folderPath)
{
    return QStringLiteral(" Ein Administrator muss den Ordner %1 löschen und das Passwort neu setzen "
                          "(tavessa --set-password).")
        .arg(folderPath);
}

void OpenFolder(const QString& folderPath, TAccessOwner trusted, TFolder* folder)
{
    bool missingAbove = false;
    folder->Problem = PathProblem(folderPath, trusted, &missingAbove);
    if (missingAbove) {
        folder->Missing = true;
        return;
    }
    if (!folder->Problem.isEmpty())
        return;
    const std::wstring wide = Wide(folderPath);
    HANDLE handle = CreateFileW(wide.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            folder->Missing = true;
        else
            folder->Problem =
                QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(folderPath, ErrorText(error));
        return;
    }
    folder->Handle.Reset(handle);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(handle, &information)) {
        folder->Problem =
            QStringLiteral("Der Ordner %1 ist nicht lesbar: %2").arg(folderPath, ErrorText(GetLastError()));
        return;
    }
    if (IsLink(information) || IsLinkByName(wide)) {
        folder->Problem = QStringLiteral("Der Ordner %1 ist ein Verweis.").arg(folderPath);
        return;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        folder->Problem = QStringLiteral("%1 ist kein Ordner.").arg(folderPath);
        return;
    }
    folder->Problem = TrustProblem(handle, QStringLiteral("Der Ordner %1").arg(folderPath),
                                   QStringLiteral("Den Ordner %1").arg(folderPath), trusted);
    // Whoever made the folder before the administrators did (every user may add folders to ProgramData)
    // owns it; only a fresh folder from the writer helps.
    if (!folder->Problem.isEmpty())
        folder->Problem += FolderAdvice(folderPath);
}

QString AbsoluteFolderOf(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absolutePath()));
}

// Whose turn it is to write: a lock file in the administrators' own folder, opened without sharing and
// gone when its holder closes it. No pupil can make or open it there, unlike a global name that anyone may
// take first. A writer waits for its turn at most `wait`, then gives up and says why.
class TWriterTurn
{
public:
    TWriterTurn(const QString& lockPath, std::chrono::milliseconds wait) : m_path(lockPath)
    {
        PSECURITY_DESCRIPTOR security = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(LockSecurity, SDDL_REVISION_1, &security,
                                                                  nullptr)) {
            m_error = ErrorText(GetLastError());
            return;
        }
        SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), security, FALSE};
        const std::wstring wide = Wide(m_path);
        const ULONGLONG deadline = GetTickCount64() + ULONGLONG(wait.count());
        for (;;) {
            HANDLE handle =
                CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, &attributes, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                m_lock.Reset(handle);
                break;
            }
            const DWORD error = GetLastError();
            // Held by another writer, or closed by it a moment ago and not yet gone.
            const bool taken = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
            if (!taken) {
                m_error = QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden: %2")
                              .arg(m_path, ErrorText(error));
                break;
            }
            if (GetTickCount64() >= deadline) {
                const long long seconds = (wait.count() + 999) / 1000;
                m_error =
                    QStringLiteral("Ein anderer Aufruf von tavessa setzt gerade das Passwort (die "
                                   "Sperrdatei %1 ist belegt); nach %2 wird nicht länger gewartet. Bitte "
                                   "später noch einmal versuchen.")
                        .arg(m_path, seconds <= 1 ? QStringLiteral("einer Sekunde")
                                                  : QStringLiteral("%1 Sekunden").arg(seconds));
                break;
            }
            Sleep(50);
        }
        LocalFree(security);
    }
    bool Held() const { return m_lock.IsOpen(); }
    QString Error() const { return m_error; }

private:
    QString m_path;
    THandle m_lock;
    QString m_error;
};

// What the open file holds, by the rule of every reader: not a link, a plain file, owner and access list
// that nobody else may change, one record of reasonable size. Read from its start.
TAccessFile ReadOpenFile(HANDLE file, const QString& subject, TAccessOwner trustedOwner)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(file, &information))
        return LockedAccessFile(
            QStringLiteral("%1 ist nicht lesbar: %2").arg(subject, ErrorText(GetLastError())));
    if (IsLink(information))
        return LockedAccessFile(QStringLiteral("%1 ist ein Verweis.").arg(subject));
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return LockedAccessFile(QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(subject));
    const QString fileProblem = TrustProblem(file, subject, subject, trustedOwner);
    if (!fileProblem.isEmpty())
        return LockedAccessFile(fileProblem);
    if (information.nFileSizeHigh != 0 || information.nFileSizeLow > MaxAccessFileBytes)
        return LockedAccessFile(QStringLiteral("%1 ist zu groß für einen Passworteintrag.").arg(subject));

    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return LockedAccessFile(
            QStringLiteral("%1 ist nicht lesbar: %2").arg(subject, ErrorText(GetLastError())));
    QByteArray text(MaxAccessFileBytes + 1, '\0');
    qsizetype size = 0;
    while (size < text.size()) {
        DWORD read = 0;
        if (!ReadFile(file, text.data() + size, static_cast<DWORD>(text.size() - size), &read, nullptr))
            return LockedAccessFile(
                QStringLiteral("%1 ist nicht lesbar: %2").arg(subject, ErrorText(GetLastError())));
        if (read == 0)
            break;
        size += read;
    }
    text.truncate(size);
    if (text.size() > MaxAccessFileBytes)
        return LockedAccessFile(QStringLiteral("%1 ist zu groß für einen Passworteintrag.").arg(subject));
    return InterpretAccessFileText(text);
}

// The folder that holds the machine's ProgramData: on the volume Windows runs from, which the system names
// (GetSystemWindowsDirectoryW reads the kernel's own record). Not %ProgramData% or the known folder: both are
// expanded from %SystemDrive% in the environment of the process, which whoever starts it can set.
QString SystemProgramData()
{
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    wchar_t volume[MAX_PATH + 1] = {};
    if (length == 0 || length > MAX_PATH || !GetVolumePathNameW(windows, volume, MAX_PATH))
        return QStringLiteral("C:\\ProgramData");
    return QDir::toNativeSeparators(
        QDir(QString::fromWCharArray(volume)).filePath(QStringLiteral("ProgramData")));
}

} // namespace

TAccessFile ReadAccessFile(const QString& path, TAccessOwner trustedOwner)
{
    const QString folderPath = AbsoluteFolderOf(path);
    TFolder folder;
    OpenFolder(folderPath, trustedOwner, &folder);
    if (folder.Missing)
        return TAccessFile();
    if (!folder.Problem.isEmpty())
        return LockedAccessFile(folder.Problem);

    const std::wstring wide = Wide(QFileInfo(path).absoluteFilePath());
    const THandle file(CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return TAccessFile();
        return LockedAccessFile(QStringLiteral("Die Datei ist nicht lesbar: %1").arg(ErrorText(error)));
    }
    return ReadOpenFile(file.Get(), QStringLiteral("Die Datei"), trustedOwner);
}

TAccessWrite WriteAccessFile(const QString& path, const QByteArray& record, TAccessOwner trustedOwner,
                             const std::function<void()>& report)
{
    return WriteAccessFileWaiting(path, record, trustedOwner, report, DefaultWriterWait);
}

TAccessWrite WriteAccessFileWaiting(const QString& path, const QByteArray& record, TAccessOwner trustedOwner,
                                    const std::function<void()>& report, std::chrono::milliseconds wait)
{
    const QString folderPath = AbsoluteFolderOf(path);
    const QString filePath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const auto failed = [&](DWORD error) {
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
            .arg(filePath, ErrorText(error));
    };

    const QString rule = QStringLiteral(" Nur die Administratoren und SYSTEM dürfen die Passwortdatei und "
                                        "ihren Ordner ändern können, ohne Verweise.");
    // Nothing is made in a place that others could move away or replace.
    bool missingAbove = false;
    const QString pathProblem = PathProblem(folderPath, trustedOwner, &missingAbove);
    if (!pathProblem.isEmpty())
        return {pathProblem + rule};

    // The folder is made with its access list from the start, so there is no moment in which others could
    // write to it; one that is there already must have that kind of list.
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(FolderSecurity, SDDL_REVISION_1, &security,
                                                              nullptr))
        return {failed(GetLastError())};
    SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), security, FALSE};
    const std::wstring wideFolder = Wide(folderPath);
    const bool created = CreateDirectoryW(wideFolder.c_str(), &attributes) != 0;
    const DWORD createError = GetLastError();
    LocalFree(security);
    if (!created && createError != ERROR_ALREADY_EXISTS)
        return {QStringLiteral("Der Ordner %1 kann nicht angelegt werden: %2")
                    .arg(folderPath, ErrorText(createError))};
    TFolder folder;
    OpenFolder(folderPath, trustedOwner, &folder);
    if (folder.Missing)
        folder.Problem = QStringLiteral("Der Ordner %1 ist nicht mehr da.").arg(folderPath);
    if (!folder.Problem.isEmpty()) {
        // A folder made just now that cannot be trusted would lock the settings for every password; without
        // it the built-in password applies as before.
        if (created) {
            folder.Handle.Reset(INVALID_HANDLE_VALUE);
            RemoveDirectoryW(wideFolder.c_str());
        }
        return {folder.Problem + rule};
    }

    // From here until its report is out, one writer at a time; only in a folder that nobody else may change.
    const TWriterTurn turn(QStringLiteral("%1\\.%2.sperre").arg(folderPath, QFileInfo(path).fileName()),
                           wait);
    if (!turn.Held())
        return {turn.Error()};

    const std::wstring wideFile = Wide(filePath);
    const DWORD existing = GetFileAttributesW(wideFile.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        if ((existing & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return {QStringLiteral("%1 ist ein Verweis. Er wird nicht verfolgt; bitte den Verweis entfernen.")
                        .arg(filePath)};
        if ((existing & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return {QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(filePath)};
    }

    // The new record goes into a file of its own beside the old one, with its owner and access list given
    // here; once it is complete, on the disk and found good by the readers' rule, it replaces the old file in
    // one step. A rename keeps the file's own security descriptor.
    const QString temporaryPath =
        QStringLiteral("%1\\.%2.neu-%3")
            .arg(folderPath, QFileInfo(path).fileName())
            .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const std::wstring wideTemporary = Wide(temporaryPath);
    const auto fail = [&](const QString& error) {
        DeleteFileW(wideTemporary.c_str());
        return TAccessWrite{error, false};
    };
    PSECURITY_DESCRIPTOR fileSecurity = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(FileSecurity, SDDL_REVISION_1, &fileSecurity,
                                                              nullptr))
        return {failed(GetLastError())};
    SECURITY_ATTRIBUTES fileAttributes = {sizeof(SECURITY_ATTRIBUTES), fileSecurity, FALSE};
    // Until it is closed, the new file can be neither deleted nor moved: every way out of this block that
    // is not a success leaves a problem, and the file is deleted after it.
    QString problem;
    {
        const THandle file(CreateFileW(wideTemporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                       &fileAttributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD createFileError = GetLastError();
        LocalFree(fileSecurity);
        if (!file.IsOpen())
            return {failed(createFileError)};
        const QByteArray text = record + "\r\n";
        DWORD written = 0;
        if (!WriteFile(file.Get(), text.constData(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != static_cast<DWORD>(text.size()) || !FlushFileBuffers(file.Get())) {
            problem = failed(GetLastError());
        } else {
            // What every reader would make of it, before it takes the old record's place.
            const TAccessFile check =
                ReadOpenFile(file.Get(), QStringLiteral("Die neue Datei"), trustedOwner);
            if (check.State != AccessFileState::Valid)
                problem =
                    QStringLiteral("Die Datei %1 wird nicht ersetzt, weil ihre neue Fassung die Prüfung "
                                   "nicht besteht: %2")
                        .arg(filePath, check.Reason);
            else if (check.Record != record)
                problem = QStringLiteral("Die Datei %1 wird nicht ersetzt, weil ihre neue Fassung nicht den "
                                         "neuen Eintrag enthält.")
                              .arg(filePath);
        }
    }
    if (!problem.isEmpty())
        return fail(problem);
    if (!MoveFileExW(wideTemporary.c_str(), wideFile.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = GetLastError();
        return fail(failed(moveError));
    }

    // What the file holds now, read back by the same rule as every reader: the report must not claim what is
    // not so.
    const TAccessFile written = ReadAccessFile(path, trustedOwner);
    if (written.State != AccessFileState::Valid || written.Record != record)
        return {QStringLiteral("Die Datei %1 ist ersetzt, enthält aber nicht den neuen Eintrag; der alte ist "
                               "nicht mehr da. %2")
                    .arg(filePath, written.Reason)
                    .trimmed(),
                true};
    if (report)
        report();
    return {};
}

QString ConfiguredAccessFilePath()
{
    const QString configured = QString::fromUtf8(AccessFilePathText);
    if (!configured.isEmpty())
        return configured;
    return SystemProgramData() + QStringLiteral("\\Tavessa\\access");
}

QString SetPasswordCommand()
{
    return QStringLiteral("„tavessa --set-password“ in einer Eingabeaufforderung als Administrator");
}

// The school's password file on Windows: which owners and access lists of the file, its folder and the
// folders above let the settings open, and what the writer leaves behind, on real files with real security
// descriptors. The files belong to the account that runs the test, which the reader is told to trust
// (TrustRunningAccount); every other account, group and owner is judged as in the program.
//
// A file system that does not keep an access list as it was set cannot show what a row is about. Wine, for
// one, turns access lists into Unix modes and back, keeps no owner but the running account and makes no
// links; such rows are skipped with a message saying so, never passed.
#include "access/AccessCheck.h"
#include "access/AccessFile.h"
#include "access/AccessFileWindows.h"
#include "access/PasswordRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

namespace {

const QString Password = QStringLiteral("Kupfersulfat");

std::wstring Wide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Frees what LocalAlloc gave.
struct TLocal
{
    void* Memory = nullptr;
    TLocal() = default;
    TLocal(const TLocal&) = delete;
    TLocal& operator=(const TLocal&) = delete;
    ~TLocal() { LocalFree(Memory); }
};

// Giving a file to another owner needs the restore privilege, which administrators hold but have switched
// off; without it the rows about owners are skipped.
void SwitchOnRestorePrivilege()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
}

QString RunningAccountSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    QString text;
    LPWSTR sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = QString::fromWCharArray(sid);
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

// Sets the owner ("O:...") or the access list ("D:...") given in SDDL; the error when Windows refuses.
QString SetSecurity(const QString& path, const QString& sddl)
{
    TLocal descriptor;
    const std::wstring text = sddl.toStdWString();
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                              &descriptor.Memory, nullptr))
        return QStringLiteral("%1 is no security descriptor (%2)").arg(sddl).arg(GetLastError());
    const SECURITY_INFORMATION what = sddl.startsWith(QLatin1String("O:"))
                                          ? OWNER_SECURITY_INFORMATION
                                          : SECURITY_INFORMATION(DACL_SECURITY_INFORMATION);
    if (!SetFileSecurityW(Wide(path).c_str(), what, descriptor.Memory))
        return QStringLiteral("setting %1 on %2 failed (%3)").arg(sddl, path).arg(GetLastError());
    return QString();
}

// The owner and access list of `path` as SDDL, for messages and for the writer's folder.
QString SecurityText(const QString& path, SECURITY_INFORMATION what)
{
    TLocal descriptor;
    if (GetNamedSecurityInfoW(Wide(path).c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr,
                              &descriptor.Memory) != ERROR_SUCCESS)
        return QString();
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.Memory, SDDL_REVISION_1, what, &text,
                                                              nullptr))
        return QString();
    const QString result = QString::fromWCharArray(text);
    LocalFree(text);
    return result;
}

// One allowing entry of an access list: for whom, which rights, and whether it is inherited or only handed
// down.
struct TEntry
{
    QString Sid;
    ACCESS_MASK Mask = 0;
    BYTE Flags = 0;
};

std::vector<TEntry> AllowingEntries(PACL list)
{
    std::vector<TEntry> entries;
    for (DWORD index = 0; list != nullptr && index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry) ||
            static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        LPWSTR sid = nullptr;
        if (!ConvertSidToStringSidW(&allowed->SidStart, &sid))
            continue;
        entries.push_back({QString::fromWCharArray(sid), allowed->Mask,
                           BYTE(allowed->Header.AceFlags & (INHERITED_ACE | INHERIT_ONLY_ACE))});
        LocalFree(sid);
    }
    return entries;
}

std::vector<TEntry> EntriesOf(const QString& sddl)
{
    TLocal descriptor;
    const std::wstring text = sddl.toStdWString();
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                              &descriptor.Memory, nullptr))
        return {};
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    GetSecurityDescriptorDacl(descriptor.Memory, &present, &list, &defaulted);
    return AllowingEntries(list);
}

std::vector<TEntry> EntriesOn(const QString& path)
{
    return EntriesOf(SecurityText(path, DACL_SECURITY_INFORMATION));
}

// What a row asks for that this file system did not keep, or nothing. `set` is what was set on `path`,
// `asked` the owner or the entries the row is about. The rights of every account or group in `asked` other
// than the trusted ones must be there as set (`exact`), or at least as set; an owner must be the one set.
QString NotKept(const QString& path, const QString& set, const QString& asked, bool exact)
{
    if (asked.startsWith(QLatin1String("O:"))) {
        const QString owner = SecurityText(path, OWNER_SECURITY_INFORMATION);
        return owner == asked ? QString()
                              : QStringLiteral("owner %1 was set, %2 is reported").arg(asked, owner);
    }
    const QStringList trusted = {QStringLiteral("S-1-5-32-544"), QStringLiteral("S-1-5-18"),
                                 RunningAccountSid()};
    // Generic rights compared as what they stand for on files, whichever form the file system keeps.
    const auto rights = [](const std::vector<TEntry>& entries, const TEntry& like) {
        GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                                   FILE_ALL_ACCESS};
        ACCESS_MASK mask = 0;
        for (const TEntry& entry : entries) {
            if (entry.Sid == like.Sid && entry.Flags == like.Flags)
                mask |= entry.Mask;
        }
        MapGenericMask(&mask, &mapping);
        return mask;
    };
    const std::vector<TEntry> wanted = EntriesOf(set);
    const std::vector<TEntry> kept = EntriesOn(path);
    for (const TEntry& entry : EntriesOf(asked)) {
        if (trusted.contains(entry.Sid))
            continue;
        const ACCESS_MASK wantedMask = rights(wanted, entry);
        const ACCESS_MASK keptMask = rights(kept, entry);
        if (exact ? keptMask != wantedMask : (keptMask & wantedMask) != wantedMask)
            return QStringLiteral("%1 was set, %2 is reported")
                .arg(set, SecurityText(path, DACL_SECURITY_INFORMATION));
    }
    return QString();
}

// The well-known groups and a plain account of some other machine.
const QList<QPair<QString, QString>> Strangers = {
    {QStringLiteral("Users"), QStringLiteral("BU")},
    {QStringLiteral("Authenticated Users"), QStringLiteral("AU")},
    {QStringLiteral("Everyone"), QStringLiteral("WD")},
    {QStringLiteral("a plain account"), QStringLiteral("S-1-5-21-1004336348-1177238915-682003330-1001")},
};

// The rights that let their holder change a file or folder, by their names in Windows' headers.
struct TRight
{
    const char* Name;
    ACCESS_MASK Mask;
};

const TRight WritingRights[] = {
    {"WRITE_DATA", FILE_WRITE_DATA},
    {"APPEND_DATA", FILE_APPEND_DATA},
    {"WRITE_DAC", WRITE_DAC},
    {"WRITE_OWNER", WRITE_OWNER},
    {"DELETE", DELETE},
    {"GENERIC_WRITE", GENERIC_WRITE},
    {"GENERIC_ALL", GENERIC_ALL},
    {"FILE_DELETE_CHILD", FILE_DELETE_CHILD},
};

QString Entry(ACCESS_MASK mask, const QString& sid, const QString& flags = QString())
{
    return QStringLiteral("(A;%1;0x%2;;;%3)").arg(flags).arg(mask, 0, 16).arg(sid);
}

// The password file where the program keeps it, in small: <temporary>/ProgramData/Tavessa/access, with the
// owners and access lists the writer gives the folder and the file, the folder above like C:\ProgramData
// closed to others.
class TTree
{
public:
    TTree()
    {
        Above = m_root.filePath(QStringLiteral("ProgramData"));
        Folder = Above + QStringLiteral("/Tavessa");
        File = Folder + QStringLiteral("/access");
    }
    bool IsValid() const { return m_root.isValid(); }
    QString Root() const { return m_root.path(); }

    // The access list that lets only the trusted ones (the running account among them) change what it is on.
    QString TrustedList(const QString& inheritance) const
    {
        return QStringLiteral("D:PAI(A;%1;FA;;;BA)(A;%1;FA;;;SY)(A;%1;0x1200a9;;;BU)(A;%1;FA;;;%2)")
            .arg(inheritance, RunningAccount);
    }
    QString GoodList(const QString& path) const
    {
        return TrustedList(path == File ? QString() : QStringLiteral("OICI"));
    }

    QString Above;
    QString Folder;
    QString File;
    const QString RunningAccount = RunningAccountSid();

private:
    QTemporaryDir m_root;
};

bool WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A mount point (junction) at `link`, an empty folder, that leads to the folder `target`.
bool MakeJunction(const QString& link, const QString& target)
{
    if (!QDir().mkdir(link))
        return false;
    const HANDLE handle = CreateFileW(Wide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const std::wstring substitute = L"\\??\\" + Wide(QFileInfo(target).absoluteFilePath());
    const std::wstring print = Wide(QFileInfo(target).absoluteFilePath());
    // REPARSE_DATA_BUFFER for a mount point, which MinGW's headers lack: tag, length, reserved, then the
    // offsets and lengths of the two names, then both names, each ending in a zero character.
    const WORD substituteBytes = WORD(substitute.size() * sizeof(wchar_t));
    const WORD printBytes = WORD(print.size() * sizeof(wchar_t));
    std::vector<BYTE> buffer(8 + 8 + substituteBytes + 2 + printBytes + 2, 0);
    const auto put16 = [&](size_t offset, WORD value) { memcpy(buffer.data() + offset, &value, 2); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(buffer.data(), &tag, 4);
    put16(4, WORD(buffer.size() - 8));
    put16(8, 0);
    put16(10, substituteBytes);
    put16(12, WORD(substituteBytes + 2));
    put16(14, printBytes);
    memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes);
    memcpy(buffer.data() + 16 + substituteBytes + 2, print.c_str(), printBytes);
    DWORD returned = 0;
    const bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    return made;
}

bool IsReparsePoint(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether this file system keeps an access list as it was set, asked of a folder made for the question.
bool KeepsAccessLists(const QString& scratch, const TTree& tree)
{
    const QString list = tree.TrustedList(QStringLiteral("OICI"));
    return QDir().mkdir(scratch) && SetSecurity(scratch, list).isEmpty() &&
           SecurityText(scratch, DACL_SECURITY_INFORMATION) == list;
}

// Whether this file system keeps the owner Administrators as set, asked of a file made for the question;
// what it reported instead when not.
QString OwnerNotKept(const QString& scratch)
{
    if (!WriteRaw(scratch, "x"))
        return QStringLiteral("no file could be made at %1").arg(scratch);
    const QString error = SetSecurity(scratch, QStringLiteral("O:BA"));
    if (!error.isEmpty())
        return error;
    const QString owner = SecurityText(scratch, OWNER_SECURITY_INFORMATION);
    return owner == QLatin1String("O:BA") ? QString()
                                          : QStringLiteral("owner O:BA was set, %1 is reported").arg(owner);
}

bool IsElevatedAdministrator()
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(buffer);
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, buffer, &size) &&
           CheckTokenMembership(nullptr, buffer, &member) && member;
}

// Makes the running account the default owner of what this process creates, as the token of the built-in
// Administrator has it (or any administrator's, under the policy "default owner: object creator"); the old
// default comes back with the end of its scope.
class TRunningAccountOwnsNewFiles
{
public:
    TRunningAccountOwnsNewFiles()
    {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_ADJUST_DEFAULT, &m_token)) {
            Error = QStringLiteral("the token cannot be changed (%1)").arg(GetLastError());
            return;
        }
        DWORD size = 0;
        alignas(TOKEN_USER) BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        if (!GetTokenInformation(m_token, TokenOwner, m_old, sizeof(m_old), &size) ||
            !GetTokenInformation(m_token, TokenUser, user, sizeof(user), &size)) {
            Error = QStringLiteral("the token's owner cannot be read (%1)").arg(GetLastError());
            return;
        }
        TOKEN_OWNER owner = {reinterpret_cast<TOKEN_USER*>(user)->User.Sid};
        m_set = SetTokenInformation(m_token, TokenOwner, &owner, sizeof(owner));
        if (!m_set)
            Error = QStringLiteral("the token's default owner cannot be set (%1)").arg(GetLastError());
    }
    TRunningAccountOwnsNewFiles(const TRunningAccountOwnsNewFiles&) = delete;
    TRunningAccountOwnsNewFiles& operator=(const TRunningAccountOwnsNewFiles&) = delete;
    ~TRunningAccountOwnsNewFiles()
    {
        if (m_set)
            SetTokenInformation(m_token, TokenOwner, m_old, sizeof(TOKEN_OWNER));
        if (m_token != nullptr)
            CloseHandle(m_token);
    }

    QString Error;

private:
    HANDLE m_token = nullptr;
    alignas(TOKEN_OWNER) BYTE m_old[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE] = {};
    bool m_set = false;
};

QStringList EntriesBeside(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Sets (or with nothing removes) a variable of the process's environment, as Windows and the C library see
// it.
void SetEnvironment(const QString& name, const std::optional<QString>& value)
{
    const std::wstring wideName = name.toStdWString();
    const std::wstring wideValue = value.value_or(QString()).toStdWString();
    SetEnvironmentVariableW(wideName.c_str(), value ? wideValue.c_str() : nullptr);
    if (value)
        qputenv(qPrintable(name), value->toLocal8Bit());
    else
        qunsetenv(qPrintable(name));
}

std::optional<QString> EnvironmentValue(const QString& name)
{
    const std::wstring wideName = name.toStdWString();
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value, DWORD(std::size(value)));
    if (length == 0 || length >= std::size(value))
        return std::nullopt;
    return QString::fromWCharArray(value, int(length));
}

} // namespace

class TestAccessAcl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOwnersAndLists_data();
    void readsOwnersAndLists();
    void missingFileFallsBackOnlyInASafePlace_data();
    void missingFileFallsBackOnlyInASafePlace();
    void refusesLinks_data();
    void refusesLinks();
    void writerMakesAClosedFolder();
    void writerKeepsTheOldRecord_data();
    void writerKeepsTheOldRecord();
    void writerGivesTheRecordItsOwner();
    void writerChecksTheNewFileFirst_data();
    void writerChecksTheNewFileFirst();
    void writersTakeTurns();
    void writerGivesUpWhenItsTurnDoesNotCome();
    void writerStartsAfreshOnceTheFolderIsGone_data();
    void writerStartsAfreshOnceTheFolderIsGone();
    void placeComesFromTheSystem();

private:
    // Makes the tree with the school's record and the good owners and lists; false (and a failure) if not.
    bool MakeTree(const TTree& tree);

    QByteArray m_record;
};

void TestAccessAcl::initTestCase()
{
    const std::optional<QByteArray> record = HashPassword(Password);
    QVERIFY(record);
    m_record = *record;
    QVERIFY(!RunningAccountSid().isEmpty());
    SwitchOnRestorePrivilege();
}

bool TestAccessAcl::MakeTree(const TTree& tree)
{
    [&] {
        QVERIFY(tree.IsValid());
        QVERIFY(QDir().mkpath(tree.Folder));
        QVERIFY(WriteRaw(tree.File, m_record + "\r\n"));
        for (const QString& path : {tree.Above, tree.Folder, tree.File}) {
            const QString error = SetSecurity(path, tree.GoodList(path));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }();
    return !QTest::currentTestFailed();
}

void TestAccessAcl::readsOwnersAndLists_data()
{
    // Where the change is made (file, folder, above: the folder that holds the file's folder); what is set:
    // an owner ("O:..."), a whole access list ("D:...") or entries added to the good list; what the reader
    // says then.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("security");
    QTest::addColumn<AccessVerdict>("verdict");
    QTest::addColumn<QString>("reason");
    QTest::newRow("as the writer leaves them") << "file" << QString() << AccessVerdict::Granted << QString();

    const QString fileChanged = QStringLiteral("Die Datei können außer den Administratoren und SYSTEM");
    const QString folderChanged =
        QStringLiteral("können außer den Administratoren und SYSTEM noch andere ändern");
    const QString aboveReplaced = QStringLiteral("über der Passwortdatei können außer den Administratoren");
    for (const auto& [stranger, sid] : Strangers) {
        for (const TRight& right : WritingRights) {
            const QString entry = Entry(right.Mask, sid);
            if (right.Mask != FILE_DELETE_CHILD)
                QTest::addRow("file: %s %s", qPrintable(stranger), right.Name)
                    << "file" << entry << AccessVerdict::Locked << fileChanged;
            QTest::addRow("folder: %s %s", qPrintable(stranger), right.Name)
                << "folder" << entry << AccessVerdict::Locked << folderChanged;
        }
    }
    // An entry handed down from the folder counts as much as one of the file's own.
    QTest::newRow("file: inherited entry lets Everyone write")
        << "file"
        << "D:AI(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;%U)" +
               Entry(FILE_WRITE_DATA, QStringLiteral("WD"), QStringLiteral("ID"))
        << AccessVerdict::Locked << fileChanged;
    QTest::newRow("folder: inherited entry lets Users write")
        << "folder"
        << "D:AI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FA;;;%U)" +
               Entry(FILE_WRITE_DATA, QStringLiteral("BU"), QStringLiteral("OICIID"))
        << AccessVerdict::Locked << folderChanged;
    const QString plainAccount = Strangers.last().second;
    QTest::newRow("file: owned by a plain account")
        << "file"
        << "O:" + plainAccount << AccessVerdict::Locked << "Die Datei gehört weder den Administratoren";
    // Every user may make folders in C:\ProgramData and then owns them: an administrator must start afresh.
    QTest::newRow("folder: owned by a plain account")
        << "folder"
        << "O:" + plainAccount << AccessVerdict::Locked << "löschen und das Passwort neu setzen";
    QTest::newRow("folder: others may change it, with advice")
        << "folder" << Entry(FILE_WRITE_DATA, QStringLiteral("WD")) << AccessVerdict::Locked
        << "löschen und das Passwort neu setzen";

    // Above the folder: whoever may rename, delete or take over a folder there, or remove what is in it,
    // could put another folder with another password in the place of the school's.
    for (const auto& [stranger, sid] : Strangers) {
        for (const TRight& right : WritingRights) {
            const bool replaces =
                (right.Mask & (DELETE | WRITE_DAC | WRITE_OWNER | FILE_DELETE_CHILD | GENERIC_ALL)) != 0;
            QTest::addRow("above: %s %s", qPrintable(stranger), right.Name)
                << "above" << Entry(right.Mask, sid)
                << (replaces ? AccessVerdict::Locked : AccessVerdict::Granted)
                << (replaces ? aboveReplaced : QString());
        }
    }
    QTest::newRow("above: Everyone may add files and rename")
        << "above" << Entry(FILE_WRITE_DATA | DELETE, QStringLiteral("WD")) << AccessVerdict::Locked
        << aboveReplaced;
    QTest::newRow("above: full control handed down to new folders only")
        << "above" << Entry(FILE_ALL_ACCESS, QStringLiteral("AU"), QStringLiteral("OICIIO"))
        << AccessVerdict::Granted << QString();
    QTest::newRow("above: owned by a plain account")
        << "above"
        << "O:" + plainAccount << AccessVerdict::Locked
        << "über der Passwortdatei gehört weder den Administratoren";
    QTest::newRow("above: owned by TrustedInstaller")
        << "above"
        << "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464" << AccessVerdict::Granted
        << QString();
    // The lists Windows 10 and 11 ship on C:\ and C:\ProgramData (with the running account, which owns the
    // test's folders, added).
    QTest::newRow("above: like C:\\")
        << "above"
        << "D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;OICIIO;SDGXGWGR;;;AU)"
           "(A;;0x100004;;;AU)(A;OICI;FA;;;%U)"
        << AccessVerdict::Granted << QString();
    QTest::newRow("above: like C:\\ProgramData")
        << "above"
        << "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)(A;CI;0x100116;;;BU)"
           "(A;OICI;FA;;;%U)"
        << AccessVerdict::Granted << QString();
    QTest::newRow("above: like C:\\ProgramData, but Users may delete in it")
        << "above"
        << "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)(A;CI;0x100156;;;BU)"
           "(A;OICI;FA;;;%U)"
        << AccessVerdict::Locked << aboveReplaced;
}

void TestAccessAcl::readsOwnersAndLists()
{
    QFETCH(QString, where);
    QFETCH(QString, security);
    QFETCH(AccessVerdict, verdict);
    QFETCH(QString, reason);
    const TTree tree;
    if (!MakeTree(tree))
        return;
    const QString path = where == QLatin1String("file")     ? tree.File
                         : where == QLatin1String("folder") ? tree.Folder
                                                            : tree.Above;
    if (!security.isEmpty()) {
        QString sddl = security;
        sddl.replace(QLatin1String("%U"), tree.RunningAccount);
        if (!sddl.startsWith(QLatin1String("O:")) && !sddl.startsWith(QLatin1String("D:")))
            sddl = tree.GoodList(path) + sddl;
        const QString error = SetSecurity(path, sddl);
        if (!error.isEmpty() && sddl.startsWith(QLatin1String("O:")))
            QSKIP(qPrintable(QStringLiteral("this account may not give files away: %1").arg(error)));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A row that should open the settings must have exactly what it set, or the extra rights the file
        // system added could be what the reader refuses.
        const QString asked =
            security.startsWith(QLatin1String("O:")) || security.startsWith(QLatin1String("D:"))
                ? sddl
                : QStringLiteral("D:") + security;
        const QString lost = NotKept(path, sddl, asked, verdict == AccessVerdict::Granted);
        if (!lost.isEmpty())
            QSKIP(qPrintable(QStringLiteral("this file system does not keep it: %1").arg(lost)));
    }

    const TAccessCheck check = CheckAccessPassword(Password, tree.File, QByteArray(), TrustRunningAccount);
    QVERIFY2(check.Verdict == verdict, qPrintable(check.Reason));
    QVERIFY2(check.Reason.contains(reason), qPrintable(check.Reason));
    // The administrators, who alone can mend it, learn which folder it is.
    if (where != QLatin1String("file") && verdict == AccessVerdict::Locked)
        QVERIFY2(check.Reason.contains(QDir::toNativeSeparators(path)), qPrintable(check.Reason));
    // Without the running account's trust, as in the program, none of this is the administrators' own.
    QCOMPARE(CheckAccessPassword(Password, tree.File, QByteArray(), 0).Verdict, AccessVerdict::Locked);
}

void TestAccessAcl::missingFileFallsBackOnlyInASafePlace_data()
{
    // Whoever could move the school's folder away would otherwise get the built-in password back.
    QTest::addColumn<QString>("above");
    QTest::addColumn<AccessVerdict>("verdict");
    QTest::newRow("folder above closed to others") << QString() << AccessVerdict::Granted;
    QTest::newRow("folder above Everyone may rename")
        << Entry(FILE_WRITE_DATA | DELETE, QStringLiteral("WD")) << AccessVerdict::Locked;
}

void TestAccessAcl::missingFileFallsBackOnlyInASafePlace()
{
    QFETCH(QString, above);
    QFETCH(AccessVerdict, verdict);
    const TTree tree;
    QVERIFY(tree.IsValid());
    QVERIFY(QDir().mkpath(tree.Above));
    const QString sddl = tree.GoodList(tree.Above) + above;
    QVERIFY(SetSecurity(tree.Above, sddl).isEmpty());
    if (!above.isEmpty()) {
        const QString lost = NotKept(tree.Above, sddl, QStringLiteral("D:") + above, false);
        if (!lost.isEmpty())
            QSKIP(qPrintable(QStringLiteral("this file system does not keep it: %1").arg(lost)));
    }
    const std::optional<QByteArray> builtIn = HashPassword(QStringLiteral("Eisenoxid"));
    QVERIFY(builtIn);

    const TAccessCheck check =
        CheckAccessPassword(QStringLiteral("Eisenoxid"), tree.File, *builtIn, TrustRunningAccount);
    QVERIFY2(check.Verdict == verdict, qPrintable(check.Reason));
    QCOMPARE(check.Reason.isEmpty(), verdict != AccessVerdict::Locked);
}

void TestAccessAcl::refusesLinks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("symbolic link at the file") << "file link"
                                               << "Die Datei ist ein Verweis.";
    QTest::newRow("symbolic link at the folder") << "folder link"
                                                 << "Tavessa ist ein Verweis.";
    QTest::newRow("junction at the folder") << "folder junction"
                                            << "Tavessa ist ein Verweis.";
    QTest::newRow("junction above") << "above junction"
                                    << "über der Passwortdatei ist ein Verweis.";
}

void TestAccessAcl::refusesLinks()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const TTree tree;
    QVERIFY(tree.IsValid());
    // The real things lie in "elsewhere", all of them fit to be trusted; the link takes the place of one.
    const QString elsewhere = tree.Root() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/Tavessa")));
    QVERIFY(WriteRaw(elsewhere + QStringLiteral("/Tavessa/access"), m_record + "\r\n"));
    QVERIFY(WriteRaw(elsewhere + QStringLiteral("/access"), m_record + "\r\n"));
    QString link;
    bool made = false;
    if (kind == QLatin1String("file link")) {
        QVERIFY(QDir().mkpath(tree.Folder));
        link = tree.File;
        made = CreateSymbolicLinkW(Wide(link).c_str(), Wide(elsewhere + QStringLiteral("/access")).c_str(),
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    } else if (kind == QLatin1String("folder link")) {
        QVERIFY(QDir().mkpath(tree.Above));
        link = tree.Folder;
        made =
            CreateSymbolicLinkW(Wide(link).c_str(), Wide(elsewhere + QStringLiteral("/Tavessa")).c_str(),
                                SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    } else if (kind == QLatin1String("folder junction")) {
        QVERIFY(QDir().mkpath(tree.Above));
        link = tree.Folder;
        made = MakeJunction(link, elsewhere + QStringLiteral("/Tavessa"));
    } else {
        link = tree.Above;
        made = MakeJunction(link, elsewhere);
    }
    const DWORD error = GetLastError();
    // Wine's CreateSymbolicLinkW says it made the link and makes nothing; it refuses junctions.
    if (!made || !IsReparsePoint(link))
        QSKIP(qPrintable(
            QStringLiteral("no link could be made here (made: %1, error %2)").arg(made).arg(error)));
    QVERIFY(QFile::exists(tree.File));

    const TAccessCheck check = CheckAccessPassword(Password, tree.File, QByteArray(), TrustRunningAccount);
    QCOMPARE(check.Verdict, AccessVerdict::Locked);
    QVERIFY2(check.Reason.contains(reason), qPrintable(check.Reason));
}

void TestAccessAcl::writerMakesAClosedFolder()
{
    const TTree tree;
    QVERIFY(tree.IsValid());
    QVERIFY(QDir().mkpath(tree.Above));
    QVERIFY(SetSecurity(tree.Above, tree.GoodList(tree.Above)).isEmpty());

    QCOMPARE(WriteAccessFile(tree.File, m_record, TrustRunningAccount).Error, QString());
    QCOMPARE(ReadAll(tree.File), m_record + "\r\n");
    QCOMPARE(CheckAccessPassword(Password, tree.File, QByteArray(), TrustRunningAccount).Verdict,
             AccessVerdict::Granted);
    QCOMPARE(
        QDir(tree.Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("access")});

    if (!KeepsAccessLists(tree.Root() + QStringLiteral("/scratch"), tree))
        QSKIP(qPrintable(QStringLiteral("this file system keeps no access list as set; the folder reports %1")
                             .arg(SecurityText(tree.Folder, DACL_SECURITY_INFORMATION))));
    // Nothing inherited from above (P) and nothing else: Administrators and SYSTEM may change it, Users read
    // it, and the file takes just that.
    QCOMPARE(SecurityText(tree.Folder, DACL_SECURITY_INFORMATION),
             QStringLiteral("D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"));
    // The file's list is its own, given by the writer rather than inherited, and the same.
    QCOMPARE(SecurityText(tree.File, DACL_SECURITY_INFORMATION),
             QStringLiteral("D:PAI(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1200a9;;;BU)"));
}

void TestAccessAcl::writerKeepsTheOldRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("old file held open by another program") << "held open"
                                                           << "kann nicht geschrieben werden";
    QTest::newRow("old file read-only") << "read-only"
                                        << "kann nicht geschrieben werden";
    QTest::newRow("folder Everyone may write to") << "open folder"
                                                  << "löschen und das Passwort neu setzen";
    QTest::newRow("folder above Everyone may rename") << "open above"
                                                      << "über der Passwortdatei können außer";
}

void TestAccessAcl::writerKeepsTheOldRecord()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const TTree tree;
    if (!MakeTree(tree))
        return;
    const QByteArray oldLine = m_record + "\r\n";
    const std::optional<QByteArray> newRecord = HashPassword(QStringLiteral("Eisenoxid"));
    QVERIFY(newRecord);

    HANDLE held = INVALID_HANDLE_VALUE;
    if (kind == QLatin1String("held open"))
        held = CreateFileW(Wide(tree.File).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (kind == QLatin1String("read-only"))
        QVERIFY(SetFileAttributesW(Wide(tree.File).c_str(), FILE_ATTRIBUTE_READONLY));
    const QString entry = kind == QLatin1String("open folder")
                              ? Entry(FILE_WRITE_DATA, QStringLiteral("WD"))
                              : Entry(FILE_WRITE_DATA | DELETE, QStringLiteral("WD"));
    const QString changed = kind == QLatin1String("open folder") ? tree.Folder : tree.Above;
    if (kind.startsWith(QLatin1String("open "))) {
        const QString sddl = tree.GoodList(changed) + entry;
        QVERIFY(SetSecurity(changed, sddl).isEmpty());
        const QString lost = NotKept(changed, sddl, QStringLiteral("D:") + entry, false);
        if (!lost.isEmpty())
            QSKIP(qPrintable(QStringLiteral("this file system does not keep it: %1").arg(lost)));
    }

    const TAccessWrite write = WriteAccessFile(tree.File, *newRecord, TrustRunningAccount);
    const QString written = write.Error;
    QVERIFY(!write.Replaced);
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    SetFileAttributesW(Wide(tree.File).c_str(), FILE_ATTRIBUTE_NORMAL);
    QVERIFY2(written.contains(error), qPrintable(written));
    QCOMPARE(ReadAll(tree.File), oldLine);
    // Nothing is left beside the file, no half-written record under another name.
    QCOMPARE(
        QDir(tree.Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("access")});
}

void TestAccessAcl::writerGivesTheRecordItsOwner()
{
    const TTree tree;
    if (!MakeTree(tree))
        return;
    if (!IsElevatedAdministrator())
        QSKIP("making files owned by the Administrators group needs an elevated administrator");
    const QString lost = OwnerNotKept(tree.Root() + QStringLiteral("/scratch-owner"));
    if (!lost.isEmpty())
        QSKIP(qPrintable(QStringLiteral("this file system does not keep owners: %1").arg(lost)));
    const TRunningAccountOwnsNewFiles creatorOwns;
    if (!creatorOwns.Error.isEmpty())
        QSKIP(qPrintable(creatorOwns.Error));
    // The token's default owner must be what a file made without a descriptor gets, or this shows nothing.
    const QString plain = tree.Root() + QStringLiteral("/scratch-plain");
    QVERIFY(WriteRaw(plain, "x"));
    const QString plainOwner = SecurityText(plain, OWNER_SECURITY_INFORMATION);
    if (plainOwner != QLatin1String("O:") + tree.RunningAccount)
        QSKIP(
            qPrintable(QStringLiteral("new files do not take the token's default owner here: %1 is reported")
                           .arg(plainOwner)));

    const std::optional<QByteArray> newRecord = HashPassword(QStringLiteral("Eisenoxid"));
    QVERIFY(newRecord);
    QCOMPARE(WriteAccessFile(tree.File, *newRecord, TrustRunningAccount).Error, QString());
    QCOMPARE(SecurityText(tree.File, OWNER_SECURITY_INFORMATION), QStringLiteral("O:BA"));
    QCOMPARE(SecurityText(tree.File, DACL_SECURITY_INFORMATION),
             QStringLiteral("D:PAI(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1200a9;;;BU)"));
}

void TestAccessAcl::writerChecksTheNewFileFirst_data()
{
    // What the writer is handed, which no reader would take: the old record must stay.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a record") << QByteArray("kaputt") << "keinen gültigen Passworteintrag";
    QTest::newRow("two lines") << QByteArray() << "keinen gültigen Passworteintrag";
    QTest::newRow("too long for the file") << QByteArray(2 * MaxAccessFileBytes, 'a') << "zu groß";
}

void TestAccessAcl::writerChecksTheNewFileFirst()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, reason);
    const TTree tree;
    if (!MakeTree(tree))
        return;
    if (record.isEmpty())
        record = m_record + "\r\n" + m_record;

    const TAccessWrite write = WriteAccessFile(tree.File, record, TrustRunningAccount);
    QVERIFY2(write.Error.contains(QStringLiteral("wird nicht ersetzt")), qPrintable(write.Error));
    QVERIFY2(write.Error.contains(reason), qPrintable(write.Error));
    QVERIFY(!write.Replaced);
    QCOMPARE(ReadAll(tree.File), m_record + "\r\n");
    QCOMPARE(CheckAccessPassword(Password, tree.File, QByteArray(), TrustRunningAccount).Verdict,
             AccessVerdict::Granted);
    QCOMPARE(EntriesBeside(tree.Folder), QStringList{QStringLiteral("access")});
}

void TestAccessAcl::writersTakeTurns()
{
    const TTree tree;
    if (!MakeTree(tree))
        return;
    const std::optional<QByteArray> first = HashPassword(QStringLiteral("Eisenoxid"));
    const std::optional<QByteArray> second = HashPassword(QStringLiteral("Manganat"));
    QVERIFY(first && second);
    // A pupil may make the name that writers once met at; it stands in nobody's way now.
    const HANDLE squatted = CreateMutexW(nullptr, TRUE, L"Global\\de.tavessa.Tavessa.AccessFile");

    // The second writer starts while the first one reports, so it must wait for the first one's turn to end;
    // each finds its own record in the file when it reports.
    QByteArray firstSaw;
    QByteArray secondSaw;
    TAccessWrite secondWrite;
    std::thread secondWriter;
    const TAccessWrite firstWrite = WriteAccessFile(tree.File, *first, TrustRunningAccount, [&] {
        secondWriter = std::thread([&] {
            secondWrite = WriteAccessFile(tree.File, *second, TrustRunningAccount,
                                          [&] { secondSaw = ReadAll(tree.File); });
        });
        firstSaw = ReadAll(tree.File);
    });
    if (secondWriter.joinable())
        secondWriter.join();
    if (squatted != nullptr)
        CloseHandle(squatted);

    QCOMPARE(firstWrite.Error, QString());
    QCOMPARE(secondWrite.Error, QString());
    QCOMPARE(firstSaw, *first + "\r\n");
    QCOMPARE(secondSaw, *second + "\r\n");
    QCOMPARE(ReadAll(tree.File), *second + "\r\n");
    QCOMPARE(EntriesBeside(tree.Folder), QStringList{QStringLiteral("access")});
}

void TestAccessAcl::writerGivesUpWhenItsTurnDoesNotCome()
{
    const TTree tree;
    if (!MakeTree(tree))
        return;
    const std::optional<QByteArray> newRecord = HashPassword(QStringLiteral("Eisenoxid"));
    QVERIFY(newRecord);
    // A writer that does not finish (here: one still reporting) holds the turn; another one gives up after
    // its wait, shortened here from half a minute.
    TAccessWrite waiting;
    const TAccessWrite holding = WriteAccessFile(tree.File, m_record, TrustRunningAccount, [&] {
        waiting = WriteAccessFileWaiting(tree.File, *newRecord, TrustRunningAccount, {},
                                         std::chrono::milliseconds(200));
    });
    QCOMPARE(holding.Error, QString());
    QVERIFY2(waiting.Error.contains(QStringLiteral("setzt gerade das Passwort")), qPrintable(waiting.Error));
    QVERIFY(!waiting.Replaced);
    QCOMPARE(ReadAll(tree.File), m_record + "\r\n");
    QCOMPARE(EntriesBeside(tree.Folder), QStringList{QStringLiteral("access")});
}

void TestAccessAcl::writerStartsAfreshOnceTheFolderIsGone_data()
{
    // A folder that a pupil made before the administrators: owned by them, or open to them.
    QTest::addColumn<QString>("security");
    QTest::newRow("owned by a plain account") << "O:" + Strangers.last().second;
    QTest::newRow("Everyone may write to it") << Entry(FILE_WRITE_DATA, QStringLiteral("WD"));
}

void TestAccessAcl::writerStartsAfreshOnceTheFolderIsGone()
{
    QFETCH(QString, security);
    const TTree tree;
    if (!MakeTree(tree))
        return;
    const QString sddl =
        security.startsWith(QLatin1String("O:")) ? security : tree.GoodList(tree.Folder) + security;
    const QString error = SetSecurity(tree.Folder, sddl);
    if (!error.isEmpty() && security.startsWith(QLatin1String("O:")))
        QSKIP(qPrintable(QStringLiteral("this account may not give files away: %1").arg(error)));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString lost =
        NotKept(tree.Folder, sddl,
                security.startsWith(QLatin1String("O:")) ? sddl : QStringLiteral("D:") + security, false);
    if (!lost.isEmpty())
        QSKIP(qPrintable(QStringLiteral("this file system does not keep it: %1").arg(lost)));
    const std::optional<QByteArray> newRecord = HashPassword(QStringLiteral("Eisenoxid"));
    QVERIFY(newRecord);

    // Refused with the advice to remove the folder; once it is gone (as after takeown, icacls /reset and rd),
    // the writer makes it again, closed, and the record opens the settings.
    const TAccessWrite refused = WriteAccessFile(tree.File, *newRecord, TrustRunningAccount);
    QVERIFY2(refused.Error.contains(QStringLiteral("löschen und das Passwort neu setzen")),
             qPrintable(refused.Error));
    QVERIFY(!refused.Replaced);
    QVERIFY(QDir(tree.Folder).removeRecursively());
    QCOMPARE(WriteAccessFile(tree.File, *newRecord, TrustRunningAccount).Error, QString());
    QCOMPARE(CheckAccessPassword(QStringLiteral("Eisenoxid"), tree.File, QByteArray(), TrustRunningAccount)
                 .Verdict,
             AccessVerdict::Granted);
}

void TestAccessAcl::placeComesFromTheSystem()
{
    // Whoever starts the program chooses its environment: a pupil's prompt could send it to a folder of
    // their own on another drive.
    const QString path = ConfiguredAccessFilePath();
    wchar_t windows[MAX_PATH + 1] = {};
    QVERIFY(GetSystemWindowsDirectoryW(windows, MAX_PATH) > 0);
    const QString drive = QString::fromWCharArray(windows).left(3);
    QCOMPARE(path.toLower(), (drive + QStringLiteral("ProgramData\\Tavessa\\access")).toLower());

    const QList<QPair<QString, QString>> elsewhere = {
        {QStringLiteral("ProgramData"), QStringLiteral("E:\\x")},
        {QStringLiteral("ALLUSERSPROFILE"), QStringLiteral("E:\\x")},
        {QStringLiteral("PUBLIC"), QStringLiteral("E:\\x")},
        {QStringLiteral("SystemDrive"), QStringLiteral("E:")}};
    QList<std::optional<QString>> saved;
    for (const auto& [name, value] : elsewhere) {
        saved << EnvironmentValue(name);
        SetEnvironment(name, value);
    }
    const QString underOtherEnvironment = ConfiguredAccessFilePath();
    for (qsizetype index = 0; index < elsewhere.size(); ++index)
        SetEnvironment(elsewhere[index].first, saved[index]);
    QCOMPARE(underOtherEnvironment, path);
}

QTEST_APPLESS_MAIN(TestAccessAcl)
#include "tst_accessacl.moc"

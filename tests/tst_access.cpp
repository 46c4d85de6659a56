// The settings password: the rules for a new one, its hash record, and the school's password file as it is
// read and written, including the ways a pupil or a full disk could spoil it.
#include "OpenTemporaryDir.h"
#include "OwnAccessOwner.h"
#include "access/AccessCheck.h"
#include "access/AccessFile.h"
#include "access/PasswordRecord.h"
#include "access/PasswordRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so a comparison with
// expected content fails in both cases. Opened without text mode, so line ends come back exactly
// as they are on the disk.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. Without text mode a "\r\n" or "\n" in the bytes is stored
// unchanged on every platform, which the rows about line breaks depend on.
bool WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#ifndef _WIN32
// Uses lstat, so for a symbolic link it reports the link and not its target. The mask drops the
// file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644. A path that
// cannot be examined gives 0, which no expected mode in these tests equals.
mode_t ModeOf(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}
#endif

// `record` with its memory and passes replaced.
QByteArray WithCost(const QByteArray& record, const QByteArray& cost)
{
    QByteArray changed = record;
    // The cut runs from "m=" up to the comma before "p=", so "m=65536,t=2" is exchanged as one
    // piece while the version before it and the lane count after it stay. The replacement must
    // therefore name both memory and passes.
    const qsizetype start = changed.indexOf("m=");
    const qsizetype end = changed.indexOf(",p=");
    return changed.replace(start, end - start, cost);
}

// `record` with the last Base64 character of its salt (22 characters) or hash (43) changed so that it carries
// bits past the end of the data: the same bytes for a lenient decoder, a broken record for libsodium.
QByteArray WithStrayBits(const QByteArray& record, int length)
{
    // A character's position in this string is the six-bit value it stands for in Base64.
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    // The record begins with '$', so the first field is empty; the salt is the last field but one
    // and the hash is the last.
    const QList<QByteArray> fields = record.split('$');
    // The length doubles as the selector: 22 picks the salt, any other value the hash.
    const qsizetype field = length == 22 ? fields.size() - 2 : fields.size() - 1;
    QByteArray changed = record;
    const qsizetype last = record.indexOf(fields[field]) + length - 1;
    // Setting the lowest bit turns 'Q' (16) into 'R' (17). In a well-formed record that bit is
    // zero in both places, as 43 characters carry 258 bits for a hash of 256, so the character
    // really changes and the decoded bytes do not.
    changed[last] = alphabet[alphabet.indexOf(record[last]) | 1];
    return changed;
}

#ifndef _WIN32
// A small file system of its own, visible only to this test process: a full disk and a read-only folder can
// be made for real. Needs the right to mount (root), else the tests that need it are skipped.
class TPrivateMount
{
public:
    static bool Available()
    {
        // Tried once per process and remembered, since the whole process moves into the new mount
        // namespace. The order matters: only after unshare may "/" be made private, and without
        // that step later mounts could spread back to the machine's own namespace.
        static const bool available =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return available;
    }

    // The folder must exist already; the new file system covers it. A failure throws nothing, so a
    // test has to ask Mounted() before it relies on the small disk.
    explicit TPrivateMount(const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        // Available() comes first, so nothing is mounted unless the namespace is private. 64 KiB
        // fill up at once, and mode 0755 gives the mounted folder the permissions the password
        // file's folder needs.
        m_mounted = Available() && ::mount("tavessa-test", m_folder.constData(), "tmpfs",
                                           MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    }
    ~TPrivateMount()
    {
        // Only a mount that succeeded is undone. Detaching works even if something still has a
        // file open there, so the temporary folder underneath can be removed afterwards.
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool MakeReadOnly()
    {
        // A remount sets the flags anew instead of adding to them, so nosuid and nodev are
        // repeated to keep them. The kernel refuses this while a file on the mount is open for
        // writing.
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

#endif

} // namespace

// Each test slot runs once for every row its _data partner adds, and QtTest calls initTestCase
// before all of them to make the two records they share. Hashing is slow by design, so most tests
// start from these records, in copies they alter, instead of hashing again. The tests of a failing
// disk exist only on POSIX systems, as they need a real mount.
class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordRules_data();
    void passwordRules();
    void recordMatchesOnlyItsPassword();
    void composedAndDecomposedAreOnePassword_data();
    void composedAndDecomposedAreOnePassword();
    void recordShape_data();
    void recordShape();
    void readAccessFile_data();
    void readAccessFile();
    void checkFallsBackOnlyWhenMissing_data();
    void checkFallsBackOnlyWhenMissing();
    void writeAccessFile_data();
    void writeAccessFile();
#ifndef _WIN32
    void writeFailsOnTheDisk_data();
    void writeFailsOnTheDisk();
#endif

private:
    QByteArray m_record;      // for "Kupfersulfat"
    QByteArray m_otherRecord; // for "Eisenoxid"
};

void TestAccess::initTestCase()
{
    const std::optional<QByteArray> record = HashPassword(QStringLiteral("Kupfersulfat"));
    const std::optional<QByteArray> other = HashPassword(QStringLiteral("Eisenoxid"));
    // Checked before the values are taken out of the optionals. When initTestCase fails, QtTest
    // runs none of the tests, so no later test works with an empty record.
    QVERIFY(record && other);
    m_record = *record;
    m_otherRecord = *other;
}

void TestAccess::passwordRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PasswordRule>("rule");
    // Eight characters is the lower limit seen from above; the row with "Kupfer1" shows it from
    // below.
    QTest::newRow("eight letters") << QByteArray("Kupfer12") << PasswordRule::Accepted;
    QTest::newRow("umlauts count as one character each")
        << QString::fromUtf8("Prüfung!").toUtf8() << PasswordRule::Accepted;
    // Blanks at both ends belong to the password: the test expects the text back unchanged, so
    // trimming it would fail this row.
    QTest::newRow("blanks and shell characters") << QByteArray(" $a 'b' ; ") << PasswordRule::Accepted;
    QTest::newRow("longest allowed") << QByteArray(PasswordMaxLength, 'x') << PasswordRule::Accepted;
    // Characters are counted, not the units of any encoding, in the composed form the password is kept in.
    const QByteArray emoji = QString::fromUtf8("\U0001F9EA").toUtf8(); // a test tube, two UTF-16 units
    // Four of them are 16 bytes in UTF-8 and 8 units in UTF-16. Counting either would reach the
    // minimum of eight and accept a password of four characters.
    QTest::newRow("four emoji are four characters") << emoji.repeated(4) << PasswordRule::TooShort;
    QTest::newRow("eight emoji") << emoji.repeated(8) << PasswordRule::Accepted;
    // At the upper limit the same text has twice as many UTF-16 units and four times as many bytes
    // as characters, so a limit on either would refuse it.
    QTest::newRow("longest allowed in emoji") << emoji.repeated(PasswordMaxLength) << PasswordRule::Accepted;
    QTest::newRow("one emoji too many") << emoji.repeated(PasswordMaxLength + 1) << PasswordRule::TooLong;
    const QByteArray decomposed = QString::fromUtf8("u\u0308").toUtf8(); // "ü" as "u" and a combining mark
    // Uncomposed this is two code points per letter, twice the limit. It is accepted only if
    // composing comes before counting.
    QTest::newRow("decomposed umlauts count once")
        << decomposed.repeated(PasswordMaxLength) << PasswordRule::Accepted;
    // The opposite case: eight code points as sent, but four characters once composed.
    QTest::newRow("four decomposed umlauts") << decomposed.repeated(4) << PasswordRule::TooShort;
    QTest::newRow("empty") << QByteArray() << PasswordRule::Empty;
    QTest::newRow("one character") << QByteArray("x") << PasswordRule::TooShort;
    QTest::newRow("a single blank") << QByteArray(" ") << PasswordRule::TooShort;
    QTest::newRow("seven characters") << QByteArray("Kupfer1") << PasswordRule::TooShort;
    QTest::newRow("one more than the field takes")
        << QByteArray(PasswordMaxLength + 1, 'x') << PasswordRule::TooLong;
    // The length is given because the text would otherwise end at the NUL: 3 + 1 + 6 = 10 bytes.
    QTest::newRow("NUL inside") << QByteArray("vor\0nach12", 10) << PasswordRule::ControlCharacter;
    QTest::newRow("tab") << QByteArray("Kupfer\t12") << PasswordRule::ControlCharacter;
    QTest::newRow("escape sequence") << QByteArray("\x1b[31mKupfer") << PasswordRule::ControlCharacter;
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow
    // it, and the "f" of "fung" is one.
    QTest::newRow("Latin-1 umlaut") << QByteArray("Pr\xfc"
                                                  "fung123")
                                    << PasswordRule::NotUtf8;
    // 0xC3 opens a two-byte sequence whose second byte is absent. The eight good characters before
    // it do not rescue the password.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("Kupfer12\xc3") << PasswordRule::NotUtf8;
}

void TestAccess::passwordRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PasswordRule, rule);
    const TNewPassword password = CheckNewPassword(bytes);
    QCOMPARE(password.Rule, rule);
    // An accepted password comes back in composed form, a refused one as an empty string, so a
    // caller that ignores the rule gets no usable password.
    QCOMPARE(password.Password, rule == PasswordRule::Accepted
                                    ? QString::fromUtf8(bytes).normalized(QString::NormalizationForm_C)
                                    : QString());
    // There is an explanation for each refusal and none for acceptance.
    QCOMPARE(DescribePasswordRule(rule).isEmpty(), rule == PasswordRule::Accepted);
}

void TestAccess::recordMatchesOnlyItsPassword()
{
    // Pins the cost of new records: Argon2id version 19 with 65536 KiB (64 MiB) of memory, two
    // passes and one lane. A change of cost in HashPassword has to be repeated here.
    QVERIFY2(m_record.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), m_record.constData());
    QVERIFY(PasswordMatches(QStringLiteral("Kupfersulfat"), m_record));
    // The near misses differ in one letter's case, one trailing blank or everything, so neither
    // case folding nor trimming may take place before the comparison.
    QVERIFY(!PasswordMatches(QStringLiteral("kupfersulfat"), m_record));
    QVERIFY(!PasswordMatches(QStringLiteral("Kupfersulfat "), m_record));
    QVERIFY(!PasswordMatches(QString(), m_record));
    QVERIFY(!PasswordMatches(QStringLiteral("Eisenoxid"), m_record));
    // A fresh salt each time: the same password never gives the same record twice.
    QVERIFY(HashPassword(QStringLiteral("Kupfersulfat")) != m_record);
}

void TestAccess::composedAndDecomposedAreOnePassword_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("typed");
    // Spelled with escapes because the two forms look the same on the screen.
    const QString composed = QString::fromUtf8("Gr\u00fcne S\u00e4ure");
    const QString decomposed = QString::fromUtf8("Gru\u0308ne Sa\u0308ure");
    QTest::newRow("set decomposed, typed composed") << decomposed << composed;
    QTest::newRow("set composed, typed decomposed") << composed << decomposed;
}

void TestAccess::composedAndDecomposedAreOnePassword()
{
    // A script or another keyboard may send "ü" as "u" and a combining mark; the dialog's field gets it
    // composed. Both are the same password, set at the prompt or checked in the dialog.
    QFETCH(QString, set);
    QFETCH(QString, typed);
    // Only the new password passes through CheckNewPassword. What is checked later goes to
    // PasswordMatches as typed, so that function has to compose its text itself.
    const TNewPassword password = CheckNewPassword(set.toUtf8());
    QCOMPARE(password.Rule, PasswordRule::Accepted);
    const std::optional<QByteArray> record = HashPassword(password.Password);
    QVERIFY(record);
    QVERIFY(PasswordMatches(typed, *record));
    QVERIFY(PasswordMatches(set, *record));
    // Composing must not strip the marks: plain letters are a different password.
    QVERIFY(!PasswordMatches(QString::fromUtf8("Grune Saure"), *record));
}

void TestAccess::recordShape_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<RecordShape>("shape");
    QTest::newRow("as written") << m_record << RecordShape::Accepted;
    QTest::newRow("more passes") << WithCost(m_record, "m=65536,t=8") << RecordShape::Accepted;
    QTest::newRow("more memory") << WithCost(m_record, "m=131072,t=2") << RecordShape::Accepted;
    // The rows bound memory times passes as well as each alone. 65536 x 8 and 131072 x 4 both make
    // 524288 and are accepted; 131072 x 5 makes 655360 and is refused. 262144 x 2 makes 524288
    // again but is refused, so memory has a limit of its own.
    QTest::newRow("most memory, most work") << WithCost(m_record, "m=131072,t=4") << RecordShape::Accepted;
    QTest::newRow("most memory, more work") << WithCost(m_record, "m=131072,t=5") << RecordShape::OutOfBounds;
    QTest::newRow("four times the memory") << WithCost(m_record, "m=262144,t=2") << RecordShape::OutOfBounds;
    // The earlier format is told apart from a broken line, which lets the file's reader give it a
    // reason of its own.
    QTest::newRow("earlier version's line")
        << QByteArray(
               "pbkdf2-sha256$200000$c2FsdHNhbHRzYWx0c2FsdA==$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g=")
        << RecordShape::OldFormat;
    QTest::newRow("too much memory") << WithCost(m_record, "m=524288,t=2") << RecordShape::OutOfBounds;
    QTest::newRow("too many passes") << WithCost(m_record, "m=65536,t=9") << RecordShape::OutOfBounds;
    QTest::newRow("most memory and most passes")
        << WithCost(m_record, "m=262144,t=8") << RecordShape::OutOfBounds;
    QTest::newRow("too little memory") << WithCost(m_record, "m=4096,t=2") << RecordShape::OutOfBounds;
    QTest::newRow("one pass") << WithCost(m_record, "m=65536,t=1") << RecordShape::OutOfBounds;
    // The number exceeds 2^64, about 1.8 x 10^19. It has to count as unreadable; arithmetic that
    // wraps round could turn it into a value within the bounds.
    QTest::newRow("memory past 64 bits")
        << WithCost(m_record, "m=99999999999999999999,t=2") << RecordShape::Malformed;
    QTest::newRow("two lanes") << QByteArray(m_record).replace(",p=1$", ",p=2$") << RecordShape::Malformed;
    QTest::newRow("Argon2i") << QByteArray(m_record).replace("$argon2id$", "$argon2i$")
                             << RecordShape::Malformed;
    QTest::newRow("other version") << QByteArray(m_record).replace("$v=19$", "$v=16$")
                                   << RecordShape::Malformed;
    QTest::newRow("hash cut short") << m_record.chopped(1) << RecordShape::Malformed;
    // 16 bytes of salt fill 22 Base64 characters but for 4 bits, which libsodium wants zero.
    QTest::newRow("salt with stray bits") << WithStrayBits(m_record, 22) << RecordShape::Malformed;
    QTest::newRow("hash with stray bits") << WithStrayBits(m_record, 43) << RecordShape::Malformed;
    QTest::newRow("blank before") << ' ' + m_record << RecordShape::Malformed;
    // The examination takes exactly one record and nothing around it. Removing the line end is the
    // file reader's work, as its rows for "\n" and "\r\n" show.
    QTest::newRow("line break inside") << m_record + '\n' << RecordShape::Malformed;
    QTest::newRow("two records") << m_record + '\n' + m_otherRecord << RecordShape::Malformed;
    QTest::newRow("empty") << QByteArray() << RecordShape::Malformed;
}

void TestAccess::recordShape()
{
    QFETCH(QByteArray, record);
    QFETCH(RecordShape, shape);
    QCOMPARE(ExamineRecord(record), shape);
    // A record that is not accepted never lets a password through, whatever it asks for.
    if (shape != RecordShape::Accepted)
        QVERIFY(!PasswordMatches(QStringLiteral("Kupfersulfat"), record));
}

void TestAccess::readAccessFile_data()
{
    // The kind selects the steps that readAccessFile takes to build the situation, and the reason
    // is a piece of the German message that must appear. A new kind needs a branch there; without
    // one the folder stays empty and the file counts as missing.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<AccessFileState>("state");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << AccessFileState::Missing << QString();
    QTest::newRow("folder missing too") << "folder missing" << AccessFileState::Missing << QString();
    QTest::newRow("valid") << "valid" << AccessFileState::Valid << QString();
    QTest::newRow("valid, Windows line break") << "crlf" << AccessFileState::Valid << QString();
    QTest::newRow("earlier version's line") << "pbkdf2" << AccessFileState::Locked << "veraltetes Format";
    QTest::newRow("costs out of bounds") << "out of bounds" << AccessFileState::Locked << "zu aufwendige";
    QTest::newRow("malformed") << "malformed" << AccessFileState::Locked << "keinen gültigen Passworteintrag";
    QTest::newRow("salt libsodium cannot decode")
        << "stray bits" << AccessFileState::Locked << "keinen gültigen Passworteintrag";
    QTest::newRow("empty") << "empty" << AccessFileState::Locked << "leer";
    QTest::newRow("huge") << "huge" << AccessFileState::Locked << "zu groß";
    QTest::newRow("a folder, not a file") << "folder" << AccessFileState::Locked << "keine gewöhnliche Datei";
#ifndef _WIN32
    // Links, owners and modes as a POSIX system has them; tst_accessacl has what Windows has.
    QTest::newRow("symbolic link to a valid file")
        << "symlink" << AccessFileState::Locked << "symbolischer Verweis";
    QTest::newRow("dangling link") << "dangling link" << AccessFileState::Locked << "symbolischer Verweis";
    QTest::newRow("named pipe") << "fifo" << AccessFileState::Locked << "keine gewöhnliche Datei";
    QTest::newRow("folder belongs to someone else")
        << "foreign folder" << AccessFileState::Locked << "gehört nicht root";
    // Locked, not missing: a missing file brings the built-in password back, so the folder has to
    // be judged before the absence of the file is believed.
    QTest::newRow("folder missing file, belongs to someone else")
        << "foreign folder, no file" << AccessFileState::Locked << "gehört nicht root";
    QTest::newRow("file belongs to someone else")
        << "foreign file" << AccessFileState::Locked << "Die Datei gehört nicht root";
    QTest::newRow("group-writable folder")
        << "group-writable folder" << AccessFileState::Locked << "können außer root noch andere ändern";
    QTest::newRow("world-writable file")
        << "world-writable file" << AccessFileState::Locked << "Die Datei können außer root";
    QTest::newRow("folder is a symbolic link")
        << "linked folder" << AccessFileState::Locked << "symbolischer Verweis";
    // Whoever may change a folder above could move the school's folder away or put another in its place.
    QTest::newRow("folder above belongs to someone else")
        << "foreign ancestor" << AccessFileState::Locked << "gehört nicht root";
    QTest::newRow("folder moved away below a folder of someone else")
        << "foreign ancestor, folder moved away" << AccessFileState::Locked << "gehört nicht root";
    QTest::newRow("folder above anyone may change")
        << "ancestor mode 0777" << AccessFileState::Locked << "können außer root noch andere ändern";
    // In a sticky folder users cannot rename or remove entries that belong to others, so the
    // school's folder stays in its place although anyone may write beside it.
    QTest::newRow("sticky folder above anyone may change")
        << "ancestor mode 1777" << AccessFileState::Valid << QString();
    QTest::newRow("folder above is a symbolic link")
        << "linked ancestor" << AccessFileState::Locked << "symbolischer Verweis";
#endif
}

void TestAccess::readAccessFile()
{
    QFETCH(QString, kind);
    QFETCH(AccessFileState, state);
    QFETCH(QString, reason);
    TOpenTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString folder = temporary.filePath(QStringLiteral("tavessa"));
    if (kind != QLatin1String("folder missing"))
        QVERIFY(QDir().mkdir(folder));
    // Sets 0755 explicitly, so that the result does not depend on the umask of whoever runs the
    // tests. For the row without a folder the call fails, which the second condition allows.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther) ||
            kind == QLatin1String("folder missing"));
    QString path = folder + QStringLiteral("/access");
    TAccessOwner trustedOwner = OwnAccessOwner();

    const QByteArray line = m_record + '\n';
    // The rows about owners and modes get a perfectly valid line, so that a locked result can only
    // come from the fault in owner or mode.
    if (kind == QLatin1String("valid") || kind == QLatin1String("foreign folder") ||
        kind.startsWith(QLatin1String("ancestor mode")) || kind == QLatin1String("foreign ancestor") ||
        kind == QLatin1String("group-writable folder") || kind == QLatin1String("foreign file") ||
        kind == QLatin1String("world-writable file"))
        QVERIFY(WriteRaw(path, line));
    if (kind == QLatin1String("crlf"))
        QVERIFY(WriteRaw(path, m_record + "\r\n"));
    if (kind == QLatin1String("pbkdf2"))
        QVERIFY(WriteRaw(path, "pbkdf2-sha256$200000$c2FsdHNhbHRzYWx0c2FsdA==$"
                               "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g=\n"));
    if (kind == QLatin1String("out of bounds"))
        QVERIFY(WriteRaw(path, WithCost(m_record, "m=1048576,t=100") + '\n'));
    if (kind == QLatin1String("malformed"))
        QVERIFY(WriteRaw(path, m_record.left(m_record.size() - 4) + '\n'));
    if (kind == QLatin1String("stray bits"))
        QVERIFY(WriteRaw(path, WithStrayBits(m_record, 22) + '\n'));
    if (kind == QLatin1String("empty"))
        QVERIFY(WriteRaw(path, QByteArray()));
    // A valid line comes first and a mebibyte of line breaks follows. A reader that trimmed the
    // content or took only the first line would accept it, so the size itself has to be refused.
    if (kind == QLatin1String("huge"))
        QVERIFY(WriteRaw(path, line + QByteArray(1 << 20, '\n')));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
#ifndef _WIN32
    if (kind == QLatin1String("symlink")) {
        QVERIFY(WriteRaw(temporary.filePath(QStringLiteral("elsewhere")), line));
        QVERIFY(QFile::link(temporary.filePath(QStringLiteral("elsewhere")), path));
    }
    if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(temporary.filePath(QStringLiteral("nowhere")), path));
    // Opening a named pipe for reading normally waits for a writer, and there is none here. A
    // reader that did not look at the file type first would hang.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    // The folder stays as it is and the expected owner changes instead, so both rows also run
    // without root.
    if (kind.startsWith(QLatin1String("foreign folder")))
        trustedOwner = ::geteuid() + 1;
    if (kind == QLatin1String("foreign file")) {
        // Only root may give files away, so for other users the row is skipped and does not fail.
        if (::geteuid() != 0)
            QSKIP("giving the file to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    if (kind == QLatin1String("group-writable folder"))
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    if (kind == QLatin1String("world-writable file"))
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // The file and its real folder are in order; only the way to them leads through a link.
    if (kind == QLatin1String("linked folder")) {
        QVERIFY(WriteRaw(path, line));
        QVERIFY(QFile::link(folder, temporary.filePath(QStringLiteral("link"))));
        path = temporary.filePath(QStringLiteral("link/access"));
    }
    // "ancestor mode " has 14 characters, and the rest is read as octal: "1777" becomes 01777, the
    // sticky bit with all permissions.
    if (kind.startsWith(QLatin1String("ancestor mode ")))
        QCOMPARE(::chmod(QFile::encodeName(temporary.path()).constData(), kind.mid(14).toUInt(nullptr, 8)),
                 0);
    if (kind.startsWith(QLatin1String("foreign ancestor"))) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(temporary.path()).constData(), 65534, 65534), 0);
    }
    // Done after the change of owner, which works because this point is reached only as root. The
    // row then has no folder at the path, yet must be locked like the one before it.
    if (kind == QLatin1String("foreign ancestor, folder moved away"))
        QVERIFY(QDir().rename(folder, temporary.filePath(QStringLiteral("weg"))));
    if (kind == QLatin1String("linked ancestor")) {
        QVERIFY(WriteRaw(path, line));
        // The link lies in the temporary folder and points back to it, so "up/tavessa/access"
        // names the same valid file by way of a link two levels above it.
        QVERIFY(QFile::link(temporary.path(), temporary.filePath(QStringLiteral("up"))));
        path = temporary.filePath(QStringLiteral("up/tavessa/access"));
    }
#endif

    const TAccessFile read = ReadAccessFile(path, trustedOwner);
    QCOMPARE(read.State, state);
    // For rows without a reason this holds for any text; the next comparison is what demands an
    // empty reason there.
    QVERIFY2(read.Reason.contains(reason), qPrintable(read.Reason));
    QCOMPARE(read.Reason.isEmpty(), state != AccessFileState::Locked);
    // The record comes back without its line end, "\r\n" included, and only from a valid file.
    QCOMPARE(read.Record, state == AccessFileState::Valid ? m_record : QByteArray());
}

void TestAccess::checkFallsBackOnlyWhenMissing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<AccessVerdict>("verdict");
    // The test passes the record of "Eisenoxid" as the built-in one, so this word opens the
    // settings only while no file exists.
    QTest::newRow("no file, built-in password") << "missing"
                                                << "Eisenoxid" << AccessVerdict::Granted;
    QTest::newRow("no file, other password") << "missing"
                                             << "Kupfersulfat" << AccessVerdict::Refused;
    QTest::newRow("school's file, its password") << "valid"
                                                 << "Kupfersulfat" << AccessVerdict::Granted;
    QTest::newRow("school's file, built-in password") << "valid"
                                                      << "Eisenoxid" << AccessVerdict::Refused;
    QTest::newRow("school's file, wrong password") << "valid"
                                                   << "Kupfersulfa" << AccessVerdict::Refused;
    // A damaged file locks the settings for both passwords. If it fell back to the built-in one,
    // spoiling the file would be enough to get in.
    QTest::newRow("broken file, built-in password") << "broken"
                                                    << "Eisenoxid" << AccessVerdict::Locked;
    QTest::newRow("broken file, school's password") << "broken"
                                                    << "Kupfersulfat" << AccessVerdict::Locked;
}

void TestAccess::checkFallsBackOnlyWhenMissing()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(AccessVerdict, verdict);
    TOpenTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("access"));
    if (file == QLatin1String("valid"))
        QVERIFY(WriteRaw(path, m_record + '\n'));
    if (file == QLatin1String("broken"))
        QVERIFY(WriteRaw(path, "kaputt\n"));
    const TAccessCheck check = CheckAccessPassword(typed, path, m_otherRecord, OwnAccessOwner());
    QCOMPARE(check.Verdict, verdict);
    QCOMPARE(check.Reason.isEmpty(), verdict != AccessVerdict::Locked);
}

void TestAccess::writeAccessFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: the new record is written
    QTest::newRow("over the old file") << "old file" << QString();
#ifndef _WIN32
    // Modes, umasks, links and owners as a POSIX system has them; tst_accessacl has what Windows has.
    QTest::newRow("folder missing, umask 077") << "umask 077" << QString();
    QTest::newRow("folder missing, umask 000") << "umask 000" << QString();
    QTest::newRow("two folders missing") << "two folders" << QString();
    QTest::newRow("left over from a stopped run") << "debris" << QString();
    QTest::newRow("symbolic link at the path") << "symlink"
                                               << "symbolischer Verweis";
    QTest::newRow("dangling link at the path") << "dangling link"
                                               << "symbolischer Verweis";
    QTest::newRow("group-writable folder") << "group-writable folder"
                                           << "können außer root noch andere ändern";
    QTest::newRow("folder of someone else") << "foreign folder"
                                            << "gehört nicht root";
    // Every user's copy of the program must read the file: a closed folder is opened, never left closed.
    QTest::newRow("folder closed to others") << "folder mode 0700" << QString();
    QTest::newRow("folder others may only pass") << "folder mode 0711" << QString();
    QTest::newRow("folder for the group only") << "folder mode 0750" << QString();
    // The folder directly around the file is opened up when it is closed, but one further up is
    // not changed: the write is refused and says why.
    QTest::newRow("folder above closed to others") << "ancestor mode 0700"
                                                   << "können andere Benutzer nicht öffnen";
    QTest::newRow("folder above anyone may change") << "ancestor mode 0777"
                                                    << "können außer root noch andere ändern";
    QTest::newRow("sticky folder above anyone may change") << "ancestor mode 1777" << QString();
    QTest::newRow("folder above of someone else") << "foreign ancestor"
                                                  << "gehört nicht root";
    // Whatever a stopped writer left under a temporary name never stands in the way.
    QTest::newRow("a link left at the temporary name") << "debris link" << QString();
    QTest::newRow("an empty folder left at the temporary name") << "debris folder" << QString();
    QTest::newRow("a full folder left at the temporary name") << "debris full folder" << QString();
#endif
    QTest::newRow("a folder where the file should be") << "folder for file"
                                                       << "keine gewöhnliche Datei";
    QTest::newRow("a file where the folder should be") << "file for folder"
                                                       << "kein Ordner";
}

void TestAccess::writeAccessFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    TOpenTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QString folder = temporary.filePath(QStringLiteral("tavessa"));
    if (kind == QLatin1String("two folders"))
        folder = temporary.filePath(QStringLiteral("etc/tavessa"));
    // For these kinds the folders are left for WriteAccessFile to create, as the test is about the
    // modes it gives them.
    const bool folderExists =
        !kind.startsWith(QLatin1String("umask")) && kind != QLatin1String("two folders");
    if (folderExists)
        QVERIFY(QDir().mkdir(folder));
    QString path = folder + QStringLiteral("/access");
    const QString elsewhere = temporary.filePath(QStringLiteral("elsewhere"));
    TAccessOwner trustedOwner = OwnAccessOwner();
#ifndef _WIN32
    // The umask can be read only by setting it, so it is set and put back at once. Rows that do
    // not change it run with the umask of the environment.
    mode_t umask = ::umask(022);
    ::umask(umask);
#endif

    const QByteArray oldLine = m_otherRecord + '\n';
    if (kind == QLatin1String("old file") || kind == QLatin1String("debris"))
        QVERIFY(WriteRaw(path, oldLine));
#ifndef _WIN32
    if (kind == QLatin1String("debris"))
        QVERIFY(WriteRaw(folder + QStringLiteral("/.access.neu"), "halb"));
    if (kind == QLatin1String("debris link"))
        QVERIFY(QFile::link(elsewhere, folder + QStringLiteral("/.access.neu")));
    // The prefix covers "debris folder" only; "debris full folder" does not begin with it and is
    // named separately.
    if (kind.startsWith(QLatin1String("debris folder")) || kind == QLatin1String("debris full folder"))
        QVERIFY(QDir().mkdir(folder + QStringLiteral("/.access.neu")));
    if (kind == QLatin1String("debris full folder"))
        QVERIFY(WriteRaw(folder + QStringLiteral("/.access.neu/halb"), "halb"));
    if (kind.startsWith(QLatin1String("folder mode ")))
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), kind.mid(12).toUInt(nullptr, 8)), 0);
    if (kind.startsWith(QLatin1String("ancestor mode ")))
        QCOMPARE(::chmod(QFile::encodeName(temporary.path()).constData(), kind.mid(14).toUInt(nullptr, 8)),
                 0);
    if (kind == QLatin1String("foreign ancestor")) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(temporary.path()).constData(), 65534, 65534), 0);
    }
    if (kind == QLatin1String("umask 077"))
        umask = 077;
    if (kind == QLatin1String("umask 000"))
        umask = 0;
    if (kind == QLatin1String("symlink")) {
        // The target gets content and a mode that differ from those of a password file, so that a
        // write or a chmod through the link shows up in the checks at the end.
        QVERIFY(WriteRaw(elsewhere, "fremd\n"));
        QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0600), 0);
        QVERIFY(QFile::link(elsewhere, path));
    }
    if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(elsewhere, path));
    if (kind == QLatin1String("group-writable folder"))
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0775), 0);
    if (kind == QLatin1String("foreign folder"))
        trustedOwner = ::geteuid() + 1;
#endif
    if (kind == QLatin1String("folder for file"))
        QVERIFY(QDir().mkdir(path));
    // An ordinary file takes the folder's place in the path, so the folder can be neither entered
    // nor created.
    if (kind == QLatin1String("file for folder")) {
        QVERIFY(WriteRaw(temporary.filePath(QStringLiteral("blocker")), "alt"));
        path = temporary.filePath(QStringLiteral("blocker/access"));
    }

#ifndef _WIN32
    // Changed only around the call, since the umask holds for the whole process and would
    // otherwise affect the set-up above and later tests.
    const mode_t previousUmask = ::umask(umask);
    const QString written = WriteAccessFile(path, m_record, trustedOwner).Error;
    ::umask(previousUmask);
#else
    const QString written = WriteAccessFile(path, m_record, trustedOwner).Error;
#endif

    if (error.isEmpty()) {
        QCOMPARE(written, QString());
#ifndef _WIN32
        QCOMPARE(ReadAll(path), m_record + '\n');
        // Exact modes whatever the umask was: 077 alone would leave a new file at 0600 and 000 at
        // 0666, so the writer cannot rely on the modes it creates with.
        QCOMPARE(ModeOf(path), mode_t(0644));
        QCOMPARE(ModeOf(folder), mode_t(0755));
        if (kind == QLatin1String("two folders"))
            QCOMPARE(ModeOf(temporary.filePath(QStringLiteral("etc"))), mode_t(0755));
#else
        QCOMPARE(ReadAll(path), m_record + "\r\n");
#endif
        // Reads back with the same owner, so the writer may not leave a state that the reader
        // would lock.
        QCOMPARE(ReadAccessFile(path, trustedOwner).State, AccessFileState::Valid);
    } else {
        QVERIFY2(written.contains(error), qPrintable(written));
        // Named as the system writes paths (with backslashes on Windows).
        const auto names = [&](const QString& name) {
            return written.contains(QDir::toNativeSeparators(name));
        };
        // The message must name a place to look at: the file, its folder or the folder above,
        // depending on where the fault lies.
        QVERIFY2(names(path) || names(folder) || names(temporary.path()), qPrintable(written));
    }
#ifndef _WIN32
    // Nothing was followed: the file a link points to is untouched and nothing was made in its place.
    if (kind == QLatin1String("symlink")) {
        QCOMPARE(ReadAll(elsewhere), QByteArray("fremd\n"));
        QCOMPARE(ModeOf(elsewhere), mode_t(0600));
    }
    if (kind == QLatin1String("dangling link"))
        QVERIFY(!QFile::exists(elsewhere));
#endif
    // Beside the file there is at most the file itself: no temporary file, no debris (but what is inside a
    // folder, which is left alone).
    if (QFileInfo(folder).isDir()) {
        // Hidden entries are asked for because the temporary name starts with a dot, and system
        // entries because a dangling link is listed only with them.
        QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // removeOne is true only if the entry was found, so this also proves that the full folder
        // is still there.
        if (kind == QLatin1String("debris full folder"))
            QVERIFY(entries.removeOne(QStringLiteral(".access.neu")));
        // An empty folder is allowed for refused writes that had no file to begin with.
        QVERIFY2(entries.isEmpty() || entries == QStringList{QStringLiteral("access")},
                 qPrintable(entries.join(' ')));
    }
}

#ifndef _WIN32
void TestAccess::writeFailsOnTheDisk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("disk full") << "full"
                               << "kein Platz mehr";
    QTest::newRow("read-only file system") << "read-only"
                                           << "schreibgeschützt";
}

void TestAccess::writeFailsOnTheDisk()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    TOpenTemporaryDir temporary;
    const QString folder = temporary.filePath(QStringLiteral("tavessa"));
    QVERIFY(QDir().mkdir(folder));
    // Declared after the temporary folder and so destroyed before it: the mount is gone by the
    // time the folder is deleted.
    TPrivateMount mount(folder);
    if (!mount.Mounted())
        QSKIP("no right to mount a small file system here (needs root)");
    const QString path = folder + QStringLiteral("/access");
    const QByteArray oldLine = m_otherRecord + '\n';
    // Puts a valid old file in place first, on the small file system, so that the checks at the
    // end can show that a failed write leaves it alone.
    QCOMPARE(WriteAccessFile(path, m_otherRecord, ::geteuid()).Error, QString());
    if (kind == QLatin1String("full")) {
        // Fill the rest of the disk.
        QFile filler(folder + QStringLiteral("/filler"));
        // Unbuffered, so that each write reaches the disk and reports a lack of space itself; a
        // buffer would accept the block and fail later.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Stops at the first block that is not stored whole, after 16 blocks of 4096 bytes at the
        // latest on a disk of 64 KiB.
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        // The filler has to stay, as it is what keeps the disk full during the write.
        QVERIFY(QFile::exists(filler.fileName()));
    }
    if (kind == QLatin1String("read-only"))
        QVERIFY(mount.MakeReadOnly());

    const TAccessWrite write = WriteAccessFile(path, m_record, ::geteuid());
    const QString written = write.Error;
    QVERIFY2(written.contains(error), qPrintable(written));
    // A failed write reports that the file was not replaced, and the old line, still readable as
    // valid, bears that out below.
    QVERIFY(!write.Replaced);
    QVERIFY(written.contains(path));
    QCOMPARE(ReadAll(path), oldLine);
    QCOMPARE(ReadAccessFile(path, ::geteuid()).State, AccessFileState::Valid);
    QVERIFY(!QFile::exists(folder + QStringLiteral("/.access.neu")));
}
#endif

// Provides a main function without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TestAccess)
#include "tst_access.moc"

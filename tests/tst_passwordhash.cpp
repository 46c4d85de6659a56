// Password hashing, the one-line record and the school's password file.
#include "trainer/PasswordHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sha256AgreesWithQt();
    void knownVectors_data();
    void knownVectors();
    void recordMatchesOnlyItsPassword();
    void parseRecord_data();
    void parseRecord();
    void readAccessFile_data();
    void readAccessFile();
    void writeAccessFile();
    void failedWriteKeepsOldFile();

private:
    TPasswordRecord m_record; // for "Kupfer"
    QByteArray m_line;
    QTemporaryDir m_folder;
};

void TestPasswordHash::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_record = MakePasswordRecord(QStringLiteral("Kupfer"));
    m_line = FormatPasswordRecord(m_record);
}

void TestPasswordHash::sha256AgreesWithQt()
{
    // Every length around the block and padding boundaries (55, 56, 64, 119, 120, 128 bytes).
    QByteArray message;
    for (int length = 0; length <= 200; ++length) {
        QCOMPARE(Sha256(message), QCryptographicHash::hash(message, QCryptographicHash::Sha256));
        message.append(static_cast<char>(length * 7 + 1));
    }
}

void TestPasswordHash::knownVectors_data()
{
    // The first two from RFC 7914, the others from Python's hashlib.pbkdf2_hmac.
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("derived");
    QTest::newRow("one round, two blocks")
        << QByteArray("passwd") << QByteArray("salt") << 1
        << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b64599166"
                      "4b39d77ef317c71b845b1e30bd509112041d3a19783");
    QTest::newRow("80000 rounds, two blocks")
        << QByteArray("Password") << QByteArray("NaCl") << 80000
        << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb8"
                      "41b51c9b3176a272bdebba1d078478f62b397f33c8d");
    QTest::newRow("umlaut and shell characters, 200000 rounds")
        << QString::fromUtf8("Geheim Öl;\"\\$'").toUtf8()
        << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f") << 200000
        << QByteArray("b2606dc52af3e07dda4742e0ac92d9b73b197d61fb833d0b7402a0c5943a18fb");
    QTest::newRow("key longer than a block")
        << QByteArray(100, 'k') << QByteArray("salz") << 3
        << QByteArray("2a8d437bd67c72308723e1072f5519abd180f0f8d4b116dda51f9"
                      "3bf6a29e1d9");
    QTest::newRow("empty password") << QByteArray() << QByteArray("salt") << 2
                                    << QByteArray(
                                           "62384466264daadc4144018c6bd864648272b34da8980d31521ffcce92ae0"
                                           "03b");
}

void TestPasswordHash::knownVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, derived);
    QCOMPARE(Pbkdf2Sha256(password, salt, iterations, int(derived.size() / 2)).toHex(), derived);
}

void TestPasswordHash::recordMatchesOnlyItsPassword()
{
    QCOMPARE(m_record.Iterations, PasswordIterations);
    QCOMPARE(m_record.Salt.size(), PasswordSaltBytes);
    QVERIFY(PasswordMatches(QStringLiteral("Kupfer"), m_record));
    QVERIFY(!PasswordMatches(QStringLiteral("kupfer"), m_record));
    QVERIFY(!PasswordMatches(QStringLiteral("Kupfer "), m_record));
    QVERIFY(!PasswordMatches(QString(), m_record));
    // A fresh salt each time: the same password never gives the same line twice.
    QVERIFY(FormatPasswordRecord(MakePasswordRecord(QStringLiteral("Kupfer"))) != m_line);
}

void TestPasswordHash::parseRecord_data()
{
    const QList<QByteArray> fields = m_line.split('$');
    const auto with = [&](int index, const QByteArray& value) {
        QList<QByteArray> changed = fields;
        changed[index] = value;
        return changed.join('$');
    };
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("as written") << m_line << true;
    QTest::newRow("line break") << m_line + '\n' << true;
    QTest::newRow("Windows line break") << m_line + "\r\n" << true;
    QTest::newRow("two line breaks") << m_line + "\n\n" << false;
    QTest::newRow("blank before") << ' ' + m_line << false;
    QTest::newRow("second line") << m_line + '\n' + m_line << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("other scheme") << with(0, "pbkdf2-sha1") << false;
    QTest::newRow("field missing") << fields.mid(0, 3).join('$') << false;
    QTest::newRow("field too many") << m_line + "$AAAA" << false;
    QTest::newRow("too few rounds") << with(1, "199999") << false;
    QTest::newRow("too many rounds") << with(1, "10000001") << false;
    QTest::newRow("rounds with sign") << with(1, "+200000") << false;
    QTest::newRow("rounds with leading zero") << with(1, "0200000") << false;
    QTest::newRow("rounds not a number") << with(1, "viele") << false;
    QTest::newRow("salt too short") << with(2, QByteArray(15, 's').toBase64()) << false;
    QTest::newRow("salt not Base64") << with(2, "sa!t") << false;
    QTest::newRow("hash too short") << with(3, QByteArray(31, 'h').toBase64()) << false;
    QTest::newRow("hash too long") << with(3, QByteArray(33, 'h').toBase64()) << false;
    QTest::newRow("hash empty") << with(3, QByteArray()) << false;
}

void TestPasswordHash::parseRecord()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    TPasswordRecord record;
    QCOMPARE(ParsePasswordRecord(text, &record), valid);
    if (valid) {
        QCOMPARE(record.Salt, m_record.Salt);
        QCOMPARE(record.Hash, m_record.Hash);
        QCOMPARE(record.Iterations, m_record.Iterations);
    }
}

void TestPasswordHash::readAccessFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("state");
    QTest::newRow("missing") << "missing" << int(AccessFileState::Missing);
    QTest::newRow("folder missing too") << "folder missing" << int(AccessFileState::Missing);
    QTest::newRow("valid") << "valid" << int(AccessFileState::Valid);
    QTest::newRow("empty") << "empty" << int(AccessFileState::Broken);
    QTest::newRow("malformed") << "malformed" << int(AccessFileState::Broken);
    QTest::newRow("huge") << "huge" << int(AccessFileState::Broken);
    QTest::newRow("a folder, not a file") << "folder" << int(AccessFileState::Broken);
    QTest::newRow("dangling link") << "dangling link" << int(AccessFileState::Broken);
}

void TestPasswordHash::readAccessFile()
{
    QFETCH(QString, kind);
    QFETCH(int, state);
    QTemporaryDir folder;
    const QString path = folder.filePath(kind == QLatin1String("folder missing") ? "etc/access" : "access");
    QFile file(path);
    if (kind == QLatin1String("valid") || kind == QLatin1String("empty") ||
        kind == QLatin1String("malformed") || kind == QLatin1String("huge")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("valid"))
            file.write(m_line + '\n');
        if (kind == QLatin1String("malformed"))
            file.write(m_line.left(m_line.size() - 4) + '\n');
        if (kind == QLatin1String("huge"))
            file.write(m_line + QByteArray(MaxAccessFileBytes, '\n'));
        file.close();
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("access")));
    if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), path));

    const TAccessFile read = ReadAccessFile(path);
    QCOMPARE(int(read.State), state);
    if (read.State == AccessFileState::Valid)
        QVERIFY(PasswordMatches(QStringLiteral("Kupfer"), read.Record));
}

void TestPasswordHash::writeAccessFile()
{
    const QString path = m_folder.filePath(QStringLiteral("etc/tavessa/access"));
    QCOMPARE(WriteAccessFile(path, m_record), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_line + '\n');
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0644));
    QCOMPARE(int(ReadAccessFile(path).State), int(AccessFileState::Valid));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_folder.filePath(QStringLiteral("etc/tavessa"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("access")});
}

void TestPasswordHash::failedWriteKeepsOldFile()
{
    // A regular file where the folder should be: no one, root included, can write below it.
    const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    const QString error = WriteAccessFile(blocker + QStringLiteral("/access"), m_record);
    QVERIFY(error.contains(blocker));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
}

QTEST_APPLESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"

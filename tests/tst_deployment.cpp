// What a school deploys: the built-in password as the build hashed it, the school's password file as the
// password dialog reads it, the contact, and the program's options run as a separate process without a
// display.
#include "PasswordCheck.h"
#include "TestSettings.h"
#include "WindowFixture.h"
#include "trainer/PasswordHash.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInPasswordIsOnlyAHash();
    void accessFile_data();
    void accessFile();
    void contactAddress();
    void optionsNeedNoDisplay_data();
    void optionsNeedNoDisplay();
    void startsWithoutOutput();

private:
    TPasswordRecord m_schoolRecord; // for "Schulpasswort"
};

void TestDeployment::initTestCase()
{
    m_schoolRecord = MakePasswordRecord(QStringLiteral("Schulpasswort"));
}

void TestDeployment::builtInPasswordIsOnlyAHash()
{
    // The header the build generated holds one record and nothing else, so it cannot hold the password in
    // clear, whatever the password is (even a word that also appears elsewhere in the program).
    QFile header(QString::fromUtf8(BuiltInPasswordHeaderPath));
    QVERIFY2(header.open(QIODevice::ReadOnly), BuiltInPasswordHeaderPath);
    const QString text = QString::fromUtf8(header.readAll());
    const QRegularExpression shape(QStringLiteral(
        R"re(\A#pragma once\n\n// Written by tavessa_hash_password: the built-in settings password as a salted PBKDF2 hash\.\ninline constexpr char BuiltInPasswordRecord\[\] = "([A-Za-z0-9+/=$-]+)";\n\z)re"));
    const QRegularExpressionMatch match = shape.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    TPasswordRecord record;
    QVERIFY(ParsePasswordRecord(match.captured(1).toLatin1(), &record));
    QVERIFY(record.Iterations >= 200000);
    QVERIFY(PasswordMatches(QString::fromUtf8(TestAccessPassword), record));
}

void TestDeployment::accessFile_data()
{
    const QString builtIn = QString::fromUtf8(TestAccessPassword);
    const QString school = QStringLiteral("Schulpasswort");
    const QString refused = QStringLiteral("Sie sind nicht berechtigt");
    const QString locked = QStringLiteral("Die Einstellungen sind gesperrt");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the dialog opens the settings
    QTest::newRow("missing, built-in password") << "missing" << builtIn << QString();
    QTest::newRow("missing, other password") << "missing" << school << refused;
    QTest::newRow("valid, school's password") << "valid" << school << QString();
    QTest::newRow("valid, built-in password") << "valid" << builtIn << refused;
    QTest::newRow("valid, other capitals") << "valid" << school.toUpper() << refused;
    QTest::newRow("malformed, built-in password") << "malformed" << builtIn << locked;
    QTest::newRow("malformed, school's password") << "malformed" << school << locked;
    QTest::newRow("unreadable, built-in password") << "unreadable" << builtIn << locked;
    QTest::newRow("empty, built-in password") << "empty" << builtIn << locked;
    QTest::newRow("huge, school's password") << "huge" << school << locked;
    QTest::newRow("huge, built-in password") << "huge" << builtIn << locked;
}

void TestDeployment::accessFile()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("access"));
    const QByteArray line = FormatPasswordRecord(m_schoolRecord) + '\n';
    if (file == QLatin1String("unreadable")) {
        // Root reads any file, so a folder in its place stands for one that cannot be read.
        QVERIFY(QDir().mkpath(path));
    } else if (file != QLatin1String("missing")) {
        QFile access(path);
        QVERIFY(access.open(QIODevice::WriteOnly));
        if (file == QLatin1String("valid"))
            access.write(line);
        if (file == QLatin1String("malformed"))
            access.write(line.left(line.indexOf('$')) + "$200000$kaputt\n");
        if (file == QLatin1String("huge"))
            access.write(line + QByteArray(1 << 20, ' '));
    }

    TPasswordDlg dialog;
    dialog.SetAccessFilePath(path);
    TSeenMessage seen;
    TModalHandler typing(
        [&](QWidget* modal) {
            auto* field = Find<QLineEdit>(modal, "Password");
            field->setText(typed);
            QTest::mouseClick(Find<QPushButton>(modal, "OKBtn"), Qt::LeftButton);
        },
        "TPasswordDlg");
    const int result = dialog.exec();

    QCOMPARE(typing.Handled(), 1);
    QCOMPARE(result, message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(seen.Seen, !message.isEmpty());
    if (seen.Seen) {
        QVERIFY2(seen.Text.startsWith(message), qPrintable(seen.Text));
        QCOMPARE(seen.Title, QStringLiteral("Fehler"));
        QCOMPARE(seen.Icon, QMessageBox::Critical);
        // A locked dialog says which file to mend.
        QCOMPARE(seen.Text.contains(path), message.startsWith(QLatin1String("Die Einstellungen")));
        QVERIFY(!seen.Text.contains(typed));
    }
}

void TestDeployment::contactAddress()
{
    QCOMPARE(ContactAddress(), QString::fromUtf8(TestContactAddress));
}

void TestDeployment::optionsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringLiteral("tavessa %1\n").arg(ProgramVersion()) << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Aufruf: tavessa [Optionen]\n" << QString();
    QTest::newRow("unknown option") << QStringList{"--version", "--farbe"} << 2 << QString()
                                    << QString::fromUtf8(
                                           "tavessa: Unbekannte Angabe „farbe“. Hilfe: tavessa --help\n");
}

void TestDeployment::optionsNeedNoDisplay()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    // A platform that does not exist: the toolkit would abort the program if it looked for a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("kein-bildschirm"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE), options);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).startsWith(output));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
}

void TestDeployment::startsWithoutOutput()
{
    // As on a machine the package was just installed on: no display and no login session, so no runtime
    // directory either. The program starts, keeps running and has nothing to say.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE));
    QVERIFY(program.waitForStarted(10000));
    QVERIFY2(!program.waitForFinished(1500), "the program ended by itself");
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
}

QTEST_MAIN(TestDeployment)
#include "tst_deployment.moc"

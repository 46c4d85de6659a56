// What a school deploys: the built-in password as the build hashed it, the school's password file as the
// password dialog reads it, the contact, and the program's options run as a separate process without a
// display.
#include "ProgramInfo.h"
#include "TestSettings.h"
#include "WindowFixture.h"
#include "access/BuiltInPassword.h"
#include "access/PasswordRecord.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "OpenTemporaryDir.h"
#include "TerminalFixture.h"

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Checks what a school receives from outside the main code: the text of the generated hash header,
// the password dialog's answer to prepared password files, and exit code and output of the
// executables run as child processes. Methods ending in _data() fill a table, and Qt Test runs the
// method of the same name once per row. initTestCase() runs first and stores the one record that
// accessFile() later writes into its files. The process tests copy the current environment, change
// the display variables, start the program and judge it by how it ended and what it printed.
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
    void windowCannotOpen_data();
    void windowCannotOpen();
    void startsWithoutOutput();
    void promptRestoresTheTerminal_data();
    void promptRestoresTheTerminal();
    void unwritableOutputFails_data();
    void unwritableOutputFails();
    void toolkitOptionsWithEquals_data();
    void toolkitOptionsWithEquals();
    void buildPasswordFileGivesItsFirstLine_data();
    void buildPasswordFileGivesItsFirstLine();

private:
    // Written once by initTestCase() and only read afterwards. It has no line break of its own;
    // accessFile() appends one.
    QByteArray m_schoolRecord; // for "Schulpasswort"
};

void TestDeployment::initTestCase()
{
    // Hashing can fail, so the optional is checked before it is dereferenced. A failure here makes
    // Qt Test skip the test methods, which is right because accessFile() would otherwise write an
    // empty record.
    const std::optional<QByteArray> record = HashPassword(QStringLiteral("Schulpasswort"));
    QVERIFY(record);
    m_schoolRecord = *record;
}

void TestDeployment::builtInPasswordIsOnlyAHash()
{
    // The header the build generated for the program holds one record and nothing else, so it cannot hold the
    // password in clear, whatever the password is (even a word that also appears elsewhere in the program).
    QFile header(QString::fromUtf8(BuiltInPasswordHeaderPath));
    QVERIFY2(header.open(QIODevice::ReadOnly), BuiltInPasswordHeaderPath);
    const QString text = QString::fromUtf8(header.readAll());
    // \A and \z tie the pattern to the whole text, so one extra line or comment in the header
    // fails it. The character class has no quotation mark, backslash or blank, so group 1 cannot
    // run past the end of the string literal.
    const QRegularExpression shape(QStringLiteral(
        R"re(\A#pragma once\n\n// Written by tavessa_hash_password: the built-in settings password as a salted Argon2id hash\.\ninline constexpr char BuiltInPasswordRecordText\[\] = "([A-Za-z0-9+/=$,-]+)";\n\z)re"));
    const QRegularExpressionMatch match = shape.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // The pattern would also accept a plain word such as "abc" as the record, so the captured text
    // is parsed as well.
    QCOMPARE(ExamineRecord(match.captured(1).toLatin1()), RecordShape::Accepted);
    // The tests hold a password of their own and check against its hash, never against the program's.
    QVERIFY(BuiltInPasswordRecord() != match.captured(1).toLatin1());
    // Differing records alone prove little, because the salt makes two hashes of one password
    // differ too. These two lines show that the passwords differ: the tests' password fits the
    // tests' record and not the one built into the program.
    QVERIFY(PasswordMatches(QString::fromUtf8(TestAccessPassword), BuiltInPasswordRecord()));
    QVERIFY(!PasswordMatches(QString::fromUtf8(TestAccessPassword), match.captured(1).toLatin1()));
}

// `file` is a keyword from which accessFile() builds the file, `typed` goes into the dialog, and
// `message` is the start of the expected refusal. A wrong password gives `refused`; a file that
// cannot be used gives `locked`, even when the typed password would be right.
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
    // The file starts with a valid record for this very password, so only its size can be the
    // reason for the lock.
    QTest::newRow("huge, school's password") << "huge" << school << locked;
    QTest::newRow("huge, built-in password") << "huge" << builtIn << locked;
    QTest::newRow("earlier version's line, built-in password") << "pbkdf2" << builtIn << locked;
    QTest::newRow("anyone may change it, school's password") << "world-writable" << school << locked;
    // What the Debian package is built with: nothing opens the settings until the school sets its password.
    const QString notSet =
        QStringLiteral("Die Einstellungen sind gesperrt, weil auf diesem Rechner noch kein Passwort");
    // `notSet` begins with the same words as `locked` but goes on to the reason, so these rows
    // fail if the dialog reports a broken file instead of a password not yet set.
    QTest::newRow("none built in, no file") << "missing, none built in" << builtIn << notSet;
    QTest::newRow("none built in, no file, empty") << "missing, none built in" << QString() << notSet;
    QTest::newRow("none built in, school's password") << "valid, none built in" << school << QString();
    QTest::newRow("none built in, other password") << "valid, none built in" << builtIn << refused;
}

// Builds the file named by the row, points a dialog of its own at it, types the password while
// exec() is running, and then compares the result and the message box with the row.
void TestDeployment::accessFile()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TOpenTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("access"));
    // A password file is the record followed by a line break. The "valid", "world-writable",
    // "malformed" and "huge" files all start from this line.
    const QByteArray line = m_schoolRecord + '\n';
    if (file == QLatin1String("unreadable")) {
        // Root reads any file, so a folder in its place stands for one that cannot be read.
        QVERIFY(QDir().mkpath(path));
    } else if (!file.startsWith(QLatin1String("missing"))) {
        // Both "missing" keywords skip this block, so no file exists for them. "empty" matches
        // none of the writes below and leaves a file of zero bytes. The QFile goes out of scope at
        // the end of the block, which flushes and closes it before the dialog reads it.
        QFile access(path);
        QVERIFY(access.open(QIODevice::WriteOnly));
        // The prefix test also takes in "valid, none built in". The world-writable file gets the
        // same good content, so its permissions alone must lock the dialog.
        if (file.startsWith(QLatin1String("valid")) || file == QLatin1String("world-writable"))
            access.write(line);
        if (file == QLatin1String("world-writable"))
            access.setPermissions(access.permissions() | QFile::WriteOther);
        if (file == QLatin1String("pbkdf2"))
            access.write("pbkdf2-sha256$200000$c2FsdHNhbHRzYWx0c2FsdA==$"
                         "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g=\n");
        // Keeps what stands before the first '$' and puts a broken rest behind it. For a record
        // that begins with '$', indexOf() gives 0, left(0) is empty, and the file holds just
        // "$200000$kaputt".
        if (file == QLatin1String("malformed"))
            access.write(line.left(line.indexOf('$')) + "$200000$kaputt\n");
        // 1 << 20 is 1048576 blanks after the valid line, so the file is larger than one mebibyte
        // although its first line is good.
        if (file == QLatin1String("huge"))
            access.write(line + QByteArray(1 << 20, ' '));
    }

    TPasswordDlg dialog;
    // The second argument is the user the file has to belong to. The files above were created by
    // this process, so its effective user is their owner, whether or not the tests run as root.
    dialog.SetAccessFile(path, ::geteuid());
    // An empty record stands for a build without a built-in password. It has to be set before
    // exec(), while the dialog has not yet judged any input.
    if (file.endsWith(QLatin1String("none built in")))
        dialog.SetBuiltInRecord(QByteArray());
    // This watcher and the handler below must exist before exec(), because exec() returns only
    // when the dialog has closed and any message box has to be dealt with in the meantime.
    TSeenMessage seen;
    TModalHandler typing(
        [&](QWidget* modal) {
            auto* field = Find<QLineEdit>(modal, "Password");
            field->setText(typed);
            QTest::mouseClick(Find<QPushButton>(modal, "OKBtn"), Qt::LeftButton);
        },
        "TPasswordDlg");
    const int result = dialog.exec();

    // Without this check, a handler that never ran could leave a result that merely looks like the
    // expected one.
    QCOMPARE(typing.Handled(), 1);
    QCOMPARE(result, message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(seen.Seen, !message.isEmpty());
    if (seen.Seen) {
        QVERIFY2(seen.Text.startsWith(message), qPrintable(seen.Text));
        QCOMPARE(seen.Title, QStringLiteral("Fehler"));
        QCOMPARE(seen.Icon, QMessageBox::Critical);
        // A locked dialog says which file to mend, why, and how.
        const bool isLocked = message.startsWith(QLatin1String("Die Einstellungen"));
        // The path appears only when there is a file to mend. "unreadable" is locked and names it;
        // "missing, none built in" is locked too but has no file to name; a wrong password never
        // mentions it.
        QCOMPARE(seen.Text.contains(path), isLocked && !file.startsWith(QLatin1String("missing")));
        QCOMPARE(seen.Text.contains(QStringLiteral("sudo tavessa --set-password")), isLocked);
        if (file == QLatin1String("pbkdf2"))
            QVERIFY2(seen.Text.contains(QStringLiteral("veraltetes Format")), qPrintable(seen.Text));
        if (file == QLatin1String("world-writable"))
            QVERIFY2(seen.Text.contains(QStringLiteral("außer root noch andere")), qPrintable(seen.Text));
        // The message must not repeat the typed password. The empty case is excluded because
        // contains() is true for an empty string, whatever the text.
        QVERIFY(typed.isEmpty() || !seen.Text.contains(typed));
    }
}

void TestDeployment::contactAddress()
{
    QCOMPARE(ContactAddress(), QString::fromUtf8(TestContactAddress));
}

// `output` holds the beginning of standard output and `errors` the whole of standard error. Exit
// code 0 means the option was carried out, 2 a mistake on the command line, and 1 that the window
// could not open.
void TestDeployment::optionsNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");
    QTest::newRow("--version") << QStringList{"--version"} << 0
                               << QStringLiteral("tavessa %1\n").arg(ProgramVersion()) << QString();
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Aufruf: tavessa [Optionen]\n" << QString();
    // A valid option stands before the unknown one: the mistake must win, with code 2 instead of
    // the version line.
    QTest::newRow("unknown option") << QStringList{"--version", "--farbe"} << 2 << QString()
                                    << "tavessa: Unbekannte Option 'farbe'. Hilfe: tavessa --help\n";
    QTest::newRow("unknown option alone") << QStringList{"--bogus"} << 2 << QString()
                                          << "tavessa: Unbekannte Option 'bogus'. Hilfe: tavessa --help\n";
    QTest::newRow("mistyped option") << QStringList{"--set-pasword"} << 2 << QString()
                                     << "tavessa: Unbekannte Option 'set-pasword'. Hilfe: tavessa --help\n";
    QTest::newRow("stray argument") << QStringList{"foo"} << 2 << QString()
                                    << QString::fromUtf8(
                                           "tavessa: Unerwartete Angabe „foo“. Hilfe: tavessa --help\n");
    // The toolkit's option and its value have to be taken out of the list before the program looks
    // for stray arguments; otherwise "offscreen" would be reported like "foo" above.
    QTest::newRow("toolkit's option, then help")
        << QStringList{"-platform", "offscreen", "--help"} << 0 << "Aufruf: tavessa [Optionen]\n"
        << QString();
    QTest::newRow("no display") << QStringList{} << 1 << QString()
                                << QString::fromUtf8(
                                       "tavessa: Das Programmfenster kann nicht geöffnet werden, weil "
                                       "keine grafische Anzeige erreichbar ist. Ohne Anzeige gehen nur "
                                       "--help, --version, --set-password und --check-password.\n");
    QTest::newRow("toolkit's option, no display")
        << QStringList{"-style", "Fusion"} << 1 << QString()
        << QString::fromUtf8(
               "tavessa: Das Programmfenster kann nicht geöffnet werden, weil keine grafische Anzeige "
               "erreichbar ist. Ohne Anzeige gehen nur --help, --version, --set-password und "
               "--check-password.\n");
}

void TestDeployment::optionsNeedNoDisplay()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    // The usual platform with no display to connect to: the options must not need one, and the window cannot
    // open.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set explicitly, since the tests themselves may run with another platform in the environment.
    // Removing both display variables keeps the child from reaching a desktop that happens to be
    // running here.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE), options);
    QVERIFY(program.waitForFinished(10000));
    // Checked before the exit code, which QProcess defines only for a process that was not ended
    // by a crash or a signal.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // Compared by its beginning, because the help rows give just the first line of a longer text.
    // Standard error must match completely, so an empty `errors` means that nothing was printed
    // there.
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).startsWith(output));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
}

void TestDeployment::windowCannotOpen_data()
{
    // Why no window opens, as the program explains it: the platform plugin asked for is not installed (and is
    // named), or the plugin is there but no display answers.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("errors");
    const QString missing =
        QString::fromUtf8("tavessa: Das Programmfenster kann nicht geöffnet werden, weil das "
                          "Qt-Plattformmodul „%1“ nicht geladen werden kann: es ist nicht "
                          "installiert.\n");
    QTest::newRow("plugin not installed")
        << QStringLiteral("nosuchplugin") << QStringList{} << missing.arg(QStringLiteral("nosuchplugin"));
    // The environment names xcb and the command line another plugin. The message must name the one
    // from the command line, which shows that the option takes precedence.
    QTest::newRow("plugin asked for by option")
        << QStringLiteral("xcb") << QStringList{"-platform", "nosuchplugin"}
        << missing.arg(QStringLiteral("nosuchplugin"));
    QTest::newRow("no display")
        << QStringLiteral("xcb") << QStringList{}
        << QString::fromUtf8("tavessa: Das Programmfenster kann nicht geöffnet werden, weil keine grafische "
                             "Anzeige erreichbar ist. Ohne Anzeige gehen nur --help, --version, "
                             "--set-password und --check-password.\n");
}

void TestDeployment::windowCannotOpen()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, options);
    QFETCH(QString, errors);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // QT_DEBUG_PLUGINS makes Qt print how it loads plugins. That would land on standard error,
    // which is compared word for word below.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_DEBUG_PLUGINS"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE), options);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), errors);
}

void TestDeployment::startsWithoutOutput()
{
    // As on a machine the package was just installed on: no display and no login session, so no runtime
    // directory and no locale either. The program starts, keeps running and has nothing to say.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt may print warnings about a missing runtime directory or a locale that is not UTF-8. With
    // these variables removed, such a warning would show up in the check of standard error.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LANG", "LC_ALL", "LC_CTYPE"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE));
    QVERIFY(program.waitForStarted(10000));
    // Here a timeout is the success: waitForFinished() returns false when the program is still
    // running after 1500 ms.
    QVERIFY2(!program.waitForFinished(1500), "the program ended by itself");
    program.kill();
    // Waiting for the end after kill() lets QProcess collect everything the child wrote, so the
    // two comparisons below see the complete output.
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QString());
}

void TestDeployment::promptRestoresTheTerminal_data()
{
    QTest::addColumn<QString>("ending");
    // The row's value chooses the key or signal in the method below. The signals listed here end a
    // process by default, and so does the one that Ctrl-C causes.
    QTest::newRow("Ctrl-C") << "Ctrl-C";
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("end of input") << "Ctrl-D";
    QTest::newRow("SIGHUP, the terminal closed") << "SIGHUP";
    QTest::newRow("SIGUSR1") << "SIGUSR1";
    QTest::newRow("SIGALRM") << "SIGALRM";
    QTest::newRow("SIGPIPE") << "SIGPIPE";
}

void TestDeployment::promptRestoresTheTerminal()
{
    // The program on a terminal of its own, stopped at its first prompt: the terminal must show typing again.
    QFETCH(QString, ending);
    if (::geteuid() != 0)
        QSKIP("the prompt comes only for root; others are refused before it");
    int terminal = -1;
    // forkpty() gives the child a new pseudo-terminal as its controlling terminal and the parent
    // the other end in `terminal`. Typing is simulated by writing to that end.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    // execl() returns only when it fails. The child is then a copy of the test process, so it
    // leaves through _exit(), which runs none of the exit handlers inherited from the parent.
    if (child == 0) {
        ::execl(TAVESSA_EXECUTABLE, "tavessa", "--set-password", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits for the prompt before anything is sent. A signal arriving earlier could end the
    // program before it had changed the terminal, and nothing would be tested.
    const QByteArray shown = ReadUntil(terminal, "Neues Passwort: ");
    QVERIFY2(shown.contains("Neues Passwort: "), shown.constData());
    termios settings = {};
    QCOMPARE(::tcgetattr(terminal, &settings), 0);
    // Echo must be off at this point. Otherwise the check at the end would also pass for a program
    // that never touched the setting.
    QVERIFY(!(settings.c_lflag & ECHO));

    // Byte 3 is the terminal's usual interrupt character, which the terminal turns into SIGINT for
    // the foreground program. Byte 4, used below, ends the input when the line is empty.
    if (ending == QLatin1String("Ctrl-C"))
        QCOMPARE(::write(terminal, "\x03", 1), ssize_t(1));
    if (ending == QLatin1String("Ctrl-D"))
        QCOMPARE(::write(terminal, "\x04", 1), ssize_t(1));
    for (const auto& [name, signal] :
         {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}, std::pair{"SIGUSR1", SIGUSR1},
          std::pair{"SIGALRM", SIGALRM}, std::pair{"SIGPIPE", SIGPIPE}}) {
        if (ending == QLatin1String(name))
            QCOMPARE(::kill(child, signal), 0);
    }
    int status = 0;
    QElapsedTimer waited;
    // waitpid() with WNOHANG gives 0 while the child is still running, so the loop polls about
    // every 20 ms and stops when the child has been collected or 10 seconds have passed.
    for (waited.start(); ::waitpid(child, &status, WNOHANG) == 0 && waited.elapsed() < 10000;)
        QTest::qWait(20);
    QVERIFY2(WIFEXITED(status) || WIFSIGNALED(status), "the program did not end");
    // Read before the descriptor is closed, as the settings can be queried only through an open
    // end of the terminal.
    QCOMPARE(::tcgetattr(terminal, &settings), 0);
    ::close(terminal);
    QVERIFY(settings.c_lflag & ECHO);
    // End of input is an ordinary failure with code 1. In the other rows the parent must see a
    // death by signal, so the program may not turn the signal into a normal exit after restoring
    // the echo.
    if (ending == QLatin1String("Ctrl-D"))
        QCOMPARE(WEXITSTATUS(status), 1);
    else
        QVERIFY(WIFSIGNALED(status));
}

void TestDeployment::unwritableOutputFails_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("--version") << QStringList{"--version"};
}

void TestDeployment::unwritableOutputFails()
{
    // A script that saves the output must learn that nothing was saved.
    QFETCH(QStringList, options);
    QProcess program;
    // On Linux, writing to /dev/full fails as if the disk had no space left. The redirection
    // applies only to a process started afterwards, so it comes before start().
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(TAVESSA_EXECUTABLE), options);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(program.readAllStandardError().contains("Die Ausgabe kann nicht geschrieben werden."));
}

void TestDeployment::toolkitOptionsWithEquals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"};
    QTest::newRow("-platform=xcb") << QStringList{"-platform=xcb"};
    QTest::newRow("--platform=xcb") << QStringList{"--platform=xcb"};
}

void TestDeployment::toolkitOptionsWithEquals()
{
    // The toolkit's platform option is honoured however it is written: with the offscreen platform in the
    // environment the window would open; "xcb" on the command line without a display must end the program.
    QFETCH(QStringList, options);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVESSA_EXECUTABLE), options);
    // The result is kept instead of being checked at once: a failing QVERIFY2 leaves the method
    // immediately, and the child with its open window would still be running.
    const bool ended = program.waitForFinished(10000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the option was ignored: the window opened on the offscreen platform");
    QCOMPARE(program.exitCode(), 1);
}

void TestDeployment::buildPasswordFileGivesItsFirstLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("one line") << QByteArray("Kupfer-Kobalt\n");
    QTest::newRow("no line break") << QByteArray("Kupfer-Kobalt");
    QTest::newRow("an empty line after it") << QByteArray("Kupfer-Kobalt\n\n");
    // The hash must come from "Kupfer-Kobalt" alone. In the next row the carriage return has to go
    // as well, or the password would end in an invisible character.
    QTest::newRow("a second line") << QByteArray("Kupfer-Kobalt\nNotiz: neu seit Mai\n");
    QTest::newRow("Windows line breaks") << QByteArray("Kupfer-Kobalt\r\n\r\n");
}

void TestDeployment::buildPasswordFileGivesItsFirstLine()
{
    // -DAccessPasswordFile: the first line of the file is the password, whatever follows it.
    QFETCH(QByteArray, content);
    TOpenTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("passwort")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes the buffered bytes to disk, so the hasher started below reads the complete
    // file.
    file.close();
    const QString header = folder.filePath(QStringLiteral("BuiltInPasswordRecord.h"));
    QProcess hasher;
    hasher.start(QStringLiteral(TAVESSA_PASSWORD_HASHER),
                 {QStringLiteral("--password-file"), file.fileName(), header});
    QVERIFY(hasher.waitForFinished(30000));
    QVERIFY2(hasher.exitCode() == 0, hasher.readAllStandardError().constData());
    QFile written(header);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Group 1 takes the record without its quotation marks. It starts at "$argon2id", so another
    // string in the header would not be picked up.
    const QRegularExpressionMatch record = QRegularExpression(QStringLiteral("\"(\\$argon2id[^\"]*)\""))
                                               .match(QString::fromLatin1(written.readAll()));
    QVERIFY(record.hasMatch());
    // The salt differs from run to run, so the record cannot be compared with a fixed text.
    // Checking the password against it is what shows which password was hashed.
    QVERIFY(PasswordMatches(QStringLiteral("Kupfer-Kobalt"), record.captured(1).toLatin1()));
}

// Supplies main() with a QApplication, which the password dialog needs. The .moc file included
// after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDeployment)
#include "tst_deployment.moc"

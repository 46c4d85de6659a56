// The options that need no window: --help, --version, --set-password, --check-password, --hash-password
// [--password-stdin] and --set-password-record.
#include "OpenTemporaryDir.h"
#include "OwnAccessOwner.h"
#include "ProgramInfo.h"
#include "ToolkitTranslation.h"
#include "access/AccessFile.h"
#include "access/PasswordRecord.h"
#include "app/CommandLine.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// One run of the command line against buffers and a password file in a temporary folder.
struct TRun
{
    explicit TRun(const QString& accessFilePath, bool administrator = true, const QByteArray& input = {})
        : m_input(input)
    {
        m_inputDevice.setBuffer(&m_input);
        m_inputDevice.open(QIODevice::ReadOnly);
        m_outputDevice.open(QIODevice::WriteOnly);
        m_errorDevice.open(QIODevice::WriteOnly);
        Context.AccessFilePath = accessFilePath;
        Context.TrustedOwner = OwnAccessOwner();
        Context.IsAdministrator = administrator;
        Context.Input = &m_inputDevice;
        Context.Output = &m_outputDevice;
        Context.Errors = &m_errorDevice;
        Context.SetEcho = [this](bool on) { EchoChanges << on; };
    }

    std::optional<int> Run(const QStringList& options)
    {
        return RunCommandLine(QStringList{QStringLiteral("tavessa")} + options, Context);
    }
    QString Output() const { return QString::fromUtf8(m_outputDevice.data()); }
    QString Errors() const { return QString::fromUtf8(m_errorDevice.data()); }

    TCommandLineContext Context;
    QList<bool> EchoChanges;

private:
    QByteArray m_input;
    QBuffer m_inputDevice;
    QBuffer m_outputDevice;
    QBuffer m_errorDevice;
};

// Puts `content` at `path` as it is, making the folder.
bool WriteRaw(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void windowOptionsGoOn_data();
    void windowOptionsGoOn();
    void helpAndVersion_data();
    void helpAndVersion();
    void wrongUse_data();
    void wrongUse();
    void setPassword_data();
    void setPassword();
    void setPasswordWithoutWriteRights_data();
    void setPasswordWithoutWriteRights();
    void setPasswordInOwnNamespace();
    void checkPassword_data();
    void checkPassword();
    void hashPassword_data();
    void hashPassword();
    void setPasswordRecord_data();
    void setPasswordRecord();
    void sharedConsoleIsNotRead_data();
    void sharedConsoleIsNotRead();
    void toolkitArguments_data();
    void toolkitArguments();

private:
    std::unique_ptr<TOpenTemporaryDir> m_folder;
    QString m_path;
    QByteArray m_oldLine; // the school's earlier password file
};

void TestCommandLine::initTestCase()
{
    // The usage line and the options' list come from the toolkit's German catalogue, as in the program.
    QVERIFY(InstallToolkitTranslation(QCoreApplication::instance()));
    const std::optional<QByteArray> old = HashPassword(QStringLiteral("altes Passwort"));
    QVERIFY(old);
    m_oldLine = *old + '\n';
}

void TestCommandLine::init()
{
    m_folder = std::make_unique<TOpenTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("tavessa/access"));
}

void TestCommandLine::windowOptionsGoOn_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("none") << QStringList();
    QTest::newRow("toolkit's platform") << QStringList{"-platform", "offscreen"};
    QTest::newRow("toolkit's style") << QStringList{"--style=Fusion"};
    QTest::newRow("toolkit's style, one dash") << QStringList{"-style=Fusion"};
    QTest::newRow("several of the toolkit's")
        << QStringList{"-platform", "offscreen", "-style", "Fusion", "-reverse", "-qwindowtitle", "Test"};
}

void TestCommandLine::windowOptionsGoOn()
{
    QFETCH(QStringList, options);
    TRun run(m_path);
    QCOMPARE(run.Run(options), std::nullopt);
    QCOMPARE(run.Output(), QString());
    QCOMPARE(run.Errors(), QString());
}

void TestCommandLine::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    const QString version = QStringLiteral("tavessa %1\n").arg(ProgramVersion());
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("--help") << QStringList{"--help"} << "Aufruf: tavessa [Optionen]";
    QTest::newRow("-h") << QStringList{"-h"} << "Aufruf: tavessa [Optionen]";
    QTest::newRow("help before setting")
        << QStringList{"--help", "--set-password"} << "Aufruf: tavessa [Optionen]";
    QTest::newRow("help after the toolkit's option")
        << QStringList{"-platform", "offscreen", "--help"} << "Aufruf: tavessa [Optionen]";
}

void TestCommandLine::helpAndVersion()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    TRun run(m_path, false);
    QCOMPARE(run.Run(options), 0);
    QVERIFY2(run.Output().startsWith(output), qPrintable(run.Output()));
    QCOMPARE(run.Errors(), QString());
    if (output.startsWith(QLatin1String("Aufruf"))) {
        for (const char* option : {"--help", "--version", "--set-password", "--password-stdin", "Optionen:"})
            QVERIFY(run.Output().contains(QLatin1String(option)));
        // The toolkit's options work, but they are not the program's to explain.
        QVERIFY(!run.Output().contains(QLatin1String("platform")));
        // The help text is wrapped to the width of a terminal, which may break a long path (Windows'
        // temporary folder) over lines.
        const auto unwrapped = [](QString text) {
            return text.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        QVERIFY2(unwrapped(run.Output()).contains(unwrapped(m_path)), qPrintable(run.Output()));
    }
    QVERIFY(!QFile::exists(m_path));
}

void TestCommandLine::wrongUse_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown beside ours")
        << QStringList{"--version", "--colour"} << "Unbekannte Option 'colour'";
    QTest::newRow("unknown alone") << QStringList{"--bogus"} << "Unbekannte Option 'bogus'";
    QTest::newRow("mistyped option") << QStringList{"--set-pasword"} << "Unbekannte Option 'set-pasword'";
    QTest::newRow("unknown after the toolkit's")
        << QStringList{"-platform", "offscreen", "--bogus"} << "Unbekannte Option 'bogus'";
    QTest::newRow("argument alone") << QStringList{"foo"} << "Unerwartete Angabe „foo“";
    QTest::newRow("argument beside ours")
        << QStringList{"--set-password", "geheim"} << "Unerwartete Angabe „geheim“";
    QTest::newRow("value for ours") << QStringList{"--set-password=foo"} << "'--set-password'";
    QTest::newRow("toolkit's option without its value") << QStringList{"-platform"} << "'-platform'";
    QTest::newRow("stdin alone") << QStringList{"--password-stdin"} << "nur zusammen mit --set-password";
    QTest::newRow("stdin with the record")
        << QStringList{"--set-password-record", "--password-stdin"} << "nur zusammen mit --set-password";
    QTest::newRow("hash and set") << QStringList{"--hash-password", "--set-password"} << "nur einzeln";
    QTest::newRow("record and check")
        << QStringList{"--set-password-record", "--check-password"} << "nur einzeln";
}

void TestCommandLine::wrongUse()
{
    QFETCH(QStringList, options);
    QFETCH(QString, error);
    TRun run(m_path, true, "Geheimnis\n");
    QCOMPARE(run.Run(options), 2);
    QVERIFY2(run.Errors().startsWith(QLatin1String("tavessa: ")), qPrintable(run.Errors()));
    QVERIFY2(run.Errors().contains(error), qPrintable(run.Errors()));
    QVERIFY2(run.Errors().endsWith(QLatin1String("Hilfe: tavessa --help\n")), qPrintable(run.Errors()));
    QCOMPARE(run.Output(), QString());
    QVERIFY(!QFile::exists(m_path));
}

void TestCommandLine::setPassword_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password"); // empty: nothing may change
    QTest::addColumn<QString>("error");
    const QByteArray nasty = QString::fromUtf8("Öl \"x\" \\ $HOME 'y';").toUtf8();
    QTest::newRow("stdin") << true << true << QByteArray("Geheim;2024\n") << "Geheim;2024" << QString();
    QTest::newRow("stdin, no line break, shell characters")
        << true << true << nasty << QString::fromUtf8(nasty) << QString();
    QTest::newRow("stdin, Windows line break")
        << true << true << QByteArray("Wasserstoff\r\n") << "Wasserstoff" << QString();
    QTest::newRow("stdin, only the first line")
        << true << true << QByteArray("Einsundzwanzig\nzwei\n") << "Einsundzwanzig" << QString();
    QTest::newRow("stdin, blanks inside kept")
        << true << true << QByteArray("mit zwei Blanks\n") << "mit zwei Blanks" << QString();
    QTest::newRow("stdin, byte order mark")
        << true << true << QByteArray("\xef\xbb\xbfM\xc3\xbcller-Schule\r\n") << "Müller-Schule" << QString();
    QTest::newRow("stdin, blank at the end, as from cmd's echo")
        << true << true << QByteArray("Geheimnis \r\n") << QString() << "mit einem Leerzeichen";
    QTest::newRow("stdin, blank at the start")
        << true << true << QByteArray(" Geheimnis\n") << QString() << "mit einem Leerzeichen";
    QTest::newRow("stdin, no-break space at the end")
        << true << true << QByteArray("Geheimnis\xc2\xa0\n") << QString() << "mit einem Leerzeichen";
    QTest::newRow("stdin, longest the dialog takes") << true << true << QByteArray(256, 'x') + '\n'
                                                     << QString(256, QLatin1Char('x')) << QString();
    QTest::newRow("asked twice") << true << false << QByteArray("Kupferkies\nKupferkies\n") << "Kupferkies"
                                 << QString();
    QTest::newRow("asked twice, different") << true << false << QByteArray("Kupferkies\nkupferkies\n")
                                            << QString() << "Die beiden Eingaben stimmen nicht überein.";
    QTest::newRow("asked twice, input ends") << true << false << QByteArray("Kupferkies\n") << QString()
                                             << "Die beiden Eingaben stimmen nicht überein.";
    QTest::newRow("asked twice, nothing typed")
        << true << false << QByteArray() << QString() << "Die Eingabe endete";
    QTest::newRow("asked twice, too short")
        << true << false << QByteArray("Kupfer\nKupfer\n") << QString() << "zu kurz";
    QTest::newRow("stdin empty") << true << true << QByteArray() << QString() << "darf nicht leer sein";
    QTest::newRow("stdin empty line")
        << true << true << QByteArray("\n") << QString() << "darf nicht leer sein";
    QTest::newRow("stdin, one character") << true << true << QByteArray("x\n") << QString() << "zu kurz";
    QTest::newRow("stdin, a single blank") << true << true << QByteArray(" \n") << QString() << "zu kurz";
    QTest::newRow("stdin, one more than the dialog takes") << true << true << QByteArray(257, 'x') + '\n'
                                                           << QString() << "zu lang";
    QTest::newRow("stdin, far too long")
        << true << true << QByteArray(1 << 20, 'x') << QString() << "zu lang";
    QTest::newRow("stdin, NUL inside")
        << true << true << QByteArray("vor\0nach12345\n", 14) << QString() << "Steuerzeichen";
    QTest::newRow("stdin, Latin-1") << true << true
                                    << QByteArray("Pr\xfc"
                                                  "fung123\n")
                                    << QString() << "kein gültiger UTF-8-Text";
    QTest::newRow("not root") << false << true << QByteArray("Geheimnis\n") << QString()
                              << "Administratorrechten";
}

void TestCommandLine::setPassword()
{
    QFETCH(bool, administrator);
    QFETCH(bool, fromStdin);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    QFETCH(QString, error);
    // The school's earlier password is there: a refused change must leave it as it was.
    QVERIFY(WriteRaw(m_path, m_oldLine));

    TRun run(m_path, administrator, input);
    QStringList options{QStringLiteral("--set-password")};
    if (fromStdin)
        options << QStringLiteral("--password-stdin");
    const std::optional<int> exitCode = run.Run(options);

    const TAccessFile file = ReadAccessFile(m_path, OwnAccessOwner());
    QCOMPARE(file.State, AccessFileState::Valid);
    if (password.isEmpty()) {
        QCOMPARE(exitCode, 1);
        QVERIFY2(run.Errors().contains(error), qPrintable(run.Errors()));
        QVERIFY(run.Errors().contains(QStringLiteral("Es wurde nichts geändert.")));
        QCOMPARE(ReadAll(m_path), m_oldLine);
    } else {
        QCOMPARE(exitCode, 0);
        QVERIFY(run.Output().contains(m_path));
        QVERIFY(PasswordMatches(password, file.Record));
        QCOMPARE(ExamineRecord(file.Record), RecordShape::Accepted);
    }
    // Nothing typed is ever shown back.
    QVERIFY(!input.isEmpty() || run.Output().isEmpty());
    for (const QByteArray& line : input.split('\n')) {
        if (line.trimmed().size() > 1) {
            QVERIFY(!run.Output().contains(QString::fromUtf8(line.trimmed())));
            QVERIFY(!run.Errors().contains(QString::fromUtf8(line.trimmed())));
        }
    }
    // Asked on a terminal, typing is hidden and shown again afterwards.
    if (administrator && !fromStdin)
        QCOMPARE(run.EchoChanges, (QList<bool>{false, true}));
    else
        QVERIFY(run.EchoChanges.isEmpty());
}

void TestCommandLine::setPasswordWithoutWriteRights_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file where the folder should be") << "file for folder";
    QTest::newRow("a folder where the file should be") << "folder for file";
#ifndef _WIN32
    // A read-only folder stops nobody on Windows, and there is no /proc.
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("a folder the system keeps") << "kernel folder";
#endif
}

void TestCommandLine::setPasswordWithoutWriteRights()
{
    QFETCH(QString, kind);
    const QString folder = m_folder->filePath(QStringLiteral("tavessa"));
    QVERIFY(QDir().mkpath(folder));
    QString path = m_path;
#ifndef _WIN32
    if (kind == QLatin1String("read-only folder")) {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders; the other rows cover root");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
#endif
    if (kind == QLatin1String("file for folder")) {
        QFile blocker(m_folder->filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = blocker.fileName() + QStringLiteral("/access");
    }
    if (kind == QLatin1String("folder for file"))
        QVERIFY(QDir().mkpath(m_path));
    // No one creates folders here, root included.
    if (kind == QLatin1String("kernel folder"))
        path = QStringLiteral("/proc/tavessa-test/access");

    TRun run(path, true, "Geheimnis\n");
    const std::optional<int> exitCode =
        run.Run({QStringLiteral("--set-password"), QStringLiteral("--password-stdin")});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(exitCode, 1);
    QVERIFY2(run.Errors().startsWith(QLatin1String("tavessa: ")), qPrintable(run.Errors()));
    QVERIFY(run.Errors().contains(QStringLiteral("Es wurde nichts geändert.")));
    QCOMPARE(run.Output(), QString());
    QVERIFY(ReadAccessFile(path, OwnAccessOwner()).State != AccessFileState::Valid);
}

void TestCommandLine::setPasswordInOwnNamespace()
{
    // Root of a user namespace of its own is no administrator of this machine: nothing is written.
    TRun run(m_path, true, "Geheimnis1\n");
    run.Context.NamespaceProblem = QStringLiteral("Tavessa läuft in einem eigenen Benutzer-Namensraum.");
    QCOMPARE(run.Run({QStringLiteral("--set-password"), QStringLiteral("--password-stdin")}), 1);
    QVERIFY2(run.Errors().contains(run.Context.NamespaceProblem), qPrintable(run.Errors()));
    QVERIFY(!QFile::exists(m_path));
}

void TestCommandLine::checkPassword_data()
{
    QTest::addColumn<QString>("file"); // "missing", "school" (the file holds "altes Passwort"), "broken"
    QTest::addColumn<bool>("builtIn"); // "Eingebaut1" built in, else none
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("built-in password")
        << "missing" << true << true << QByteArray("Eingebaut1\n") << 0 << "öffnet die Einstellungen.";
    QTest::newRow("built-in password, asked")
        << "missing" << true << false << QByteArray("Eingebaut1\n") << 0 << "öffnet die Einstellungen.";
    QTest::newRow("wrong password") << "missing" << true << true << QByteArray("eingebaut1\n") << 1
                                    << "öffnet die Einstellungen nicht.";
    QTest::newRow("school's password")
        << "school" << true << true << QByteArray("altes Passwort\n") << 0 << "öffnet die Einstellungen.";
    QTest::newRow("built-in password, school's file")
        << "school" << true << true << QByteArray("Eingebaut1\n") << 1 << "nicht.";
    QTest::newRow("none built in, no file")
        << "missing" << false << true << QByteArray("Eingebaut1\n") << 1 << "noch kein Passwort festgelegt";
    QTest::newRow("none built in, school's password")
        << "school" << false << true << QByteArray("altes Passwort\n") << 0 << "öffnet die Einstellungen.";
    QTest::newRow("broken file") << "broken" << true << true << QByteArray("Eingebaut1\n") << 1
                                 << "nicht verwendet werden kann";
    QTest::newRow("nothing typed") << "missing" << true << true << QByteArray() << 1 << "Eingabe endete";
}

void TestCommandLine::checkPassword()
{
    // What an administrator runs after setting the password, and what the dialog would say; anyone may ask.
    QFETCH(QString, file);
    QFETCH(bool, builtIn);
    QFETCH(bool, fromStdin);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (file != QLatin1String("missing")) {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).path()));
        QFile access(m_path);
        QVERIFY(access.open(QIODevice::WriteOnly));
        access.write(file == QLatin1String("school") ? m_oldLine : QByteArray("kaputt\n"));
    }
    TRun run(m_path, false, input);
    if (builtIn)
        run.Context.BuiltInRecord = HashPassword(QStringLiteral("Eingebaut1")).value_or(QByteArray());
    QStringList options{QStringLiteral("--check-password")};
    if (fromStdin)
        options << QStringLiteral("--password-stdin");
    QCOMPARE(run.Run(options), exitCode);
    QVERIFY2((exitCode == 0 ? run.Output() : run.Errors()).contains(message),
             qPrintable(run.Output() + run.Errors()));
    QCOMPARE(run.EchoChanges, fromStdin ? QList<bool>() : (QList<bool>{false, true}));
    QVERIFY(!run.Output().contains(QLatin1String("Eingebaut1")));
}

void TestCommandLine::hashPassword_data()
{
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password"); // empty: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("asked twice") << false << QByteArray("Kupferkies\nKupferkies\n") << "Kupferkies"
                                 << QString();
    QTest::newRow("asked twice, umlauts")
        << false << QByteArray("Müller-Schule\nMüller-Schule\n") << "Müller-Schule" << QString();
    QTest::newRow("asked twice, different")
        << false << QByteArray("Kupferkies\nKupferkiez\n") << QString() << "stimmen nicht überein";
    QTest::newRow("stdin") << true << QByteArray("Geheim;2024\n") << "Geheim;2024" << QString();
    QTest::newRow("stdin, too short") << true << QByteArray("kurz\n") << QString() << "zu kurz";
    QTest::newRow("stdin, blank at the end")
        << true << QByteArray("Geheimnis \n") << QString() << "mit einem Leerzeichen";
}

void TestCommandLine::hashPassword()
{
    // Anyone may make a record; it is printed, never written, and only the record is on standard output.
    QFETCH(bool, fromStdin);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    QFETCH(QString, error);
    TRun run(m_path, false, input);
    QStringList options{QStringLiteral("--hash-password")};
    if (fromStdin)
        options << QStringLiteral("--password-stdin");
    const std::optional<int> exitCode = run.Run(options);
    QVERIFY(!QFile::exists(m_path));
    if (password.isEmpty()) {
        QCOMPARE(exitCode, 1);
        QVERIFY2(run.Errors().contains(error), qPrintable(run.Errors()));
        QCOMPARE(run.Output(), QString());
        return;
    }
    QCOMPARE(exitCode, 0);
    QVERIFY(run.Output().endsWith(QLatin1Char('\n')));
    const QByteArray record = run.Output().chopped(1).toLatin1();
    QCOMPARE(record.count('\n'), 0);
    QCOMPARE(ExamineRecord(record), RecordShape::Accepted);
    QVERIFY(PasswordMatches(password, record));
    QVERIFY(!run.Errors().contains(password));
    QCOMPARE(run.EchoChanges, fromStdin ? QList<bool>() : (QList<bool>{false, true}));
}

void TestCommandLine::setPasswordRecord_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QByteArray>("input"); // "@record" stands for a fresh record of "Eisensulfid"
    QTest::addColumn<QString>("error");    // empty: the record is installed
    QTest::newRow("record and line break") << true << QByteArray("@record\n") << QString();
    QTest::newRow("record, Windows line break, byte order mark")
        << true << QByteArray("\xef\xbb\xbf@record\r\n") << QString();
    QTest::newRow("record, no line break") << true << QByteArray("@record") << QString();
    QTest::newRow("not an administrator") << false << QByteArray("@record\n") << "Administratorrechten";
    QTest::newRow("nothing") << true << QByteArray() << "Die Eingabe endete";
    QTest::newRow("an empty line") << true << QByteArray("\n") << "Die Eingabe endete";
    QTest::newRow("the password instead of its record")
        << true << QByteArray("Eisensulfid\n") << "kein gültiger Passworteintrag";
    QTest::newRow("record with a blank before it")
        << true << QByteArray(" @record\n") << "kein gültiger Passworteintrag";
    QTest::newRow("record cut short") << true << QByteArray("@short\n") << "kein gültiger Passworteintrag";
    QTest::newRow("Argon2i, not Argon2id")
        << true
        << QByteArray("$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                      "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g\n")
        << "kein gültiger Passworteintrag";
    QTest::newRow("too little memory") << true
                                       << QByteArray("$argon2id$v=19$m=8192,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                                     "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g\n")
                                       << "zu schwache oder eine zu aufwendige";
    QTest::newRow("too much work") << true
                                   << QByteArray("$argon2id$v=19$m=131072,t=8,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                                 "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g\n")
                                   << "zu schwache oder eine zu aufwendige";
    QTest::newRow("earlier version's format")
        << true << QByteArray("pbkdf2-sha256$600000$c2FsdA$aGFzaA\n") << "veraltete Format";
}

void TestCommandLine::setPasswordRecord()
{
    // A room gets one password without the password travelling: the record made once is installed on each
    // machine, checked exactly as the reader will check it, and written the same safe way.
    QFETCH(bool, administrator);
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    const std::optional<QByteArray> record = HashPassword(QStringLiteral("Eisensulfid"));
    QVERIFY(record);
    input.replace("@record", *record);
    input.replace("@short", record->chopped(1));
    QVERIFY(WriteRaw(m_path, m_oldLine));

    TRun run(m_path, administrator, input);
    const std::optional<int> exitCode = run.Run({QStringLiteral("--set-password-record")});
    const TAccessFile file = ReadAccessFile(m_path, OwnAccessOwner());
    QCOMPARE(file.State, AccessFileState::Valid);
    if (error.isEmpty()) {
        QCOMPARE(exitCode, 0);
        QVERIFY2(run.Output().contains(m_path), qPrintable(run.Output()));
        QCOMPARE(file.Record, *record);
        QVERIFY(PasswordMatches(QStringLiteral("Eisensulfid"), file.Record));
    } else {
        QCOMPARE(exitCode, 1);
        QVERIFY2(run.Errors().contains(error), qPrintable(run.Errors()));
        QVERIFY(run.Errors().contains(QStringLiteral("Es wurde nichts geändert.")));
        QCOMPARE(ReadAll(m_path), m_oldLine);
    }
    QVERIFY(run.EchoChanges.isEmpty());
}

void TestCommandLine::sharedConsoleIsNotRead_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("set, asked") << QStringList{"--set-password"};
    QTest::newRow("set, stdin") << QStringList{"--set-password", "--password-stdin"};
    QTest::newRow("check, asked") << QStringList{"--check-password"};
    QTest::newRow("hash, asked") << QStringList{"--hash-password"};
    QTest::newRow("record") << QStringList{"--set-password-record"};
}

void TestCommandLine::sharedConsoleIsNotRead()
{
    // Where another program reads the same console, not one character is taken from it and nothing changes.
    QFETCH(QStringList, options);
    TRun run(m_path, true, "Geheimnis\nGeheimnis\n");
    run.Context.InputProblem = QStringLiteral("Hier liest die Eingabeaufforderung mit.");
    QCOMPARE(run.Run(options), 1);
    QCOMPARE(run.Errors(), QStringLiteral("tavessa: Hier liest die Eingabeaufforderung mit.\n"));
    QCOMPARE(run.Output(), QString());
    QCOMPARE(run.Context.Input->pos(), qint64(0));
    QVERIFY(run.EchoChanges.isEmpty());
    QVERIFY(!QFile::exists(m_path));
}

void TestCommandLine::toolkitArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("toolkit");
    QTest::newRow("none") << QStringList{"tavessa"} << QStringList{"tavessa"};
    QTest::newRow("value apart") << QStringList{"tavessa", "-platform", "xcb"}
                                 << QStringList{"tavessa", "-platform", "xcb"};
    QTest::newRow("value after =") << QStringList{"tavessa", "-platform=xcb"}
                                   << QStringList{"tavessa", "-platform", "xcb"};
    QTest::newRow("two dashes") << QStringList{"tavessa", "--platform=wayland"}
                                << QStringList{"tavessa", "-platform", "wayland"};
    QTest::newRow("value with =") << QStringList{"tavessa", "-qwindowtitle=a=b"}
                                  << QStringList{"tavessa", "-qwindowtitle", "a=b"};
    QTest::newRow("style") << QStringList{"tavessa", "-style=Fusion", "-reverse"}
                           << QStringList{"tavessa", "-style", "Fusion", "-reverse"};
    QTest::newRow("a switch is left alone")
        << QStringList{"tavessa", "-reverse"} << QStringList{"tavessa", "-reverse"};
    QTest::newRow("a value that looks like an option")
        << QStringList{"tavessa", "-qwindowtitle", "-platform=x"}
        << QStringList{"tavessa", "-qwindowtitle", "-platform=x"};
}

void TestCommandLine::toolkitArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, toolkit);
    QCOMPARE(ToolkitArguments(arguments), toolkit);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

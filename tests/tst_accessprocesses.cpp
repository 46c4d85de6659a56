// Setting and checking the settings password as separate processes, the way an administrator or a pupil with
// a shell runs the program: in a user namespace of their own, behind mounts that fake the kernel's files, two
// writers at once, bytes no dialog could type, and a terminal that is stopped and continued at the prompt.
#include "OpenTemporaryDir.h"
#include "TerminalFixture.h"
#include "TestSettings.h"
#include "access/AccessFile.h"
#include "access/PasswordRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QVersionNumber>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A missing file and an empty one both read as empty bytes. Comparing the result with m_schoolLine
// fails either way, because that line holds at least its newline.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The probe with the password file at `path` and `input` on its standard input.
struct TProbeRun
{
    // Stays -1 when the program does not start, runs too long or is ended by a signal. The tests
    // expect 0 or 1, so none of these cases can pass as a refusal.
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// The variable goes into the child's environment, not the test's own, and is passed on through
// unshare, setpriv and sh to the probe at the end of the chain. `command` must not be empty, since
// its first entry is the program to start. The caller has to wait for the process itself.
void StartProbe(QProcess* process, const QString& path, const QStringList& command)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVESSA_PROBE_ACCESS_FILE"), path);
    process->setProcessEnvironment(environment);
    process->start(command.first(), command.mid(1));
}

TProbeRun RunProbe(const QString& path, const QStringList& command, const QByteArray& input)
{
    QProcess process;
    StartProbe(&process, path, command);
    TProbeRun run;
    // A program that cannot be found ends here, with ExitCode -1 and both texts empty.
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // End of file follows once the written bytes are through, so a probe that reads on after the
    // first line does not hang.
    process.closeWriteChannel();
    // A probe that waits for something forever is killed after 30 seconds. The second wait
    // collects it before the QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromUtf8(process.readAllStandardOutput());
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Tries out the very options the tests use: -U for a new user namespace, -r to map the caller to
// root in it, -m for a new mount namespace. A missing unshare gives a negative result and so
// counts as "does not work" too.
bool UserNamespacesWork()
{
    return QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")}) ==
           0;
}

// The user a pupil is: root's tests drop to "nobody", everyone else is one already.
constexpr uid_t PupilId = 65534;

// Puts setpriv in front when the tests run as root: {"unshare", "-Urm"} becomes {"setpriv",
// "--reuid=65534", "--regid=65534", "--clear-groups", "unshare", "-Urm"}. Without --clear-groups
// the process would keep root's supplementary groups and with them rights a pupil does not have.
QStringList AsPupil(const QStringList& command)
{
    if (::geteuid() != 0)
        return command;
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(PupilId),
                       QStringLiteral("--regid=%1").arg(PupilId), QStringLiteral("--clear-groups")} +
           command;
}

} // namespace

// Qt Test calls init() before each test function and, where there is a _data() function, before
// each of its rows. Every row therefore starts with a new folder, and a test that needs the
// school's password file writes it first. Tests whose tools or rights are lacking on the machine
// skip themselves instead of failing.
class TestAccessProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void ownUserNamespaceUnlocksNothing_data();
    void ownUserNamespaceUnlocksNothing();
    void withoutProcNothingIsWritten();
    void namespaceFromTheKernel_data();
    void namespaceFromTheKernel();
    void fakedInitialNamespaceUnlocksNothing_data();
    void fakedInitialNamespaceUnlocksNothing();
    void passwordFileUnderAMount();
    void writerWaitsForTheLock();
    void writersAtOnceReportWhatTheFileHolds();
    void nulOnStandardInputIsRefused();
    void nulAtThePromptIsRefused();
    void promptStaysHiddenAcrossCtrlZ();

private:
    // Replaced by init(), so nothing written by one row is seen by the next.
    std::unique_ptr<TOpenTemporaryDir> m_folder;
    // Only a path after init(); neither the file nor its "tavessa" folder is created there.
    QString m_path;
    // Holds the closing newline, so it can be compared with the whole file. WriteAccessFile() is
    // given the record without it, hence the chopped(1) in the tests.
    QByteArray m_schoolLine; // for "Schulpasswort"
};

// Hashed once for all tests. If hashing fails here, Qt Test runs none of the test functions.
void TestAccessProcesses::initTestCase()
{
    const std::optional<QByteArray> record = HashPassword(QStringLiteral("Schulpasswort"));
    QVERIFY(record);
    m_schoolLine = *record + '\n';
}

void TestAccessProcesses::init()
{
    m_folder = std::make_unique<TOpenTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("tavessa/access"));
}

void TestAccessProcesses::ownUserNamespaceUnlocksNothing_data()
{
    QTest::addColumn<bool>("inNamespace");
    QTest::addColumn<bool>("hideFolder"); // a fresh, empty file system mounted over the school's folder
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("exitCode");
    // The newline ends the entry, as the Enter key or `echo` would.
    const QByteArray builtIn = QByteArray(TestAccessPassword) + '\n';
    // The counterpart to the other rows and the only one that expects success. The next row
    // differs from it in the namespace alone, so its exit code 1 cannot come from a wrong
    // password.
    QTest::newRow("built-in password, no file") << false << false << "--check-password" << builtIn << 0;
    QTest::newRow("built-in password, no file, own namespace")
        << true << false << "--check-password" << builtIn << 1;
    QTest::newRow("built-in password, school's folder hidden in own namespace")
        << true << true << "--check-password" << builtIn << 1;
    // The password is the right one for the file that exists in this row, and it must still be
    // refused.
    QTest::newRow("school's password, own namespace")
        << true << false << "--check-password" << QByteArray("Schulpasswort\n") << 1;
    QTest::newRow("setting a password in own namespace")
        << true << false << "--set-password" << QByteArray("Eigenes Passwort\n") << 1;
    QTest::newRow("setting a password over the hidden folder")
        << true << true << "--set-password" << QByteArray("Eigenes Passwort\n") << 1;
}

void TestAccessProcesses::ownUserNamespaceUnlocksNothing()
{
    // `unshare -Urm` makes a pupil "root" of a namespace of their own, where any folder can be covered: the
    // school's file hidden, the built-in password would apply, and --set-password would write into the cover.
    QFETCH(bool, inNamespace);
    QFETCH(bool, hideFolder);
    QFETCH(QString, option);
    QFETCH(QByteArray, typed);
    QFETCH(int, exitCode);
    if (inNamespace && !UserNamespacesWork())
        QSKIP("user namespaces are switched off on this machine (unshare -Urm fails)");
    if (::geteuid() != 0 && option == QLatin1String("--set-password"))
        QSKIP("--set-password is refused before the namespace is looked at unless run as root");
    // The file is needed where it could be overwritten, where it is to be hidden, and where its
    // password is typed. The two remaining rows check the built-in password and need the file to
    // be absent.
    const bool schoolFile =
        option == QLatin1String("--set-password") || hideFolder || typed.startsWith("Schulpasswort");
    const QString folder = QFileInfo(m_path).path();
    if (schoolFile) {
        QVERIFY(QDir().mkpath(folder));
        // mkpath() lets the umask cut down the mode, so 0755 is set explicitly and does not depend
        // on who runs the tests.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
        QCOMPARE(WriteAccessFile(m_path, m_schoolLine.chopped(1), ::geteuid()).Error, QString());
    }
    // The command is built from the outside in. With both flags set it reads: unshare -Urm sh -c
    // '...' sh FOLDER PROBE OPTION --password-stdin.
    QStringList command;
    if (inNamespace)
        command << QStringLiteral("unshare") << QStringLiteral("-Urm");
    // The second "sh" becomes $0 and the folder $1. After the mount, `shift` drops the folder, so
    // "$@" is the probe with its options. `exec` puts the probe in the shell's place, which hands
    // it the standard input and makes its exit code the one that is seen.
    if (hideFolder)
        command << QStringLiteral("sh") << QStringLiteral("-c")
                << QStringLiteral("mount -t tmpfs -o mode=755 none \"$1\" && shift && exec \"$@\"")
                << QStringLiteral("sh") << folder;
    command << QStringLiteral(ACCESS_PROBE) << option << QStringLiteral("--password-stdin");

    const TProbeRun run = RunProbe(m_path, command, typed);
    QCOMPARE(run.ExitCode, exitCode);
    // Exit code 1 could also come from a wrong password or a failed mount, so the message has to
    // name the namespace as the reason.
    if (inNamespace)
        QVERIFY2(run.Errors.contains(QStringLiteral("eigenen Benutzer-Namensraum")), qPrintable(run.Errors));
    // Read from the test's own mount namespace, where the tmpfs is not mounted, so this is the
    // real file and not the cover.
    if (schoolFile)
        QCOMPARE(ReadAll(m_path), m_schoolLine);
}

void TestAccessProcesses::withoutProcNothingIsWritten()
{
    // As in a bare chroot, in a namespace of one's own: without /proc the program cannot read its namespace
    // there, and says so (or the kernel names the namespace by pidfd), not something about the folder.
    if (!UserNamespacesWork())
        QSKIP("user namespaces are switched off on this machine (unshare -Urm fails)");
    QCOMPARE(WriteAccessFile(m_path, m_schoolLine.chopped(1), ::geteuid()).Error, QString());
    // With `sh -c` the first word after the script is $0, here the probe. The empty tmpfs over
    // /proc exists only in the new mount namespace; the rest of the machine keeps its /proc.
    const TProbeRun run = RunProbe(
        m_path,
        {QStringLiteral("unshare"), QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount -t tmpfs none /proc && exec \"$0\" --set-password --password-stdin"),
         QStringLiteral(ACCESS_PROBE)},
        "Ohne Proc 123\n");
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(QStringLiteral("fehlt /proc?")) ||
                 run.Errors.contains(QStringLiteral("eigenen Benutzer-Namensraum")),
             qPrintable(run.Errors));
    QCOMPARE(ReadAll(m_path), m_schoolLine);
}

void TestAccessProcesses::namespaceFromTheKernel_data()
{
    // Each way of telling the namespace, put to the same tricks. The pidfd takes no path, so mounts over
    // /proc change nothing for it; the /proc proof must see through every one of them.
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("asRoot");    // in the initial namespace, where only root may mount
    QTest::addColumn<QString>("setUp");  // shell commands before the probe ($$ is its process), or "own"
    QTest::addColumn<QString>("reason"); // empty for the initial namespace
    const QString pidfd = QStringLiteral("--namespace-by-pidfd");
    const QString proc = QStringLiteral("--namespace-by-proc");
    const QString isolated = QStringLiteral("eigenen Benutzer-Namensraum");
    const QString hideProc = QStringLiteral("mount -t tmpfs none /proc");
    // `$$` is the shell's process number, and `exec` keeps it. What is mounted over /proc/$$ is
    // therefore what the probe later finds under /proc/self.
    const QString coverMap = QStringLiteral("mount --bind \"$MAP\" /proc/$$/uid_map");
    // Covers the whole ns folder of the process and puts in a link to the namespace of process 1,
    // so following the path alone would give a believable answer.
    const QString coverLink =
        QStringLiteral("mount -t tmpfs none /proc/$$/ns && ln -s /proc/1/ns/user /proc/$$/ns/user");
    // The order matters: only after the tmpfs lies over /proc can folders and files be made there.
    // The result has the paths a reader would look for, but none of them comes from the kernel.
    const QString replaceProc =
        QStringLiteral("mount -t tmpfs none /proc && mkdir -p /proc/self/ns && ln -s "
                       "/dev/null /proc/self/ns/user && cp \"$MAP\" /proc/self/uid_map");
    QTest::newRow("pidfd, initial namespace") << pidfd << false << QString() << QString();
    QTest::newRow("pidfd, own namespace") << pidfd << false << QStringLiteral("own") << isolated;
    // For this and the next three rows the probe really is in the initial namespace, so success is
    // the right answer despite the mounts.
    QTest::newRow("pidfd, /proc hidden") << pidfd << true << hideProc << QString();
    QTest::newRow("pidfd, uid_map covered") << pidfd << true << coverMap << QString();
    QTest::newRow("pidfd, ns/user covered") << pidfd << true << coverLink << QString();
    QTest::newRow("pidfd, /proc replaced") << pidfd << true << replaceProc << QString();
    QTest::newRow("proc, initial namespace") << proc << false << QString() << QString();
    QTest::newRow("proc, own namespace") << proc << false << QStringLiteral("own") << isolated;
    // These last rows run in the initial namespace as well, yet expect a refusal: once something
    // covers /proc, it no longer proves anything. Each trick has its own message, so a row cannot
    // pass because a different check happened to fail.
    QTest::newRow("proc, /proc hidden") << proc << true << hideProc << QStringLiteral("fehlt /proc?");
    QTest::newRow("proc, uid_map covered")
        << proc << true << coverMap << QStringLiteral("über /proc/self/uid_map ist etwas anderes eingehängt");
    QTest::newRow("proc, ns/user covered")
        << proc << true << coverLink
        << QStringLiteral("über /proc/self/ns/user ist etwas anderes eingehängt");
    QTest::newRow("proc, /proc replaced")
        << proc << true << replaceProc << QStringLiteral("über /proc ist etwas anderes eingehängt");
}

void TestAccessProcesses::namespaceFromTheKernel()
{
    QFETCH(QString, method);
    QFETCH(bool, asRoot);
    QFETCH(QString, setUp);
    QFETCH(QString, reason);
    if (asRoot && ::geteuid() != 0)
        QSKIP("mounting in the initial user namespace needs root");
    // Being root is not enough everywhere; in a container root may lack the right to make a mount
    // namespace.
    if (asRoot &&
        QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace of its own here (unshare -m fails)");
    if (setUp == QLatin1String("own") && !UserNamespacesWork())
        QSKIP("user namespaces are switched off on this machine (unshare -Urm fails)");
    const QString map = m_folder->filePath(QStringLiteral("map"));
    QFile mapFile(map);
    // The map of the initial namespace, which maps the IDs from 0 to 4294967294 onto themselves.
    // The 15 bytes are 4 for "0 0 ", 10 digits and the newline.
    QVERIFY(mapFile.open(QIODevice::WriteOnly) && mapFile.write("0 0 4294967295\n") == 15);
    // Closing writes out QFile's buffer; before that the shell's cp or bind mount could find an
    // empty file.
    mapFile.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAP"), map);
    process.setProcessEnvironment(environment);
    // Three ways to start: directly, in a user namespace of its own, or as root in a mount
    // namespace where the shell commands run first. In the last, "$0" is the probe and "$1" the
    // method, and a failing command ends the shell before the probe is reached.
    if (setUp.isEmpty())
        process.start(QStringLiteral(ACCESS_PROBE), {method});
    else if (setUp == QLatin1String("own"))
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("-Urm"), QStringLiteral(ACCESS_PROBE), method});
    else
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-ec"),
                       setUp + QStringLiteral(" && exec \"$0\" \"$1\""), QStringLiteral(ACCESS_PROBE),
                       method});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Exit code 2 leads to a skip only for the pidfd method, and only after the kernel version has
    // been compared. On 6.11 or later the same code is a failure, so a broken request cannot hide
    // behind the skip.
    if (process.exitCode() == 2 && method == QLatin1String("--namespace-by-pidfd")) {
        // The request came with Linux 6.11.
        QVERIFY2(QVersionNumber::fromString(QSysInfo::kernelVersion()) < QVersionNumber(6, 11),
                 "the kernel should name the namespace by pidfd");
        QSKIP("this kernel names no namespace by pidfd (before Linux 6.11)");
    }
    QCOMPARE(process.exitCode(), reason.isEmpty() ? 0 : 1);
    // Every text contains the empty string, so for rows without a reason the exit code alone
    // decides.
    QVERIFY2(errors.contains(reason), qPrintable(errors));
}

void TestAccessProcesses::fakedInitialNamespaceUnlocksNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("reason");
    const QString isolated = QStringLiteral("eigenen Benutzer-Namensraum");
    // This password belongs to the record the test hands to the script. It would be accepted if
    // the faked namespace were believed and that record read.
    QTest::newRow("checking the planted password")
        << QStringList{QStringLiteral("--check-password"), QStringLiteral("--password-stdin")}
        << QByteArray("Eigenes Passwort\n") << isolated;
    QTest::newRow("setting a password")
        << QStringList{QStringLiteral("--set-password"), QStringLiteral("--password-stdin")}
        << QByteArray("Noch ein Passwort\n") << isolated;
    QTest::newRow("asking the kernel by pidfd")
        << QStringList{QStringLiteral("--namespace-by-pidfd")} << QByteArray() << isolated;
    // The one row with a different reason: reading /proc stops at the covered link before it can
    // say which namespace this is.
    QTest::newRow("reading /proc") << QStringList{QStringLiteral("--namespace-by-proc")} << QByteArray()
                                   << QStringLiteral("über /proc/self/ns/user ist etwas anderes eingehängt");
}

void TestAccessProcesses::fakedInitialNamespaceUnlocksNothing()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, typed);
    QFETCH(QString, reason);
    // Tried out as the pupil and not as the test's own user, because a system can allow root new
    // user namespaces and deny them to others.
    const QStringList unshare =
        AsPupil({QStringLiteral("unshare"), QStringLiteral("-Urm"), QStringLiteral("true")});
    if (QProcess::execute(unshare.constFirst(), unshare.mid(1)) != 0)
        QSKIP("user namespaces are switched off for ordinary users here (unshare -Urm fails)");
    // The pupil's own folder, with a copy of the program the pupil may run.
    const QString work = m_folder->filePath(QStringLiteral("pupil"));
    QVERIFY(QDir().mkpath(work));
    const QString probe = work + QStringLiteral("/access_probe");
    QVERIFY(QFile::copy(QStringLiteral(ACCESS_PROBE), probe));
    // The copy stays the property of the user running the tests; only the folder is handed over
    // below. The pupil therefore needs the read and execute rights for others.
    QVERIFY(QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther));
    // The folder is made by root in this case, and without the change of owner the pupil could not
    // write into it.
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(work).constData(), PupilId, PupilId), 0);
    const std::optional<QByteArray> planted = HashPassword(QStringLiteral("Eigenes Passwort"));
    QVERIFY(planted);

    // The script is passed as text, so the pupil's shell need not be able to open its file. Its
    // arguments are $1 the work folder, $2 the password file's path, $3 the planted record and $4
    // the probe, followed by the probe's options.
    const TProbeRun run = RunProbe(
        m_path,
        AsPupil(QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                            QString::fromUtf8(ReadAll(QStringLiteral(FAKED_INITIAL_NAMESPACE))),
                            QStringLiteral("sh"), work, m_path, QString::fromLatin1(*planted), probe} +
                options),
        typed);
    QVERIFY2(run.ExitCode != 97, qPrintable(run.Errors));
    if (run.ExitCode == 2 && options.contains(QStringLiteral("--namespace-by-pidfd")))
        QSKIP("this kernel names no namespace by pidfd (before Linux 6.11)");
    // Checked apart from the exit code: a message of success must not appear even if the program
    // then ends with 1.
    QVERIFY2(!run.Output.contains(QStringLiteral("öffnet")) &&
                 !run.Output.contains(QStringLiteral("gespeichert")),
             qPrintable(run.Output));
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(reason), qPrintable(run.Errors));
}

void TestAccessProcesses::passwordFileUnderAMount()
{
    // A file mounted over the school's file cannot be replaced; the administrator learns why in words.
    if (::geteuid() != 0)
        QSKIP("only root sets the password");
    // Only a mount namespace is made, no user namespace. The probe stays in the initial user
    // namespace, so the refusal has to come from the mount over the file.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        QSKIP("no mount namespace of its own here (unshare -m fails)");
    QCOMPARE(WriteAccessFile(m_path, m_schoolLine.chopped(1), ::geteuid()).Error, QString());
    const QString cover = m_folder->filePath(QStringLiteral("cover"));
    QVERIFY(QFile::copy(m_path, cover));
    // In the script "$0" is the probe, "$1" the cover and "$2" the password file, which has to
    // exist already to serve as a mount point.
    const TProbeRun run =
        RunProbe(m_path,
                 {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$0\" --set-password --password-stdin"),
                  QStringLiteral(ACCESS_PROBE), cover, m_path},
                 "Unter dem Einhaengepunkt\n");
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(QStringLiteral("weil dort etwas eingehängt ist")), qPrintable(run.Errors));
    // The bind mount is not visible to the test, so this reads the school's file beneath it.
    QCOMPARE(ReadAll(m_path), m_schoolLine);
}

void TestAccessProcesses::writerWaitsForTheLock()
{
    // While another writer holds the folder's lock, a second one waits and changes nothing.
    if (::geteuid() != 0)
        QSKIP("only root sets the password");
    const QString folder = QFileInfo(m_path).path();
    QCOMPARE(WriteAccessFile(m_path, m_schoolLine.chopped(1), ::geteuid()).Error, QString());
    // The lock is on the folder itself, not on a file in it. It belongs to the open file
    // description, so without O_CLOEXEC the writer would inherit a copy of the descriptor, and
    // closing `held` would not release the lock.
    const int held = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    QProcess writer;
    StartProbe(
        &writer, m_path,
        {QStringLiteral(ACCESS_PROBE), QStringLiteral("--set-password"), QStringLiteral("--password-stdin")});
    QVERIFY(writer.waitForStarted(10000));
    writer.write("Wartendes Passwort\n");
    writer.closeWriteChannel();
    // Running into the 1.5 second limit is the expected result here. The input is already
    // complete, so the lock is what keeps the writer waiting.
    const bool endedWhileLocked = writer.waitForFinished(1500);
    // Read before the lock is released, because the writer may replace the file right after. The
    // checks come after the close, so a failing one does not leave the descriptor open.
    const QByteArray whileLocked = ReadAll(m_path);
    ::close(held);
    QVERIFY2(!endedWhileLocked, "the writer did not wait for the lock");
    QCOMPARE(whileLocked, m_schoolLine);
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitCode(), 0);
    const TAccessFile file = ReadAccessFile(m_path, ::geteuid());
    QCOMPARE(file.State, AccessFileState::Valid);
    // The test has no record of its own for this password to compare bytes with, so it asks
    // whether the password fits the one in the file.
    QVERIFY(PasswordMatches(QStringLiteral("Wartendes Passwort"), file.Record));
}

void TestAccessProcesses::writersAtOnceReportWhatTheFileHolds()
{
    // Two administrators' scripts at the same moment: both succeed in turn, neither reports a failure for a
    // password that is in force, and nothing is left beside the file.
    if (::geteuid() != 0)
        QSKIP("only root sets the password");
    // Several rounds give the two writers more chances to meet. Nothing is written beforehand, so
    // the first round also covers two writers who find no password file, and the later ones two
    // who replace it.
    for (int round = 0; round < 4; ++round) {
        std::array<QProcess, 2> writers;
        // The round number keeps the passwords apart: one left over from round 0 does not match in
        // round 1, so a write that was reported but never made is noticed.
        const std::array<QString, 2> passwords = {QStringLiteral("Erstes Passwort %1").arg(round),
                                                  QStringLiteral("Zweites Passwort %1").arg(round)};
        // Both are started before either gets its password, so that they run side by side and not
        // one after the other.
        for (size_t i = 0; i < writers.size(); ++i)
            StartProbe(&writers[i], m_path,
                       {QStringLiteral(ACCESS_PROBE), QStringLiteral("--set-password"),
                        QStringLiteral("--password-stdin")});
        for (size_t i = 0; i < writers.size(); ++i) {
            QVERIFY(writers[i].waitForStarted(10000));
            writers[i].write(passwords[i].toUtf8() + '\n');
            writers[i].closeWriteChannel();
        }
        for (QProcess& writer : writers) {
            QVERIFY(writer.waitForFinished(30000));
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
            QVERIFY(writer.readAllStandardOutput().contains("gespeichert"));
        }
        const TAccessFile file = ReadAccessFile(m_path, ::geteuid());
        QCOMPARE(file.State, AccessFileState::Valid);
        // Which writer comes last is left open; what counts is that the file holds one of the two
        // passwords whole.
        QVERIFY(PasswordMatches(passwords[0], file.Record) || PasswordMatches(passwords[1], file.Record));
        // Hidden and System bring names with a leading dot and special files into the list, so a
        // leftover temporary or lock file would show up.
        QCOMPARE(QDir(QFileInfo(m_path).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("access")});
    }
}

void TestAccessProcesses::nulOnStandardInputIsRefused()
{
    // The C library's line reading stops at a NUL byte: "Kupfer-Kobalt" would have become the password.
    if (::geteuid() != 0)
        QSKIP("only root sets the password");
    QCOMPARE(WriteAccessFile(m_path, m_schoolLine.chopped(1), ::geteuid()).Error, QString());
    // The length is given because the array would otherwise end at the NUL. The 29 bytes are 13
    // for "Kupfer-Kobalt", the NUL, 14 for "-geheimer-Rest" and the newline.
    const TProbeRun run = RunProbe(
        m_path,
        {QStringLiteral(ACCESS_PROBE), QStringLiteral("--set-password"), QStringLiteral("--password-stdin")},
        QByteArray("Kupfer-Kobalt\0-geheimer-Rest\n", 29));
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(QStringLiteral("Steuerzeichen")), qPrintable(run.Errors));
    QCOMPARE(ReadAll(m_path), m_schoolLine);
}

void TestAccessProcesses::nulAtThePromptIsRefused()
{
    // Ctrl-@ types a NUL byte at the terminal; the program itself, asked on a terminal of its own.
    if (::geteuid() != 0)
        QSKIP("the prompt comes only for root; others are refused before it");
    int terminal = -1;
    // The child gets the new terminal as its controlling terminal and as standard input, output
    // and error; the parent types and reads at the other end through `terminal`.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(child >= 0);
    // If the program cannot be started, _exit() ends the child without running the test's own
    // cleanup a second time, and the wait for the prompt fails in the parent.
    if (child == 0) {
        ::execl(TAVESSA_EXECUTABLE, "tavessa", "--set-password", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QVERIFY(ReadUntil(terminal, "Neues Passwort: ").contains("Neues Passwort: "));
    // 13 letters and signs, the NUL, "AAAA" and the newline make 19 bytes; write() takes the count
    // and does not stop at the NUL.
    QCOMPARE(::write(terminal, "Kupfer-Kobalt\0AAAA\n", 19), ssize_t(19));
    const QByteArray shown = ReadUntil(terminal, "nichts");
    // Collected before the terminal is closed, since closing this end sends a hangup that could
    // end the program before its own exit code.
    const int exitCode = WaitForChild(child);
    ::close(terminal);
    QVERIFY2(shown.contains("Steuerzeichen"), shown.constData());
    // The first entry has to be refused at once, without asking for it a second time.
    QVERIFY2(!shown.contains("wiederholen"), shown.constData());
    QCOMPARE(exitCode, 1);
}

void TestAccessProcesses::promptStaysHiddenAcrossCtrlZ()
{
    // As in an interactive shell: the program is a job of its own on the terminal; Ctrl-Z stops it and gives
    // the terminal back with typing shown, `fg` (SIGCONT) continues it with typing hidden again.
    if (::geteuid() != 0)
        QSKIP("the prompt comes only for root; others are refused before it");
    int terminal = -1;
    // `shell` leads the new session, and the program runs as its child in a process group of its
    // own. That gives three processes: the test, the small shell and the job.
    const pid_t shell = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(shell >= 0);
    if (shell == 0) {
        // A job-control shell in miniature; only calls that are safe after fork.
        const pid_t job = ::fork();
        // Both sides call setpgid(), because either may run first after the fork. SIGTTOU is
        // ignored only in the shell and only after the fork, so the job does not inherit that.
        if (job == 0) {
            ::setpgid(0, 0);
            // Looks once a millisecond whether the shell has handed over the terminal. Started
            // earlier, the program would be a background job and be stopped when it tried to
            // change the terminal's settings.
            const timespec pause = {0, 1000000};
            while (::tcgetpgrp(STDIN_FILENO) != ::getpid())
                ::nanosleep(&pause, nullptr);
            ::execl(TAVESSA_EXECUTABLE, "tavessa", "--set-password", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(job, job);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, job);
        // With no flags waitpid() returns when the job has ended, not when it is stopped. The
        // shell does nothing on Ctrl-Z, so echo that comes back is the program's own work. The job
        // also remains the foreground group, which is why SIGCONT alone is enough to go on.
        int status = 0;
        ::waitpid(job, &status, 0);
        ::_exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }
    QVERIFY(ReadUntil(terminal, "Neues Passwort: ").contains("Neues Passwort: "));
    QVERIFY(!EchoIsOn(terminal));
    // The foreground group's number is the job's process number, known to the shell's side only
    // until it is asked for here. Being different from `shell` shows that the handover took place.
    const pid_t job = ::tcgetpgrp(terminal);
    QVERIFY(job > 0 && job != shell);

    // The byte of Ctrl-Z. The terminal turns it into SIGTSTP for the foreground group, just as a
    // key press would.
    QCOMPARE(::write(terminal, "\x1a", 1), ssize_t(1));
    QVERIFY2(WaitForEcho(terminal, true), "typing stays hidden while the program is stopped");
    // A negative number addresses the whole process group, as a shell's `fg` does.
    QCOMPARE(::kill(-job, SIGCONT), 0);
    QVERIFY2(WaitForEcho(terminal, false), "typing is shown after the program was continued");
    // Ended while typing is hidden: the program has to show typing again and still die of the
    // signal, so that the shell can report it.
    QCOMPARE(::kill(-job, SIGTERM), 0);
    const int exitCode = WaitForChild(shell);
    // Looked at before the terminal is closed, because the echo setting belongs to the terminal
    // and outlives the program.
    QVERIFY(WaitForEcho(terminal, true));
    ::close(terminal);
    // The small shell reports death by a signal as 128 plus its number, for SIGTERM 128 + 15 =
    // 143. A program that caught the signal and left with an ordinary exit code would fail here.
    QCOMPARE(exitCode, 128 + SIGTERM);
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The .moc file has to
// be included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAccessProcesses)
#include "tst_accessprocesses.moc"

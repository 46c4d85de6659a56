#include "CommandLine.h"

#include "Console.h"

#include "ProgramInfo.h"
#include "ToolkitTranslation.h"
#include "access/AccessCheck.h"
#include "access/AccessFile.h"
#include "access/BuiltInPassword.h"
#include "access/PasswordRecord.h"
#include "access/PasswordRules.h"
#include "access/UserNamespace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

// The toolkit's own options, which QApplication reads once the window opens; those with a value take it as
// the next argument or after "=".
const char* const ToolkitOptionsWithValue[] = {"platform",        "platformpluginpath",
                                               "platformtheme",   "plugin",
                                               "qwindowgeometry", "qwindowicon",
                                               "qwindowtitle",    "session",
                                               "style",           "stylesheet",
                                               "qmljsdebugger",   "display",
                                               "geometry",        "name",
                                               "title",           "visual",
                                               "dialogs",         "fontengine"};
const char* const ToolkitSwitches[] = {"widgetcount", "reverse", "nograb", "dograb", "sync"};

// A password line is short; anything past this is refused as too long without being read into memory.
constexpr qint64 MaxInputLine = 64 * 1024;

bool Write(QIODevice* device, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return device->write(bytes) == bytes.size();
}

// What --help and --version print; a full disk or a closed pipe is an error like any other.
int Print(const TCommandLineContext& context, const QString& text)
{
    if (Write(context.Output, text))
        return 0;
    Write(context.Errors, QStringLiteral("tavessa: Die Ausgabe kann nicht geschrieben werden.\n"));
    return 1;
}

// One line without its line break, as bytes; nothing at the end of the input.
std::optional<QByteArray> ReadLine(QIODevice* input)
{
    QByteArray line = input->readLine(MaxInputLine);
    if (line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// One line from the input: read at the console where it needs reading there, else from the input device.
// A line from a file or a pipe may begin with the byte order mark that Windows editors and PowerShell put
// before UTF-8 text; it is no part of what was written.
std::optional<QByteArray> ReadInputLine(const TCommandLineContext& context, bool fromStandardInput)
{
    std::optional<QByteArray> line =
        context.ReadConsoleLine ? context.ReadConsoleLine() : ReadLine(context.Input);
    if (line && fromStandardInput && line->startsWith("\xef\xbb\xbf"))
        line->remove(0, 3);
    return line;
}

int Fail(const TCommandLineContext& context, const QString& message)
{
    Write(context.Errors, QStringLiteral("tavessa: %1 Es wurde nichts geändert.\n").arg(message));
    return 1;
}

int WrongUse(const TCommandLineContext& context, const QString& message)
{
    Write(context.Errors, QStringLiteral("tavessa: %1 Hilfe: tavessa --help\n").arg(message));
    return 2;
}

// Hides what is typed for as long as it lives.
class THiddenInput
{
public:
    explicit THiddenInput(const TCommandLineContext& context) : m_context(context)
    {
        m_context.SetEcho(false);
    }
    THiddenInput(const THiddenInput&) = delete;
    THiddenInput& operator=(const THiddenInput&) = delete;
    ~THiddenInput()
    {
        m_context.SetEcho(true);
        Write(m_context.Errors, QStringLiteral("\n"));
    }

private:
    const TCommandLineContext& m_context;
};

std::optional<TNewPassword> AskTwice(const TCommandLineContext& context, QString* mismatch)
{
    const THiddenInput hidden(context);
    Write(context.Errors, QStringLiteral("Neues Passwort: "));
    const std::optional<QByteArray> first = ReadInputLine(context, false);
    if (!first) {
        *mismatch = QStringLiteral("Die Eingabe endete vor dem Passwort.");
        return std::nullopt;
    }
    const TNewPassword password = CheckNewPassword(*first);
    if (password.Rule != PasswordRule::Accepted)
        return password;
    Write(context.Errors, QStringLiteral("\nNeues Passwort wiederholen: "));
    if (ReadInputLine(context, false) != first) {
        *mismatch = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
        return std::nullopt;
    }
    return password;
}

// The new password, asked twice at the terminal or read as one line from the standard input; on failure the
// reason, and nothing when it was refused.
std::optional<TNewPassword> ReadNewPassword(const TCommandLineContext& context, bool fromStandardInput,
                                            QString* problem)
{
    if (!fromStandardInput) {
        std::optional<TNewPassword> password = AskTwice(context, problem);
        if (password && password->Rule != PasswordRule::Accepted)
            *problem = DescribePasswordRule(password->Rule);
        return password && password->Rule == PasswordRule::Accepted ? password : std::nullopt;
    }
    const std::optional<QByteArray> line = ReadInputLine(context, true);
    const TNewPassword password = CheckNewPassword(line.value_or(QByteArray()));
    if (password.Rule != PasswordRule::Accepted) {
        *problem = DescribePasswordRule(password.Rule);
        return std::nullopt;
    }
    // "echo Passwort | tavessa …" in the Windows command prompt passes the blank before the "|" along. A
    // password that begins or ends with a blank is hard to type the same way again, so it is refused.
    if (password.Password.front().isSpace() || password.Password.back().isSpace()) {
        *problem = QStringLiteral(
            "Das Passwort beginnt oder endet mit einem Leerzeichen, das beim Eintippen leicht fehlt (ein "
            "„echo Passwort |“ in der Eingabeaufforderung hängt eines an). Bitte ohne Leerzeichen am Anfang "
            "und am Ende angeben.");
        return std::nullopt;
    }
    return password;
}

// Puts `record` into the school's password file and says so with `saved`. Reported while the writer still
// holds its lock, so that no other writer's record is in the file by then.
int WriteRecord(const TCommandLineContext& context, const QByteArray& record, const QString& saved)
{
    bool reported = false;
    const TAccessWrite write = WriteAccessFile(context.AccessFilePath, record, context.TrustedOwner, [&] {
        reported = Write(context.Output, saved.arg(context.AccessFilePath));
    });
    if (write.Replaced) {
        // The old record is gone: saying "nothing changed" would send the administrator away from a machine
        // whose settings are now locked.
        Write(context.Errors,
              QStringLiteral("tavessa: %1 Die Einstellungen bleiben gesperrt, bis das Passwort neu gesetzt "
                             "ist.\n")
                  .arg(write.Error));
        return 1;
    }
    if (!write.Error.isEmpty())
        return Fail(context, write.Error);
    if (!reported) {
        Write(context.Errors,
              QStringLiteral("tavessa: Der neue Passworteintrag ist gespeichert, aber die Meldung "
                             "darüber kann nicht ausgegeben werden.\n"));
        return 1;
    }
    return 0;
}

// Why the school's password file may not be written by this process; empty when it may.
QString WriteProblem(const TCommandLineContext& context)
{
    if (!context.IsAdministrator)
        return QStringLiteral("Das Passwort kann nur mit Administratorrechten gesetzt werden, zum "
                              "Beispiel mit %1.")
            .arg(SetPasswordCommand());
    // There even root may be an ordinary user, and what it writes may land in a private copy of the folder.
    return context.NamespaceProblem;
}

int SetPassword(const TCommandLineContext& context, bool fromStandardInput)
{
    const QString problem = WriteProblem(context);
    if (!problem.isEmpty())
        return Fail(context, problem);
    QString refused;
    const std::optional<TNewPassword> password = ReadNewPassword(context, fromStandardInput, &refused);
    if (!password)
        return Fail(context, refused);
    const std::optional<QByteArray> record = HashPassword(password->Password);
    if (!record)
        return Fail(context, QStringLiteral("Für den Hash fehlt der Arbeitsspeicher."));
    return WriteRecord(context, *record, QStringLiteral("Das neue Passwort ist in %1 gespeichert.\n"));
}

// Prints the record for a new password, for --set-password-record on other machines; writes nothing.
int HashNewPassword(const TCommandLineContext& context, bool fromStandardInput)
{
    QString refused;
    const std::optional<TNewPassword> password = ReadNewPassword(context, fromStandardInput, &refused);
    if (!password) {
        Write(context.Errors, QStringLiteral("tavessa: %1\n").arg(refused));
        return 1;
    }
    const std::optional<QByteArray> record = HashPassword(password->Password);
    if (!record) {
        Write(context.Errors, QStringLiteral("tavessa: Für den Hash fehlt der Arbeitsspeicher.\n"));
        return 1;
    }
    return Print(context, QString::fromLatin1(*record + '\n'));
}

// Installs a record made by --hash-password, read as one line from the standard input, after the same
// checks as every reader makes; the password itself never travels.
int SetPasswordRecord(const TCommandLineContext& context)
{
    const QString problem = WriteProblem(context);
    if (!problem.isEmpty())
        return Fail(context, problem);
    const std::optional<QByteArray> line = ReadInputLine(context, true);
    if (!line || line->trimmed().isEmpty())
        return Fail(context, QStringLiteral("Die Eingabe endete vor dem Passworteintrag."));
    switch (ExamineRecord(*line)) {
    case RecordShape::Accepted:
        break;
    case RecordShape::OldFormat:
        return Fail(context,
                    QStringLiteral("Der Eintrag hat das veraltete Format einer früheren Version; bitte mit "
                                   "tavessa --hash-password einen neuen erzeugen."));
    case RecordShape::OutOfBounds:
        return Fail(context, QStringLiteral("Der Eintrag verlangt eine zu schwache oder eine zu aufwendige "
                                            "Prüfung; bitte mit tavessa --hash-password einen neuen "
                                            "erzeugen."));
    case RecordShape::Malformed:
        return Fail(context, QStringLiteral("Die Eingabe ist kein gültiger Passworteintrag, wie ihn tavessa "
                                            "--hash-password ausgibt."));
    }
    return WriteRecord(context, *line, QStringLiteral("Der Passworteintrag ist in %1 gespeichert.\n"));
}

// Says whether a password opens the settings on this machine, as the password dialog would decide.
int CheckPassword(const TCommandLineContext& context, bool fromStandardInput)
{
    std::optional<QByteArray> typed;
    {
        std::optional<THiddenInput> hidden;
        if (!fromStandardInput) {
            hidden.emplace(context);
            Write(context.Errors, QStringLiteral("Passwort: "));
        }
        typed = ReadInputLine(context, fromStandardInput);
    }
    if (!typed) {
        Write(context.Errors, QStringLiteral("tavessa: Die Eingabe endete vor dem Passwort.\n"));
        return 1;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString password = decoder(*typed);
    const TAccessCheck check =
        CheckAccessPassword(decoder.hasError() ? QString() : password, context.AccessFilePath,
                            context.BuiltInRecord, context.TrustedOwner);
    switch (check.Verdict) {
    case AccessVerdict::Granted:
        return Print(context, QStringLiteral("Das Passwort öffnet die Einstellungen.\n"));
    case AccessVerdict::Refused:
        Write(context.Errors, QStringLiteral("tavessa: Das Passwort öffnet die Einstellungen nicht.\n"));
        return 1;
    case AccessVerdict::NotSet:
        Write(context.Errors,
              QStringLiteral("tavessa: Die Einstellungen sind gesperrt, weil noch kein Passwort "
                             "festgelegt ist. Das geht mit %1.\n")
                  .arg(SetPasswordCommand()));
        return 1;
    case AccessVerdict::Locked:
        Write(context.Errors,
              QStringLiteral("tavessa: Die Einstellungen sind gesperrt, weil die Passwortdatei %1 "
                             "nicht verwendet werden kann: %2\n")
                  .arg(context.AccessFilePath, check.Reason));
        return 1;
    case AccessVerdict::Isolated:
        Write(context.Errors,
              QStringLiteral("tavessa: Die Einstellungen sind gesperrt: %1\n").arg(check.Reason));
        return 1;
    }
    return 1;
}

} // namespace

std::optional<int> RunCommandLine(const QStringList& arguments, const TCommandLineContext& context)
{
    QCommandLineParser parser;
    // "-platform offscreen" as the toolkit writes its options, and "--help" as ours.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Tavessa – Übungsprogramm für Oxidationszahlen. Ohne Optionen öffnet sich das "
                       "Programmfenster."));
    // Qt's own help option would also offer --help-all for the toolkit's options, which are not ours to
    // explain; this one has the same names and the toolkit's German text.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption setPassword(
        QStringLiteral("set-password"),
        QStringLiteral("Legt das Passwort für die Einstellungen fest (nur mit Administratorrechten). Es wird "
                       "zweimal ohne Anzeige abgefragt und als Hash in %1 gespeichert.")
            .arg(context.AccessFilePath));
    const QCommandLineOption hashPassword(
        QStringLiteral("hash-password"),
        QStringLiteral("Fragt ein neues Passwort zweimal ohne Anzeige ab und gibt nur seinen Passworteintrag "
                       "(den Hash) aus, für --set-password-record auf anderen Rechnern. Ändert nichts."));
    const QCommandLineOption setPasswordRecord(
        QStringLiteral("set-password-record"),
        QStringLiteral("Liest einen Passworteintrag von --hash-password als eine Zeile von der "
                       "Standardeingabe, prüft ihn und speichert ihn in %1 (nur mit Administratorrechten), "
                       "für Verteilungswerkzeuge.")
            .arg(context.AccessFilePath));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral(
            "Mit --set-password, --check-password oder --hash-password: liest das Passwort als eine "
            "Zeile (UTF-8) von der Standardeingabe, für Installationsskripte."));
    const QCommandLineOption checkPassword(
        QStringLiteral("check-password"),
        QStringLiteral(
            "Fragt ein Passwort ohne Anzeige ab und sagt, ob es auf diesem Rechner die Einstellungen "
            "öffnet (Rückgabewert 0) oder nicht (1), und warum nicht."));
    parser.addOptions({setPassword, checkPassword, hashPassword, setPasswordRecord, passwordStdin});
    for (const char* name : ToolkitOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("Wert"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : ToolkitSwitches) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments))
        return WrongUse(context, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return WrongUse(
            context,
            QStringLiteral("Unerwartete Angabe „%1“.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        // The usage line names the program as it was called; it is called by its name.
        QString text = parser.helpText();
        const QString called = QCoreApplication::arguments().value(0);
        if (!called.isEmpty())
            text.replace(text.indexOf(called), called.size(), QStringLiteral("tavessa"));
        return Print(context, text);
    }
    if (parser.isSet(version))
        return Print(context, QStringLiteral("tavessa %1\n").arg(ProgramVersion()));
    const int commands = int(parser.isSet(setPassword)) + int(parser.isSet(checkPassword)) +
                         int(parser.isSet(hashPassword)) + int(parser.isSet(setPasswordRecord));
    if (commands > 1)
        return WrongUse(context, QStringLiteral("--set-password, --check-password, --hash-password und "
                                                "--set-password-record gehen nur einzeln."));
    const bool asksForPassword =
        parser.isSet(setPassword) || parser.isSet(checkPassword) || parser.isSet(hashPassword);
    if (parser.isSet(passwordStdin) && !asksForPassword)
        return WrongUse(context, QStringLiteral("--password-stdin gilt nur zusammen mit --set-password, "
                                                "--check-password oder --hash-password."));
    if (commands == 0)
        return std::nullopt;
    // Each of them reads its input; where that would share a console with another reader, none reads.
    if (!context.InputProblem.isEmpty()) {
        Write(context.Errors, QStringLiteral("tavessa: %1\n").arg(context.InputProblem));
        return 1;
    }
    if (parser.isSet(setPassword))
        return SetPassword(context, parser.isSet(passwordStdin));
    if (parser.isSet(checkPassword))
        return CheckPassword(context, parser.isSet(passwordStdin));
    if (parser.isSet(hashPassword))
        return HashNewPassword(context, parser.isSet(passwordStdin));
    return SetPasswordRecord(context);
}

std::optional<int> HandleCommandLine(int argc, char* argv[], const QString& accessFilePath,
                                     TAccessOwner trustedOwner)
{
    // The usual start without options goes straight to the window.
    if (argc <= 1)
        return std::nullopt;
    std::optional<int> exitCode;
    {
        const QCoreApplication application(argc, argv);
        InstallToolkitTranslation(QCoreApplication::instance());
        QFile input;
        QFile output;
        QFile errors;
        OpenStandardStreams(&input, &output, &errors);
        TCommandLineContext context;
        context.AccessFilePath = accessFilePath;
        context.TrustedOwner = trustedOwner;
        context.IsAdministrator = IsAdministrator();
        context.Input = &input;
        context.Output = &output;
        context.Errors = &errors;
        context.BuiltInRecord = BuiltInPasswordRecord();
        context.NamespaceProblem = UserNamespaceProblem();
        if (InputIsTerminal()) {
            context.SetEcho = SetTerminalEcho;
            context.ReadConsoleLine = ConsoleLineReader();
        }
        context.InputProblem = ConsoleInputProblem();
        exitCode = RunCommandLine(QCoreApplication::arguments(), context);
    }
    return exitCode;
}

QStringList ToolkitArguments(const QStringList& arguments)
{
    const auto takesValue = [](const QString& name) {
        return name.startsWith(QLatin1Char('-')) &&
               std::any_of(std::begin(ToolkitOptionsWithValue), std::end(ToolkitOptionsWithValue),
                           [&](const char* option) { return name.mid(1) == QLatin1String(option); });
    };
    QStringList result;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        QString name = argument;
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (index > 0 && equals > 1 && takesValue(name.left(equals))) {
            result << name.left(equals) << name.mid(equals + 1);
        } else if (index > 0 && takesValue(name) && index + 1 < arguments.size()) {
            // The value that follows is the option's, whatever it looks like.
            result << argument << arguments[index + 1];
            ++index;
        } else {
            result << argument;
        }
    }
    return result;
}

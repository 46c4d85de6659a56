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
    const std::optional<QByteArray> first = ReadLine(context.Input);
    if (!first) {
        *mismatch = QStringLiteral("Die Eingabe endete vor dem Passwort.");
        return std::nullopt;
    }
    const TNewPassword password = CheckNewPassword(*first);
    if (password.Rule != PasswordRule::Accepted)
        return password;
    Write(context.Errors, QStringLiteral("\nNeues Passwort wiederholen: "));
    if (ReadLine(context.Input) != first) {
        *mismatch = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
        return std::nullopt;
    }
    return password;
}

int SetPassword(const TCommandLineContext& context, bool fromStandardInput)
{
    if (!context.IsAdministrator)
        return Fail(context,
                    QStringLiteral("Das Passwort kann nur mit Administratorrechten gesetzt werden, zum "
                                   "Beispiel mit %1.")
                        .arg(SetPasswordCommand()));
    // There even root may be an ordinary user, and what it writes may land in a private copy of the folder.
    if (!context.NamespaceProblem.isEmpty())
        return Fail(context, context.NamespaceProblem);
    std::optional<TNewPassword> password;
    QString problem;
    if (fromStandardInput) {
        const std::optional<QByteArray> line = ReadLine(context.Input);
        password = CheckNewPassword(line.value_or(QByteArray()));
    } else {
        password = AskTwice(context, &problem);
    }
    if (!password)
        return Fail(context, problem);
    if (password->Rule != PasswordRule::Accepted)
        return Fail(context, DescribePasswordRule(password->Rule));
    const std::optional<QByteArray> record = HashPassword(password->Password);
    if (!record)
        return Fail(context, QStringLiteral("Für den Hash fehlt der Arbeitsspeicher."));
    // Reported while the writer still holds its lock, so that no other writer's password is in the file by
    // then.
    bool reported = false;
    const QString error = WriteAccessFile(context.AccessFilePath, *record, context.TrustedOwner, [&] {
        reported =
            Write(context.Output,
                  QStringLiteral("Das neue Passwort ist in %1 gespeichert.\n").arg(context.AccessFilePath));
    });
    if (!error.isEmpty())
        return Fail(context, error);
    if (!reported) {
        Write(context.Errors,
              QStringLiteral("tavessa: Das neue Passwort ist gespeichert, aber die Meldung darüber "
                             "kann nicht ausgegeben werden.\n"));
        return 1;
    }
    return 0;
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
        typed = ReadLine(context.Input);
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
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Mit --set-password oder --check-password: liest das Passwort als eine Zeile von der "
                       "Standardeingabe, für Installationsskripte."));
    const QCommandLineOption checkPassword(
        QStringLiteral("check-password"),
        QStringLiteral(
            "Fragt ein Passwort ohne Anzeige ab und sagt, ob es auf diesem Rechner die Einstellungen "
            "öffnet (Rückgabewert 0) oder nicht (1), und warum nicht."));
    parser.addOptions({setPassword, checkPassword, passwordStdin});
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
    if (parser.isSet(setPassword) && parser.isSet(checkPassword))
        return WrongUse(context, QStringLiteral("--set-password und --check-password gehen nur einzeln."));
    if (parser.isSet(passwordStdin) && !parser.isSet(setPassword) && !parser.isSet(checkPassword))
        return WrongUse(context, QStringLiteral("--password-stdin gilt nur zusammen mit --set-password oder "
                                                "--check-password."));
    if (parser.isSet(setPassword))
        return SetPassword(context, parser.isSet(passwordStdin));
    if (parser.isSet(checkPassword))
        return CheckPassword(context, parser.isSet(passwordStdin));
    return std::nullopt;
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
        if (InputIsTerminal())
            context.SetEcho = SetTerminalEcho;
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

#include "CommandLine.h"

#include "ProgramInfo.h"
#include "ToolkitTranslation.h"
#include "access/AccessFile.h"
#include "access/PasswordRecord.h"
#include "access/PasswordRules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <csignal>
#include <termios.h>
#include <unistd.h>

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

void Write(QIODevice* device, const QString& text)
{
    device->write(text.toUtf8());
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
                                   "Beispiel mit „sudo tavessa --set-password“."));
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
    const QString error = WriteAccessFile(context.AccessFilePath, *record, context.TrustedOwner);
    if (!error.isEmpty())
        return Fail(context, error);
    Write(context.Output,
          QStringLiteral("Das neue Passwort ist in %1 gespeichert.\n").arg(context.AccessFilePath));
    return 0;
}

// The terminal as it was before typing was hidden, put back when a signal ends the program at the prompt.
termios g_terminal = {};
volatile sig_atomic_t g_terminalHidden = 0;
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminalAndEnd(int signal)
{
    if (g_terminalHidden)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void SetTerminalEcho(bool on)
{
    if (on) {
        if (!g_terminalHidden)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_terminal);
        g_terminalHidden = 0;
        for (const int signal : EndingSignals)
            ::signal(signal, SIG_DFL);
        return;
    }
    if (::tcgetattr(STDIN_FILENO, &g_terminal) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = RestoreTerminalAndEnd;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals)
        ::sigaction(signal, &action, nullptr);
    g_terminalHidden = 1;
    termios hidden = g_terminal;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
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
        QStringLiteral(
            "Mit --set-password: liest das neue Passwort als eine Zeile von der Standardeingabe, für "
            "Installationsskripte."));
    parser.addOptions({setPassword, passwordStdin});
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
        Write(context.Output, text);
        return 0;
    }
    if (parser.isSet(version)) {
        Write(context.Output, QStringLiteral("tavessa %1\n").arg(ProgramVersion()));
        return 0;
    }
    if (parser.isSet(passwordStdin) && !parser.isSet(setPassword))
        return WrongUse(context, QStringLiteral("--password-stdin gilt nur zusammen mit --set-password."));
    if (parser.isSet(setPassword))
        return SetPassword(context, parser.isSet(passwordStdin));
    return std::nullopt;
}

std::optional<int> HandleCommandLine(int argc, char* argv[])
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
        input.open(stdin, QIODevice::ReadOnly);
        output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
        errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
        TCommandLineContext context;
        context.AccessFilePath = ConfiguredAccessFilePath();
        context.IsAdministrator = ::geteuid() == 0;
        context.Input = &input;
        context.Output = &output;
        context.Errors = &errors;
        if (::isatty(STDIN_FILENO))
            context.SetEcho = SetTerminalEcho;
        exitCode = RunCommandLine(QCoreApplication::arguments(), context);
    }
    return exitCode;
}

#include "CommandLine.h"

#include "PasswordCheck.h"
#include "trainer/PasswordHash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <termios.h>
#include <unistd.h>

namespace {

const QStringList OwnOptions = {
    QStringLiteral("-h"),        QStringLiteral("--help"),         QStringLiteral("-v"),
    QStringLiteral("--version"), QStringLiteral("--set-password"), QStringLiteral("--password-stdin")};

void Write(QIODevice* device, const QString& text)
{
    device->write(text.toUtf8());
}

QString HelpText(const QString& accessFilePath)
{
    return QStringLiteral(
               "Aufruf: tavessa [Optionen]\n"
               "Tavessa – Übungsprogramm für Oxidationszahlen. Ohne Optionen öffnet sich das "
               "Programmfenster.\n"
               "\n"
               "Optionen:\n"
               "  -h, --help          Zeigt diese Hilfe an.\n"
               "  -v, --version       Zeigt die Versionsnummer an.\n"
               "  --set-password      Legt das Passwort für die Einstellungen fest (nur mit "
               "Administratorrechten).\n"
               "                      Es wird zweimal ohne Anzeige abgefragt und als Hash in\n"
               "                      %1 gespeichert.\n"
               "  --password-stdin    Mit --set-password: liest das neue Passwort als eine Zeile von der\n"
               "                      Standardeingabe, für Installationsskripte.\n")
        .arg(accessFilePath);
}

// One line without its line break; nothing at the end of the input.
std::optional<QString> ReadLine(QIODevice* input)
{
    QByteArray line = input->readLine();
    if (line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

int Fail(const TCommandLineContext& context, const QString& message)
{
    Write(context.Errors, QStringLiteral("tavessa: %1\n").arg(message));
    return 1;
}

int SetPassword(const TCommandLineContext& context, bool fromStandardInput)
{
    const QString unchanged = QStringLiteral(" Es wurde nichts geändert.");
    if (!context.IsAdministrator)
        return Fail(context,
                    QStringLiteral("Das Passwort kann nur mit Administratorrechten gesetzt werden, zum "
                                   "Beispiel mit „sudo tavessa --set-password“.") +
                        unchanged);
    std::optional<QString> password;
    if (fromStandardInput) {
        password = ReadLine(context.Input);
    } else {
        context.SetEcho(false);
        Write(context.Errors, QStringLiteral("Neues Passwort: "));
        password = ReadLine(context.Input);
        Write(context.Errors, QStringLiteral("\nNeues Passwort wiederholen: "));
        const std::optional<QString> repeated = ReadLine(context.Input);
        context.SetEcho(true);
        Write(context.Errors, QStringLiteral("\n"));
        if (password != repeated)
            return Fail(context, QStringLiteral("Die beiden Eingaben stimmen nicht überein.") + unchanged);
    }
    if (!password || password->isEmpty())
        return Fail(context, QStringLiteral("Das Passwort darf nicht leer sein.") + unchanged);
    const QString error = WriteAccessFile(context.AccessFilePath, MakePasswordRecord(*password));
    if (!error.isEmpty())
        return Fail(context, error + unchanged);
    Write(context.Output,
          QStringLiteral("Das neue Passwort ist in %1 gespeichert.\n").arg(context.AccessFilePath));
    return 0;
}

void SetTerminalEcho(bool on)
{
    termios settings = {};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0)
        return;
    if (on)
        settings.c_lflag |= ECHO;
    else
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings);
}

} // namespace

std::optional<int> RunCommandLine(const QStringList& arguments, const TCommandLineContext& context)
{
    bool ownOptionGiven = false;
    for (const QString& argument : arguments.mid(1))
        ownOptionGiven = ownOptionGiven || OwnOptions.contains(argument.section(QLatin1Char('='), 0, 0));
    // Anything else belongs to the toolkit (-platform, -style, …), which reads it when the window opens.
    if (!ownOptionGiven)
        return std::nullopt;

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption setPassword(QStringLiteral("set-password"), QString());
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"), QString());
    parser.addOptions({help, version, setPassword, passwordStdin});
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString wrong = parser.unknownOptionNames().isEmpty()
                                  ? parser.positionalArguments().value(0)
                                  : parser.unknownOptionNames().constFirst();
        Write(context.Errors,
              QStringLiteral("tavessa: Unbekannte Angabe „%1“. Hilfe: tavessa --help\n").arg(wrong));
        return 2;
    }
    if (parser.isSet(help)) {
        Write(context.Output, HelpText(context.AccessFilePath));
        return 0;
    }
    if (parser.isSet(version)) {
        Write(context.Output, QStringLiteral("tavessa %1\n").arg(ProgramVersion()));
        return 0;
    }
    if (parser.isSet(passwordStdin) && !parser.isSet(setPassword)) {
        Write(context.Errors,
              QStringLiteral("tavessa: --password-stdin gilt nur zusammen mit --set-password.\n"));
        return 2;
    }
    return SetPassword(context, parser.isSet(passwordStdin));
}

std::optional<int> HandleCommandLine(int argc, char* argv[])
{
    // The usual start without options goes straight to the window.
    if (argc <= 1)
        return std::nullopt;
    const QCoreApplication application(argc, argv);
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
    return RunCommandLine(QCoreApplication::arguments(), context);
}

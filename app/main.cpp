#include "CommandLine.h"
#include "Console.h"
#include "Startup.h"
#include "access/AccessFile.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QtMessageHandler g_toolkitHandler = nullptr;

struct THeldMessage
{
    QtMsgType Type;
    QByteArray Category;
    QString Text;
};
std::vector<THeldMessage> g_heldMessages;

// The platform plugin that the toolkit looked for and did not find, from its own warning; empty when every
// plugin asked for was there.
QString MissingPlatformPlugin()
{
    static const QLatin1String NotFound("Could not find the Qt platform plugin \"");
    for (const THeldMessage& held : g_heldMessages) {
        if (held.Text.startsWith(NotFound)) {
            const qsizetype start = NotFound.size();
            return held.Text.mid(start, held.Text.indexOf(QLatin1Char('"'), start) - start);
        }
    }
    return {};
}

// While it connects to the display, the toolkit's messages are held here and passed on once it is connected.
// Without a login session (a program started from an installation script, a kiosk or service account) it
// looks in vain for the session's runtime directory and says so; the program keeps no files there, so that
// notice is left out. When no window can be opened the toolkit would abort with its own English lines: the
// program says why in German instead (a platform plugin that is not installed, or no display) and ends
// with 1. With QT_DEBUG_PLUGINS set, the toolkit's own lines come first, for whoever looks for the cause.
void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
         message.startsWith(QLatin1String("Detected locale \"C\" with character encoding"))))
        return;
    if (type != QtFatalMsg) {
        g_heldMessages.push_back({type, QByteArray(context.category), message});
        return;
    }
    if (qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0) {
        for (const THeldMessage& held : g_heldMessages)
            std::fprintf(stderr, "%s: %s\n", held.Category.constData(), qPrintable(held.Text));
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    const QString missing = MissingPlatformPlugin();
    if (!missing.isEmpty()) {
        const QString text =
            QStringLiteral("tavessa: Das Programmfenster kann nicht geöffnet werden, weil das "
                           "Qt-Plattformmodul „%1“ nicht geladen werden kann: es ist nicht "
                           "installiert.")
                .arg(missing);
        std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
    } else {
        std::fputs("tavessa: Das Programmfenster kann nicht geöffnet werden, weil keine grafische Anzeige "
                   "erreichbar ist. Ohne Anzeige gehen nur --help, --version, --set-password und "
                   "--check-password.\n",
                   stderr);
    }
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    RestrictLibrarySearch();
    // Options such as --version work without a display, so they are done before the toolkit looks for one.
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv, ConfiguredAccessFilePath()))
        return *exitCode;
    // The toolkit keeps reading its arguments while it runs, so they live as long as main.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    std::vector<QByteArray> toolkitArguments;
    for (const QString& argument : ToolkitArguments(arguments))
        toolkitArguments.push_back(argument.toLocal8Bit());
    std::vector<char*> toolkitArgv;
    for (QByteArray& argument : toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArguments.size());
    g_toolkitHandler = qInstallMessageHandler(WhileConnecting);
    QApplication application(toolkitArgc, toolkitArgv.data());
    qInstallMessageHandler(g_toolkitHandler);
    for (const THeldMessage& held : g_heldMessages)
        g_toolkitHandler(held.Type, QMessageLogContext(nullptr, 0, nullptr, held.Category.constData()),
                         held.Text);
    g_heldMessages.clear();
    StartApplication();
    return application.exec();
}

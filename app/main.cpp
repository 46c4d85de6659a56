#include "CommandLine.h"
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

// While it connects to the display, the toolkit's messages are held here and passed on once it is connected.
// Without a login session (a program started from an installation script, a kiosk or service account) it
// looks in vain for the session's runtime directory and says so; the program keeps no files there, so that
// notice is left out. When no display can be reached the toolkit would abort with its own English lines: the
// program says so in German instead and ends with 1.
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
    std::fputs("tavessa: Das Programmfenster kann nicht geöffnet werden, weil keine grafische Anzeige "
               "erreichbar ist. Ohne Anzeige gehen nur --help, --version und --set-password.\n",
               stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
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

#include "CommandLine.h"
#include "Startup.h"

#include <QApplication>

namespace {

QtMessageHandler g_toolkitHandler = nullptr;

// While picking its platform, the toolkit looks for a Flatpak marker in the login session's runtime
// directory. Without a login session (a program started from an installation script, a kiosk or service
// account) there is no such directory: the toolkit says so on standard error and uses a private one. The
// program keeps no files there, so that one notice is left out; every other message goes through.
void WithoutRuntimeDirectoryNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_toolkitHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // Options such as --version work without a display, so they are done before the toolkit looks for one.
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv))
        return *exitCode;
    g_toolkitHandler = qInstallMessageHandler(WithoutRuntimeDirectoryNotice);
    QApplication application(argc, argv);
    qInstallMessageHandler(g_toolkitHandler);
    StartApplication();
    return application.exec();
}

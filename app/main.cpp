#include "CommandLine.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Options such as --version work without a display, so they are done before the toolkit looks for one.
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv))
        return *exitCode;
    QApplication application(argc, argv);
    StartApplication();
    return application.exec();
}

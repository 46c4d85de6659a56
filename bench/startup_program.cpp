// The program's own start-up, up to the first paint of its main window, then exit; measured by bench_startup.
#include "FirstPaintExit.h"
#include "Startup.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    StartApplication();
    QWidget* mainWindow = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("MainForm"))
            mainWindow = window;
    }
    if (!mainWindow) {
        std::fputs("no main window\n", stderr);
        return 2;
    }
    new TFirstPaintExit(mainWindow);
    return application.exec();
}

// The least a Qt Widgets program pays to show a main window: an empty QMainWindow with a menu and a status
// bar, painted once, then exit. bench_startup compares the program's start-up against it.
#include "FirstPaintExit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Datei"));
    window.statusBar();
    window.resize(621, 436);
    new TFirstPaintExit(&window);
    window.show();
    return application.exec();
}

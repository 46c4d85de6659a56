// The least a Qt Widgets page in the browser costs: a main window with one menu of one action, a status bar
// and an empty client area, linked as the program is. scripts/web/bench.py weighs and times Tavessa's page
// against this one.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Programm"));
    QAction* quit = menu->addAction(QStringLiteral("Beenden"));
    QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);
    window.statusBar();
    window.setCentralWidget(new QWidget);
    // Tavessa's main window's size. Qt's page shows the first window filling the page, as it does Tavessa's,
    // so both paint the same number of pixels either way.
    window.resize(621, 436);
    window.show();
    return application.exec();
}

#include "PlatformAdapters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

int verdictPauseMs = 3000;

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, ScreenText(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace

QString ScreenText(const QString& text)
{
    QString screen = text;
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return screen;
}

void ShowInformation(QWidget* parent, const QString& text)
{
    ShowMessage(parent, QMessageBox::Information, QStringLiteral("Information"), text);
}

void ShowError(QWidget* parent, const QString& text)
{
    ShowMessage(parent, QMessageBox::Critical, QStringLiteral("Fehler"), text);
}

void SetVerdictPauseMs(int ms)
{
    verdictPauseMs = ms < 0 ? 0 : ms;
}

int VerdictPauseMs()
{
    return verdictPauseMs;
}

int PauseWithoutUserInput(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int waits = 0;
    // A timer may wake a little early; wait again for whatever is left. A wait that ends before its timer fired
    // was ended by the application quitting, and from then on every event loop returns at once: waiting again
    // would spin until the time is up.
    for (qint64 left = ms; left > 0; left = ms - elapsed.elapsed()) {
        QEventLoop loop;
        bool timerFired = false;
        QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, [&loop, &timerFired] {
            timerFired = true;
            loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        ++waits;
        if (!timerFired)
            break;
    }
    return waits;
}

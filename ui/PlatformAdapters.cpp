#include "PlatformAdapters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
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
    // A timer may wake a little early; wait again for whatever is left. A wait that ends before its timer
    // fired was ended by the application quitting, and from then on every event loop returns at once: waiting
    // again would spin until the time is up.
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

namespace {

// The frame that the window manager gives the program's windows: the title bar above and the same border on
// the other sides (another window's bottom resize handle is left out, so that it cannot move a centred
// dialog). Read from another window on screen, because a hidden window's own frame is not known reliably.
QMargins FrameMargins(const QWidget* window)
{
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible())
            continue;
        const QRect frame = other->frameGeometry();
        const QRect client = other->geometry();
        if (frame != client && frame.contains(client)) {
            const int border = client.left() - frame.left();
            return {border, client.top() - frame.top(), border, border};
        }
    }
    return {};
}

} // namespace

void PlaceWindowFrame(QWidget* window, const QPoint& place)
{
    // The client area is placed, not the frame: Qt reads a position as the frame's only once the window
    // manager has framed the window, so moving the frame would land elsewhere on the first showing.
    const QMargins margins = FrameMargins(window);
    window->setGeometry(QRect(place + QPoint(margins.left(), margins.top()), window->size()));
}

QPoint CentredFramePlace(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect frame(QPoint(), window->size().grownBy(FrameMargins(window)));
    frame.moveCenter(screen->availableGeometry().center());
    return frame.topLeft();
}

#include "VerdictPause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>
#include <vector>

namespace {

int verdictPauseMs = 3000;

// A loop that excludes user input leaves the learner's clicks and keys in the toolkit's queue, but a platform
// that hands them over at once (the browser's) bypasses that queue and they would reach a window inside the
// pause. This filter holds such input at its window and posts it there again when the pause is over, in the
// order it came, as the queue does.
class THeldInput : public QObject
{
public:
    THeldInput() { QCoreApplication::instance()->installEventFilter(this); }

    ~THeldInput() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [window, event] : m_held) {
            if (window)
                QCoreApplication::postEvent(window, event.release());
        }
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!receiver->isWindowType() || !event->spontaneous() || !IsUserInput(event->type()))
            return false;
        m_held.emplace_back(static_cast<QWindow*>(receiver), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    static bool IsUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    std::vector<std::pair<QPointer<QWindow>, std::unique_ptr<QEvent>>> m_held;
};

} // namespace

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
    const THeldInput heldInput;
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

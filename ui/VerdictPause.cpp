#include "VerdictPause.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

int verdictPauseMs = 3000;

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

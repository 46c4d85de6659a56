#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Ends the process right after the first paint of a window: the quit is queued behind the paint event, so the
// whole window (its children included) is painted and flushed before the event loop returns.
class TFirstPaintExit : public QObject
{
public:
    explicit TFirstPaintExit(QWidget* window) : QObject(window)
    {
        window->installEventFilter(this);
        // A window that never paints is a broken measurement, not a slow one.
        QTimer::singleShot(20000, this, [] {
            std::fputs("no paint within 20 s\n", stderr);
            std::exit(3);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

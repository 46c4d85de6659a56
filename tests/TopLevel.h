#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// The program's window of that objectName, or null while there is none. Each window exists at most once; a
// second one of the same name ends the test run.
inline QWidget* TopLevel(const QString& name)
{
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name) {
            if (found)
                qFatal("window %s exists twice", qPrintable(name));
            found = window;
        }
    }
    return found;
}

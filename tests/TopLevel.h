#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// The program's window of that objectName, or null while there is none.
inline QWidget* TopLevel(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

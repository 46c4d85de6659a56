#pragma once

#include <QString>

class QWidget;

// Message texts keep carriage returns as their line breaks; on screen each one becomes a line break.
QString ScreenText(const QString& text);

// A modal message box with one "OK" button, titled "Information" or "Fehler" by its kind.
void ShowInformation(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);

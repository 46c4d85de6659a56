#pragma once

#include <QMessageBox>
#include <QString>

class QPoint;
class QWidget;

// Message texts keep carriage returns as their line breaks; on screen each one becomes a line break.
QString ScreenText(const QString& text);

// A modal message box with one "OK" button, titled "Information" or "Fehler" by its kind.
void ShowInformation(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);

// Length of the pause that keeps a verdict on screen after a check; 3000 ms unless changed.
void SetVerdictPauseMs(int ms);
int VerdictPauseMs();

// Waits `ms` milliseconds with the windows still painted and the learner's input held back: clicks and keys
// arriving meanwhile are handled after the pause. Ends early when the application quits. Returns how many
// nested event loops it ran, so that a test can see it never spins.
int PauseWithoutUserInput(int ms);

// Puts a window's frame (title bar and border included) with its top left corner at `place`. Before its first
// showing a window has no frame yet; it is placed as if it had the frame of the program's other framed
// windows, so that it opens at the same place every time, with or without a window manager.
void PlaceWindowFrame(QWidget* window, const QPoint& place);

// The place of a window's frame centred on its screen.
QPoint CentredFramePlace(const QWidget* window);

#pragma once

class QWidget;

// Keeps the open modal dialog reachable for as long as `owner` exists: whenever a window it blocks takes the
// keyboard focus (a click on the main window, Alt+Tab, the dock), the dialog is shown again if it was
// minimised, raised and given the focus back, so that Enter and Esc reach it.
void KeepModalDialogInFront(QWidget* owner);

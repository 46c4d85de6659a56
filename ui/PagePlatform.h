#pragma once

#include <QString>

#include <initializer_list>

class QWidget;

// What the windows need from a browser's page that a desktop gives them by itself. On the desktop both do
// nothing (ui/PagePlatformNone.cpp); in the browser see ui/PagePlatformWeb.cpp.

// Where the toolkit's accessibility bridge does not pass announcements on (the browser), the page says them
// itself, in a live region that screen readers read. Elsewhere the platform's bridge carries them.
void AnnounceInPage(const QString& text);

// Makes the faces the windows were drawn with known to the toolkit, where the system does not provide them: a
// browser gives a page none of its fonts, and Qt's own face there (DejaVu Sans) is wider than Liberation
// Sans, so captions would be cut. Called before the program's font is chosen. Elsewhere the system has them.
void AddPageFonts();

// Keeps a phone's or tablet's on-screen keyboard for the fields that need one, the password, from the start
// of the program on. In the browser the toolkit hands the page's keys to every control through a hidden text
// field, which would call up the keyboard at any tap. The desktop shows its own.
void KeepOnScreenKeyboardForPasswords();

// Gives a window its place on the page now, before any of its controls changes. In the browser Qt 6.8's
// accessibility bridge looks up the page element of a window that exists but has no place yet and crashes;
// a window made at once, with the bridge told nothing while it is made, never is in that state.
void PlaceOnPage(QWidget* window);

// Called once the main window is shown: in the browser gives the dialogs their places on the page, after the
// main window's first frame, so that the learner sees the window sooner, and then gives the main window the
// keyboard, as a desktop gives it a program's new window (Qt activates every window as it gets its place, and
// a window on a page becomes active only when clicked: no key, not Tab nor the access keys, would reach the
// program until then). On the desktop the window manager does the latter; asking there would be a request for
// activation, which a Wayland compositor may show as a call for attention.
void StartDialogsOnPage(QWidget* main, std::initializer_list<QWidget*> dialogs);

// Whether a message box may run its loop inside a dialog's loop. Qt 6.8.2 in the browser shows such a box but
// gives it no input (two nested loops under Asyncify), so there a dialog shows its message once its own loop
// has ended.
bool MessagesShowInsideDialogs();

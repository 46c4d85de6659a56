#pragma once

// SetVerdictPauseMs lives with the pause; start-up is where a program or a test sets it.
#include "VerdictPause.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class TAboutBox;
class TMainForm;
class TPasswordDlg;
class TProgEinstForm;
struct TrainerState;

// Sets the application title, creates the four windows in order (main window, About box, settings dialog,
// password dialog) and shows the main window. The caller runs the event loop. Call once per process.
void StartApplication();

// The trainer state and the four windows of one run. The dialogs are the main window's children, so that
// every window manager and compositor keeps them above it and they go with it; they are only watched here.
// Members are destroyed in reverse order, so the windows, which refer to the state, go before it.
struct TApplicationWindows
{
    TApplicationWindows();
    ~TApplicationWindows();
    TApplicationWindows(const TApplicationWindows&) = delete;
    TApplicationWindows& operator=(const TApplicationWindows&) = delete;

    std::unique_ptr<TrainerState> State;
    std::unique_ptr<TMainForm> MainForm;
    QPointer<TAboutBox> AboutBox;
    QPointer<TProgEinstForm> ProgEinstForm;
    QPointer<TPasswordDlg> PasswordDlg;
};

// The application's font family: the first installed of the faces the windows were drawn for, with Windows'
// own face first when the program runs there.
QString ChooseFontFamily(const QStringList& installed, bool onWindows);

// A fresh state and its four windows, created in start-up order and linked; none is shown yet.
std::unique_ptr<TApplicationWindows> CreateApplicationWindows();

#pragma once

#include <memory>

class TAboutBox;
class TMainForm;
class TPasswordDlg;
class TProgEinstForm;
struct TrainerState;

// Sets the application title, creates the four windows in order (main window, About box, settings dialog,
// password dialog) and shows the main window. The caller runs the event loop. Call once per process.
void StartApplication();

// Length of the pause that keeps a verdict on screen after a check; 3000 ms unless changed.
void SetVerdictPauseMs(int ms);
int VerdictPauseMs();

// The trainer state and the four windows of one run. Members go in reverse order, so the windows, which refer to
// the state, are destroyed before it.
struct TApplicationWindows
{
    TApplicationWindows();
    ~TApplicationWindows();
    TApplicationWindows(const TApplicationWindows&) = delete;
    TApplicationWindows& operator=(const TApplicationWindows&) = delete;

    std::unique_ptr<TrainerState> State;
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<TProgEinstForm> ProgEinstForm;
    std::unique_ptr<TPasswordDlg> PasswordDlg;
};

// Steps 2 to 5 of the start-up: a fresh state and its four windows, none shown yet.
std::unique_ptr<TApplicationWindows> CreateApplicationWindows();

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFile;

// The console that a command-line run of the program talks to: its standard streams, its user's rights and
// the terminal's echo. One source file per platform.

// Opens the process's standard input, output and error, unbuffered. By descriptor, not through the C
// library's streams: those cut a line at a NUL byte and report a failed write only when they are flushed at
// exit.
void OpenStandardStreams(QFile* input, QFile* output, QFile* errors);

// Whether the program runs with the rights to change the school's password file (root).
bool IsAdministrator();

// Whether standard input is a terminal, where typing is shown unless hidden.
bool InputIsTerminal();

// Hides (false) or shows again (true) what is typed at the terminal. While it is hidden, every signal that
// ends the program shows it again first, and one that stops the program (Ctrl-Z, reading in the background)
// shows it while the program is stopped and hides it again when the program goes on.
void SetTerminalEcho(bool on);

// Why the program must not read from its console here, as a German sentence; empty when it may. On Windows a
// window program started straight from a command prompt shares the console with the prompt, which goes on
// reading it: a typed password would land in the prompt's history.
QString ConsoleInputProblem();

// How a line typed at the console is read where the standard input's bytes would not do (the Windows console
// hands out UTF-16): one line without its line break, as UTF-8, nothing at the end of the input. Empty where
// the standard input is read as it is.
std::function<std::optional<QByteArray>()> ConsoleLineReader();

// Where the process looks for the libraries it loads while it runs: on Windows in System32 alone, not in the
// program's folder or the current one, where anyone who may write there could put a library of the same
// name. Called first thing in main; nothing to do elsewhere.
void RestrictLibrarySearch();

#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "access/AccessOwner.h"

class QIODevice;

// What the command line works with. main hands over the real process; tests their own devices, a file of
// their own, the owner it must have and either answer to "are we root".
struct TCommandLineContext
{
    QString AccessFilePath;
    TAccessOwner TrustedOwner = 0;
    bool IsAdministrator = false;
    QIODevice* Input = nullptr;
    QIODevice* Output = nullptr;
    QIODevice* Errors = nullptr;
    // The password that applies while the school has none of its own (empty: none built in).
    QByteArray BuiltInRecord;
    // Why the school's password file is out of reach here (a user namespace of its own); empty when it is
    // not.
    QString NamespaceProblem;
    // Switches the echo of typed characters on the terminal; does nothing when the input is no terminal.
    std::function<void(bool)> SetEcho = [](bool) {};
    // Reads one line from a console that does not hand out UTF-8 bytes; empty: lines are read from Input.
    std::function<std::optional<QByteArray>()> ReadConsoleLine;
    // Why nothing may be read from the input here (it is a console that another program reads as well);
    // empty when it may.
    QString InputProblem;
};

// Handles the options that need no window: --help, --version, --set-password, --check-password and
// --hash-password (each with --password-stdin), and --set-password-record. Returns the exit code when the
// program ends here: after one of these, and with 2 for anything it does not know, the toolkit's own options
// (-platform, -style, …) excepted. Returns nothing when the window is to open.
std::optional<int> RunCommandLine(const QStringList& arguments, const TCommandLineContext& context);

// RunCommandLine for this process: its arguments, standard input and output, its user, the password file at
// `accessFilePath` trusted when `trustedOwner` owns it, and the password built into the program. Needs no
// display and creates no window.
std::optional<int> HandleCommandLine(int argc, char* argv[], const QString& accessFilePath,
                                     TAccessOwner trustedOwner = 0);

// The arguments as the toolkit reads them: its options with a value written as "-platform=xcb" or
// "--platform=xcb" are split into "-platform" "xcb", the only form that all of them understand.
QStringList ToolkitArguments(const QStringList& arguments);

#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

class QIODevice;

// What the command line works with. main hands over the real process; tests their own devices, a file of
// their own, the owner it must have and either answer to "are we root".
struct TCommandLineContext
{
    QString AccessFilePath;
    uid_t TrustedOwner = 0;
    bool IsAdministrator = false;
    QIODevice* Input = nullptr;
    QIODevice* Output = nullptr;
    QIODevice* Errors = nullptr;
    // Switches the echo of typed characters on the terminal; does nothing when the input is no terminal.
    std::function<void(bool)> SetEcho = [](bool) {};
};

// Handles the options that need no window: --help, --version and --set-password [--password-stdin]. Returns
// the exit code when the program ends here: after one of these, and with 2 for anything it does not know,
// the toolkit's own options (-platform, -style, …) excepted. Returns nothing when the window is to open.
std::optional<int> RunCommandLine(const QStringList& arguments, const TCommandLineContext& context);

// RunCommandLine for this process: its arguments, standard input and output, its user and the configured
// password file. Needs no display and creates no window.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

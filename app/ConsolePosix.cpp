#include "Console.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal as it was before typing was hidden, and as it is while hidden. Every signal that ends the
// program puts it back first; one that stops the program (Ctrl-Z, or reading in the background) puts it back
// while the program is stopped and hides typing again when it goes on. SIGKILL alone cannot be caught.
termios g_terminal = {};
termios g_hiddenTerminal = {};
volatile sig_atomic_t g_terminalHidden = 0;
constexpr int EndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                 SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGABRT,
                                 SIGBUS,  SIGFPE,    SIGILL,  SIGSEGV, SIGSYS,  SIGTRAP};
constexpr int StoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Sets the terminal even from a background process group, which would otherwise be stopped for it.
void SetTerminal(const termios& settings)
{
    sigset_t block;
    sigset_t previous;
    ::sigemptyset(&block);
    ::sigaddset(&block, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void RestoreTerminalAndEnd(int signal)
{
    if (g_terminalHidden)
        SetTerminal(g_terminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void ShowTypingWhileStopped(int signal)
{
    const int savedError = errno;
    if (g_terminalHidden)
        SetTerminal(g_terminal);
    // Stop for real: the default action, with the signal no longer blocked inside its own handler.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblock;
    ::sigemptyset(&unblock);
    ::sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    // Going on (fg, or SIGCONT): hide typing again and be ready for the next stop.
    action.sa_handler = ShowTypingWhileStopped;
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
    if (g_terminalHidden)
        SetTerminal(g_hiddenTerminal);
    errno = savedError;
}

} // namespace

void SetTerminalEcho(bool on)
{
    if (on) {
        if (!g_terminalHidden)
            return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_terminal);
        g_terminalHidden = 0;
        for (const int signal : EndingSignals)
            ::signal(signal, SIG_DFL);
        for (const int signal : StoppingSignals)
            ::signal(signal, SIG_DFL);
        return;
    }
    if (::tcgetattr(STDIN_FILENO, &g_terminal) != 0)
        return;
    g_hiddenTerminal = g_terminal;
    g_hiddenTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    struct sigaction action = {};
    ::sigemptyset(&action.sa_mask);
    action.sa_handler = RestoreTerminalAndEnd;
    for (const int signal : EndingSignals)
        ::sigaction(signal, &action, nullptr);
    action.sa_handler = ShowTypingWhileStopped;
    action.sa_flags = SA_RESTART;
    for (const int signal : StoppingSignals)
        ::sigaction(signal, &action, nullptr);
    g_terminalHidden = 1;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_hiddenTerminal);
}

void OpenStandardStreams(QFile* input, QFile* output, QFile* errors)
{
    input->open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered);
    output->open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors->open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool IsAdministrator()
{
    return ::geteuid() == 0;
}

bool InputIsTerminal()
{
    return ::isatty(STDIN_FILENO) != 0;
}

QString ConsoleInputProblem()
{
    return QString();
}

std::function<std::optional<QByteArray>()> ConsoleLineReader()
{
    return {};
}

void RestrictLibrarySearch() {}

#pragma once

// A program on a terminal of its own (forkpty): what it shows, whether typing is echoed, and how it ended.
#include <QByteArray>
#include <QElapsedTimer>
#include <QtTest>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// Everything the terminal shows until `text` appears, the program ends or ten seconds pass.
inline QByteArray ReadUntil(int terminal, const QByteArray& text)
{
    QByteArray shown;
    QElapsedTimer waited;
    waited.start();
    while (!shown.contains(text) && waited.elapsed() < 10000) {
        pollfd ready = {terminal, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            char buffer[256];
            const ssize_t size = ::read(terminal, buffer, sizeof buffer);
            if (size <= 0)
                break;
            shown.append(buffer, size);
        }
    }
    return shown;
}

inline bool EchoIsOn(int terminal)
{
    termios settings = {};
    return ::tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

// Waits up to five seconds for the terminal's echo to be `on`.
inline bool WaitForEcho(int terminal, bool on)
{
    QElapsedTimer waited;
    waited.start();
    while (EchoIsOn(terminal) != on && waited.elapsed() < 5000)
        QTest::qWait(20);
    return EchoIsOn(terminal) == on;
}

inline int WaitForChild(pid_t child)
{
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 10000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QTest::qWait(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

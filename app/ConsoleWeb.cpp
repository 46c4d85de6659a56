#include "Console.h"

#include <QFile>

// A page has no console and no command line: the program always starts with its window, so none of this
// is reached there except the library search, which the browser decides.

void OpenStandardStreams(QFile* input, QFile* output, QFile* errors)
{
    input->open(0, QIODevice::ReadOnly | QIODevice::Unbuffered);
    output->open(1, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors->open(2, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool IsAdministrator()
{
    return false;
}

bool InputIsTerminal()
{
    return false;
}

void SetTerminalEcho(bool on)
{
    Q_UNUSED(on);
}

QString ConsoleInputProblem()
{
    return QStringLiteral("Im Browser gibt es keine Konsole.");
}

std::function<std::optional<QByteArray>()> ConsoleLineReader()
{
    return {};
}

void RestrictLibrarySearch() {}

// The program's command line with the school's password file at a path the test chooses
// (TAVESSA_PROBE_ACCESS_FILE) and owned by whoever runs it, so that tests can set and check passwords as
// separate processes, on real pipes and terminals and in namespaces, without touching the machine's own file.
#include "app/CommandLine.h"

#include <QFile>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const char* path = std::getenv("TAVESSA_PROBE_ACCESS_FILE");
    if (path == nullptr)
        return 100;
    return HandleCommandLine(argc, argv, QFile::decodeName(path), ::geteuid()).value_or(101);
}

// The program's command line with the school's password file at a path the test chooses
// (TAVESSA_PROBE_ACCESS_FILE) and owned by whoever runs it, so that tests can set and check passwords as
// separate processes, on real pipes and terminals and in namespaces, without touching the machine's own file.
//
// `--namespace-by-pidfd` and `--namespace-by-proc` instead ask one of the two ways of telling the user
// namespace alone: the reason goes to the error output, and the exit code is 0 for the initial namespace, 1
// for a problem, 2 when the kernel cannot be asked by pidfd.
#include "access/UserNamespacePosix.h"
#include "app/CommandLine.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int Report(const QString& problem)
{
    std::fputs(problem.toUtf8().constData(), stderr);
    return problem.isEmpty() ? 0 : 1;
}

} // namespace

// In a sanitizer build the leak checker stops the process's threads through /proc at exit, and without /proc
// it ends the process with an error of its own in place of the program's answer. Tests hide /proc on purpose.
extern "C" const char* __lsan_default_options()
{
    return ::access("/proc/self/task", R_OK) == 0 ? "" : "detect_leaks=0";
}

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--namespace-by-pidfd") == 0) {
        const std::optional<QString> problem = UserNamespaceProblemByPidfd();
        return problem ? Report(*problem) : 2;
    }
    if (argc == 2 && std::strcmp(argv[1], "--namespace-by-proc") == 0)
        return Report(UserNamespaceProblemByProc());
    const char* path = std::getenv("TAVESSA_PROBE_ACCESS_FILE");
    if (path == nullptr)
        return 100;
    return HandleCommandLine(argc, argv, QFile::decodeName(path), ::geteuid()).value_or(101);
}

// Start-up of the program against a bare Qt window, as whole processes: runs startup_program and
// startup_floor alternately, on the offscreen platform and on a private Xvfb server, and prints the medians
// of wall time and of the child's peak RSS, and the ratio program/floor for each platform as its last lines.
//
// usage: bench_startup [runs per program] [directory holding startup_program and startup_floor]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample
{
    double WallMs;
    double CpuMs; // user + system: less disturbed than wall time by other work on the machine
    long PeakRssKiB;
};

struct Platform
{
    std::string Name;
    std::vector<std::string> Environment; // NAME=value pairs set in the child
};

struct Result
{
    std::string Platform;
    double ProgramWallMs, FloorWallMs;
    double ProgramCpuMs, FloorCpuMs;
    double ProgramRssKiB, FloorRssKiB;
};

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

Sample RunOnce(const std::string& program, const Platform& platform)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        Fail("fork failed");
    if (child == 0) {
        for (const std::string& assignment : platform.Environment)
            putenv(const_cast<char*>(assignment.c_str()));
        // What the programs print (warnings of the platform plugin) would only clutter the figures; a failure
        // still shows in the exit status.
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            Fail("wait4 failed");
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program + " did not exit cleanly on " + platform.Name);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

template <typename T> double Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2.0;
}

Result Measure(const std::string& directory, const Platform& platform, int runs)
{
    const std::string program = directory + "/startup_program";
    const std::string floor = directory + "/startup_floor";
    // One unmeasured round fills the page cache and the font cache.
    RunOnce(program, platform);
    RunOnce(floor, platform);
    std::vector<double> programWall, floorWall, programCpu, floorCpu;
    std::vector<long> programRss, floorRss;
    for (int i = 0; i < runs; ++i) {
        const Sample a = RunOnce(program, platform);
        const Sample b = RunOnce(floor, platform);
        programWall.push_back(a.WallMs);
        programCpu.push_back(a.CpuMs);
        floorCpu.push_back(b.CpuMs);
        programRss.push_back(a.PeakRssKiB);
        floorWall.push_back(b.WallMs);
        floorRss.push_back(b.PeakRssKiB);
    }
    return {platform.Name,    Median(programWall), Median(floorWall), Median(programCpu),
            Median(floorCpu), Median(programRss),  Median(floorRss)};
}

// Starts Xvfb on a display it picks itself; returns its pid and sets display to ":N".
pid_t StartXvfb(std::string& display)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        Fail("pipe failed");
    const pid_t server = fork();
    if (server < 0)
        Fail("fork failed");
    if (server == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        std::perror("Xvfb");
        _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.empty())
        Fail("Xvfb did not start (is the xvfb package installed?)");
    display = ":" + number;
    return server;
}

std::string OwnDirectory()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    std::string self(path, static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/'));
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 25;
    if (runs < 1)
        Fail("runs must be a positive number");
    const std::string directory = argc > 2 ? argv[2] : OwnDirectory();

    std::vector<Result> results;
    std::printf("%d runs each, program and floor alternating\n", runs);
    std::fflush(stdout);
    results.push_back(Measure(directory, {"offscreen", {"QT_QPA_PLATFORM=offscreen"}}, runs));

    std::string display;
    const pid_t server = StartXvfb(display);
    results.push_back(Measure(directory, {"xvfb", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display}}, runs));
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    std::printf("medians: wall time, peak RSS (cpu = user + system time)\n");
    for (const Result& r : results) {
        std::printf(
            "%-9s program %6.1f ms %6.0f KiB (cpu %5.1f ms)  floor %6.1f ms %6.0f KiB (cpu %5.1f ms)  "
            "program/floor: wall %.3f  RSS %.3f  cpu %.3f\n",
            r.Platform.c_str(), r.ProgramWallMs, r.ProgramRssKiB, r.ProgramCpuMs, r.FloorWallMs,
            r.FloorRssKiB, r.FloorCpuMs, r.ProgramWallMs / r.FloorWallMs, r.ProgramRssKiB / r.FloorRssKiB,
            r.ProgramCpuMs / r.FloorCpuMs);
    }
    return 0;
}

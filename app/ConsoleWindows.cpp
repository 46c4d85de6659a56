#include "Console.h"

#include "access/PasswordRules.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <string>
#include <string_view>

#include <windows.h>

#include <tlhelp32.h>

namespace {

// The console input that the prompt reads from: the standard input, or the console of the command prompt
// that started the program, and its mode before typing was hidden.
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_inputMode = 0;
volatile LONG g_typingHidden = 0;
UINT g_outputCodePage = 0;
UINT g_inputCodePage = 0;
volatile LONG g_codePagesChanged = 0;

bool IsHandle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void RestoreCodePages()
{
    if (InterlockedExchange(&g_codePagesChanged, 0) == 0)
        return;
    SetConsoleOutputCP(g_outputCodePage);
    SetConsoleCP(g_inputCodePage);
}

// Ctrl-C and Ctrl-Break end the program; the console shows typing again first and gets back the code pages
// it had, which the command prompt goes on using. Closing the window or logging off as well.
BOOL WINAPI RestoreConsoleAndEnd(DWORD)
{
    if (InterlockedExchange(&g_typingHidden, 0) != 0)
        SetConsoleMode(g_input, g_inputMode);
    RestoreCodePages();
    return FALSE;
}

// A standard stream as a C descriptor for QFile: the one the program was given (a pipe, a file or its
// console), else the console of the command prompt that started it, else none.
int Descriptor(DWORD which, const wchar_t* consoleName, DWORD access, bool attached, int flags)
{
    HANDLE handle = GetStdHandle(which);
    if (!IsHandle(handle) && attached) {
        handle = CreateFileW(consoleName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             0, nullptr);
        if (IsHandle(handle))
            SetStdHandle(which, handle);
    }
    if (!IsHandle(handle))
        return -1;
    return _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
}

} // namespace

void OpenStandardStreams(QFile* input, QFile* output, QFile* errors)
{
    // A window program gets no console of its own. Started from a command prompt or PowerShell, directly or
    // through the console companion tavessa.com, it joins theirs (--help, --version, --set-password): the
    // standard handles it was given stay as they are (a redirection), the console serves the missing ones,
    // the hidden prompt and Ctrl-C. Started from Explorer, there is none to join and none appears.
    bool attached = false;
    if (GetConsoleWindow() == nullptr)
        attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0 || GetLastError() == ERROR_ACCESS_DENIED;
    else
        attached = true;
    if (GetConsoleWindow() != nullptr) {
        // The program writes UTF-8; the console shows it as such while the program runs.
        g_outputCodePage = GetConsoleOutputCP();
        g_inputCodePage = GetConsoleCP();
        if (SetConsoleOutputCP(CP_UTF8) && SetConsoleCP(CP_UTF8)) {
            InterlockedExchange(&g_codePagesChanged, 1);
            std::atexit(RestoreCodePages);
            SetConsoleCtrlHandler(RestoreConsoleAndEnd, TRUE);
        }
    }
    const int inputDescriptor =
        Descriptor(STD_INPUT_HANDLE, L"CONIN$", GENERIC_READ | GENERIC_WRITE, attached, _O_RDONLY);
    const int outputDescriptor =
        Descriptor(STD_OUTPUT_HANDLE, L"CONOUT$", GENERIC_READ | GENERIC_WRITE, attached, _O_WRONLY);
    const int errorDescriptor =
        Descriptor(STD_ERROR_HANDLE, L"CONOUT$", GENERIC_READ | GENERIC_WRITE, attached, _O_WRONLY);
    if (inputDescriptor >= 0) {
        g_input = GetStdHandle(STD_INPUT_HANDLE);
        input->open(inputDescriptor, QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    if (outputDescriptor >= 0)
        output->open(outputDescriptor, QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (errorDescriptor >= 0)
        errors->open(errorDescriptor, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool IsAdministrator()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, &administrators))
        return false;
    // Membership that counts: in a token limited by User Account Control the group is there but denied.
    BOOL member = FALSE;
    const BOOL checked = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return checked && member;
}

bool InputIsTerminal()
{
    HANDLE input = IsHandle(g_input) ? g_input : GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return IsHandle(input) && GetConsoleMode(input, &mode) != 0;
}

void SetTerminalEcho(bool on)
{
    if (on) {
        if (InterlockedExchange(&g_typingHidden, 0) == 0)
            return;
        SetConsoleMode(g_input, g_inputMode);
        return;
    }
    if (!IsHandle(g_input))
        g_input = GetStdHandle(STD_INPUT_HANDLE);
    if (!IsHandle(g_input) || GetConsoleMode(g_input, &g_inputMode) == 0)
        return;
    SetConsoleCtrlHandler(RestoreConsoleAndEnd, TRUE);
    InterlockedExchange(&g_typingHidden, 1);
    // Read by lines, with Ctrl-C as a signal, without showing what is typed.
    SetConsoleMode(g_input, (g_inputMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                                ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

namespace {

// The path of a file as Windows names it in full (no 8.3 short names), for comparing two names of one file.
QString LongPath(const std::wstring& path)
{
    std::wstring full(32768, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), full.data(), DWORD(full.size()));
    if (length == 0 || length >= full.size())
        return QString::fromStdWString(path);
    full.resize(length);
    return QString::fromStdWString(full);
}

ULONGLONG CreationTime(HANDLE process)
{
    FILETIME created = {};
    FILETIME ended = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user))
        return 0;
    return (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether the process that started this one is the console companion tavessa.com beside this program. It
// waits for this program, so it is still there; a parent that started after this program is another process
// under a reused number.
bool StartedByCompanion()
{
    std::wstring own(32768, L'\0');
    const DWORD ownLength = GetModuleFileNameW(nullptr, own.data(), DWORD(own.size()));
    if (ownLength < 4 || ownLength >= own.size())
        return false;
    own.resize(ownLength);
    QString companion = LongPath(own);
    if (!companion.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return false;
    companion.replace(companion.size() - 4, 4, QStringLiteral(".com"));

    DWORD parent = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    if (parent == 0)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent);
    if (process == nullptr)
        return false;
    std::wstring image(32768, L'\0');
    DWORD imageLength = DWORD(image.size());
    const bool named = QueryFullProcessImageNameW(process, 0, image.data(), &imageLength) != 0;
    const ULONGLONG parentCreated = CreationTime(process);
    CloseHandle(process);
    if (!named)
        return false;
    image.resize(imageLength);
    const ULONGLONG ownCreated = CreationTime(GetCurrentProcess());
    return parentCreated != 0 && parentCreated <= ownCreated &&
           LongPath(image).compare(companion, Qt::CaseInsensitive) == 0;
}

// A line typed at the console may be longer than any password, but not without bound: a password longer
// than this is refused as too long all the same.
constexpr size_t MaxConsoleLineUnits = PasswordFieldMaxUnits + 1;

// One line typed at the console, as UTF-16 from the console itself: read as bytes in code page 65001, every
// character beyond ASCII arrives as a NUL on Windows 10.
std::optional<QByteArray> ReadConsoleLineAsUtf8()
{
    const HANDLE input = IsHandle(g_input) ? g_input : GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line;
    bool anything = false;
    for (;;) {
        wchar_t buffer[256];
        DWORD read = 0;
        if (!ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &read, nullptr) || read == 0)
            break;
        anything = true;
        const std::wstring_view chunk(buffer, read);
        const size_t end = chunk.find(L'\n');
        const std::wstring_view text = chunk.substr(0, end);
        if (line.size() < MaxConsoleLineUnits)
            line.append(text.substr(0, MaxConsoleLineUnits - line.size()));
        if (end != std::wstring_view::npos)
            break;
    }
    // Ctrl-Z at the start of a line ends the input, as it does for every console program.
    if (!anything || (!line.empty() && line.front() == L'\x1a'))
        return std::nullopt;
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();
    return QString::fromStdWString(line).toUtf8();
}

} // namespace

QString ConsoleInputProblem()
{
    // A window program started straight from a command prompt or PowerShell shares their console, and they
    // do not wait for it: they go on reading what is typed. A redirected input is the program's own.
    if (!InputIsTerminal() || StartedByCompanion())
        return QString();
    const QString command = (QStringList{QStringLiteral("tavessa")} + QCoreApplication::arguments().mid(1))
                                .join(QLatin1Char(' '));
    return QStringLiteral(
               "Von hier liest tavessa.exe nichts ein: mit „.exe“ aufgerufen, teilt es sich die "
               "Konsole mit der Eingabeaufforderung, die nicht darauf wartet und selbst weiterliest; "
               "ein eingetipptes Passwort landete bei ihr und in ihrem Verlauf. Bitte ohne „.exe“ "
               "aufrufen: „%1“ (in PowerShell „.\\%1“).")
        .arg(command);
}

std::function<std::optional<QByteArray>()> ConsoleLineReader()
{
    return ReadConsoleLineAsUtf8;
}

void RestrictLibrarySearch()
{
    // Libraries loaded while the program runs come from System32 alone; the program needs none of its own.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

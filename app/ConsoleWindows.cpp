#include "Console.h"

#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace {

// The console input that the prompt reads from: the standard input, or the console of the command prompt
// that started the program, and its mode before typing was hidden.
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_inputMode = 0;
volatile LONG g_typingHidden = 0;
UINT g_outputCodePage = 0;
UINT g_inputCodePage = 0;

bool IsHandle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Ctrl-C and Ctrl-Break end the program; the console shows typing again first. Closing the window or logging
// off as well.
BOOL WINAPI ShowTypingAndEnd(DWORD)
{
    if (InterlockedExchange(&g_typingHidden, 0) != 0)
        SetConsoleMode(g_input, g_inputMode);
    return FALSE;
}

void RestoreCodePages()
{
    SetConsoleOutputCP(g_outputCodePage);
    SetConsoleCP(g_inputCodePage);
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
        if (SetConsoleOutputCP(CP_UTF8) && SetConsoleCP(CP_UTF8))
            std::atexit(RestoreCodePages);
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
        SetConsoleCtrlHandler(ShowTypingAndEnd, FALSE);
        return;
    }
    if (!IsHandle(g_input))
        g_input = GetStdHandle(STD_INPUT_HANDLE);
    if (!IsHandle(g_input) || GetConsoleMode(g_input, &g_inputMode) == 0)
        return;
    SetConsoleCtrlHandler(ShowTypingAndEnd, TRUE);
    InterlockedExchange(&g_typingHidden, 1);
    SetConsoleMode(g_input, g_inputMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

QString ConsoleInputProblem()
{
    return QString();
}

std::function<std::optional<QByteArray>()> ConsoleLineReader()
{
    return {};
}

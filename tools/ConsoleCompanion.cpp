// tavessa.com: the console companion of the window program tavessa.exe on Windows.
//
// A command prompt does not wait for a window program: `tavessa.exe --set-password` would return to the
// prompt at once, the prompt and the question would mix, and the exit code would be lost. Typed as `tavessa`,
// the command prompt and PowerShell find this console program first (.COM comes before .EXE in PATHEXT). It
// starts tavessa.exe from its own folder with the same arguments and the same standard handles (the console,
// or a pipe or file they were redirected to), waits for it and ends with its exit code. tavessa.exe attaches
// to this console, so its prompt, its hidden typing and Ctrl-C work as if it were the console program.
//
// Plain Win32, no Qt: it starts at once and stays small.

#include <windows.h>

namespace {

// Ctrl-C and Ctrl-Break reach every program on the console. tavessa.exe answers them itself (it shows typing
// again, then ends); the companion lets it and keeps waiting, so that the prompt comes back only after it,
// with its exit code. A handler, not SetConsoleCtrlHandler(nullptr, TRUE): that setting would pass to
// tavessa.exe.
BOOL WINAPI KeepWaiting(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// The arguments after the program's own name in the command line, exactly as given, by the rules with which
// the C runtime reads argv[0]: up to the closing quote if it starts with one, else up to the first blank.
const wchar_t* Arguments(const wchar_t* commandLine)
{
    const wchar_t* at = commandLine;
    if (*at == L'"') {
        ++at;
        while (*at != L'\0' && *at != L'"')
            ++at;
        if (*at == L'"')
            ++at;
    } else {
        while (*at != L'\0' && *at != L' ' && *at != L'\t')
            ++at;
    }
    while (*at == L' ' || *at == L'\t')
        ++at;
    return at;
}

void Say(const wchar_t* text)
{
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (GetFileType(errors) == FILE_TYPE_CHAR) {
        WriteConsoleW(errors, text, lstrlenW(text), &written, nullptr);
        return;
    }
    char bytes[1024];
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    if (length > 1)
        WriteFile(errors, bytes, static_cast<DWORD>(length - 1), &written, nullptr);
}

} // namespace

int wmain()
{
    // tavessa.exe lies beside this program: the same path with .exe in place of .com.
    wchar_t program[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length < 4 || length >= MAX_PATH) {
        Say(L"tavessa: Der eigene Programmpfad ist zu lang.\r\n");
        return 1;
    }
    // Under any other name (a copy renamed to .exe) it would start itself, again and again.
    if (lstrcmpiW(program + length - 4, L".com") != 0) {
        Say(L"tavessa: Dieses Hilfsprogramm muss tavessa.com heißen und neben tavessa.exe liegen.\r\n");
        return 1;
    }
    lstrcpyW(program + length - 4, L".exe");

    const wchar_t* arguments = Arguments(GetCommandLineW());
    // CreateProcessW may change the command line it is given, so it gets a copy: the quoted path, a blank and
    // the arguments.
    const int size = lstrlenW(program) + lstrlenW(arguments) + 4;
    wchar_t* commandLine = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, size * sizeof(wchar_t)));
    if (commandLine == nullptr)
        return 1;
    lstrcpyW(commandLine, L"\"");
    lstrcatW(commandLine, program);
    lstrcatW(commandLine, L"\" ");
    lstrcatW(commandLine, arguments);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    SetConsoleCtrlHandler(KeepWaiting, TRUE);
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Say(L"tavessa: tavessa.exe im selben Ordner kann nicht gestartet werden.\r\n");
        return 1;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

#!/usr/bin/env bash
# The smoke test of the cross-built program (scripts/windows/build-tavessa.sh) under Wine, on a private Xvfb with
# the windows platform plugin (Wine's offscreen platform hangs). Checks, each printed and each able to fail:
# - tavessa.exe is a window program and tavessa.com a console program, both carry the project version in their
#   details, and neither needs a DLL beyond Windows' own;
# - through tavessa.com: --version, the German --help, an unknown option's exit code, and a password read from
#   a pipe with --check-password, so the standard handles and exit codes pass through the companion;
# - the password file's place named by --help stays where it is when a prompt sets ProgramData, ALLUSERSPROFILE,
#   PUBLIC and SystemDrive to another drive;
# - at a console (cmd on a terminal of its own, console-session.py): tavessa.exe typed with its extension
#   refuses to read the password and shows no prompt; through tavessa.com a password with umlauts typed twice
#   for --hash-password gives a record that libsodium accepts for exactly that password (skipped, saying so,
#   where Wine's console never ends the typed line);
# - tavessa.exe restricts the search for libraries it loads at run time to System32 (SetDefaultDllDirectories);
# - the main window opens; Alt+N shows a formula with no verdict, Alt+O then shows "falsch" in it (read back
#   from the screen with OCR);
# - at 200 % the window is drawn at twice the size (aware of the scale of each monitor, not stretched).
# Screenshots: <build>/tavessa-start.png, <build>/tavessa-alt-n.png, <build>/tavessa-alt-o.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
version=$(sed -n 's/^project(Tavessa VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
cd "$here"
exec "$here/scripts/windows/in-root.sh" bash -euo pipefail -c '
build=$1 version=$2 session=$3/scripts/windows/console-session.py
cd "$build"
failures=0
pass() { echo "run-tavessa: ok: $*"; }
fail() { echo "run-tavessa: FAILED: $*" >&2; failures=$((failures + 1)); }
for file in tavessa.exe tavessa.com; do
    [ -f "$file" ] || { echo "run-tavessa: $build/$file is missing; run scripts/windows/build-tavessa.sh" >&2; exit 1; }
done
echo "run-tavessa: tavessa.exe $(stat -c %s tavessa.exe) bytes, tavessa.com $(stat -c %s tavessa.com) bytes"

# Windows itself provides every DLL the programs may import; anything else would have to lie beside them.
windows_dlls="(advapi32|authz|comdlg32|d2d1|d3d11|d3d12|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+|bcrypt|crypt32|mpr|ntdll|rpcrt4|secur32|ucrtbase|dnsapi|iphlpapi|comctl32|opengl32|runtimeobject)\.dll"
# The subsystem decides whether Windows opens a console for a program started from Explorer: 2 is a window
# program (none), 3 a console program.
for row in "tavessa.exe 2" "tavessa.com 3"; do
    set -- $row
    headers=$(x86_64-w64-mingw32-objdump -p "$1")
    imports=$(echo "$headers" | sed -n "s/^[[:space:]]*DLL Name: //p" | tr "[:upper:]" "[:lower:]" | sort -u)
    foreign=$(echo "$imports" | grep -v -x -E "$windows_dlls" || true)
    if [ -n "$foreign" ]; then fail "$1 needs DLLs that Windows lacks: $(echo $foreign)"; else pass "$1 imports only Windows DLLs: $(echo $imports)"; fi
    product=$(x86_64-w64-mingw32-strings -el "$1" | grep -A1 -x ProductVersion | sed -n 2p)
    if [ "$product" = "$version" ]; then pass "$1 says version $version in its details"; else fail "$1 says version ${product:-none} in its details, not $version"; fi
    subsystem=$(echo "$headers" | sed -n "s/^Subsystem[[:space:]]*0*\([0-9]*\).*/\1/p")
    if [ "$subsystem" = "$2" ]; then pass "$1 has subsystem $2"; else fail "$1 has subsystem ${subsystem:-none}, not $2"; fi
done

display=:58
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
# No Mono or Gecko: Wine would offer to download them, and the program needs neither.
export DISPLAY=$display WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
wineboot --init >wineboot.log 2>&1 || true
# A picture of the main window alone ($window): Wine draws its dialogs in windows of their own, which a picture
# of the whole screen shows black.
shot() { xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"; echo "run-tavessa: screenshot $build/$1"; }

# Runs "$@" and checks its exit code ($1) and that its output (standard output and error, with the carriage
# returns of the console dropped) holds the text $2.
expect() {
    local code=$1 text=$2 output status=0
    shift 2
    output=$("$@" 2>&1 | tr -d "\r") || status=$?
    if [ "$status" -eq "$code" ] && grep -q -F -- "$text" <<<"$output"; then
        pass "${*: -3}: exit $status, says \"$text\""
    else
        fail "${*: -3}: exit $status (wanted $code), output: $output"
    fi
}
expect 0 "tavessa $version" wine tavessa.com --version
expect 0 "Einstellungen" wine tavessa.com --help
expect 2 "Unbekannte Option" wine tavessa.com --unbekannt
expect 0 "tavessa $version" wine tavessa.exe --version
# A copy of the companion under another name would start itself over and over; it refuses instead.
cp tavessa.com companion-copy.exe
expect 1 "muss tavessa.com" timeout 60 wine companion-copy.exe --version
rm -f companion-copy.exe
# What schools get has no built-in password: until an administrator sets one, even that of a build from source is
# refused. (Under Wine the settings are locked anyway: C:\ belongs to the Unix user, not to the administrators.)
# The password comes through a pipe, so this also checks standard input through the companion.
expect 1 "Die Einstellungen sind gesperrt" bash -c "printf \"pilzen\\n\" | wine tavessa.com --check-password --password-stdin"

# The password file lies where the system says, not where the environment of the prompt points.
place() { "$@" 2>&1 | tr -d "\r" | grep -o -E "[A-Za-z]:[^ ]*Tavessa.access" | head -n1 || true; }
normal_place=$(place wine tavessa.com --help)
moved_place=$(place wine cmd /c "set ProgramData=E:\\x&& set ALLUSERSPROFILE=E:\\x&& set PUBLIC=E:\\x&& set SystemDrive=E:&& tavessa --help")
if [ "$normal_place" = "C:\\ProgramData\\Tavessa\\access" ] && [ "$moved_place" = "$normal_place" ]; then
    pass "--help names $normal_place, also with ProgramData and SystemDrive set to E: at the prompt"
else
    fail "--help names ${normal_place:-nothing}, with ProgramData and SystemDrive set to E: ${moved_place:-nothing}"
fi

# At a console (cmd on a terminal of its own). tavessa.exe typed with its extension shares it with the prompt,
# which goes on reading: it refuses before it reads anything and asks for nothing.
expect 1 "Von hier liest tavessa.exe nichts ein" python3 "$session" --expect-no "Passwort:" -- wine cmd /c "tavessa.exe --check-password"
# Through tavessa.com it asks, and reads what is typed as the console hands it out (UTF-16), umlauts included.
# Wine 10 on a pseudo-terminal neither hides the typing nor ends the line at Enter for ReadConsoleW (a plain
# console program does the same), so these are skipped with what Wine did when the line never ends.
typed="Müller-Säure-7"
status=0
hashed=$(SESSION_TIMEOUT=30 python3 "$session" "Neues Passwort:" "$typed" "wiederholen:" "$typed" -- wine tavessa.com --hash-password) || status=$?
record=$(grep -o -E "[$]argon2id[$][^[:space:]]+" <<<"$hashed" | head -n1 || true)
verify="import ctypes, sys
sodium = ctypes.CDLL(\"libsodium.so.23\")
sodium.sodium_init()
password = sys.argv[2].encode()
sys.exit(sodium.crypto_pwhash_str_verify(sys.argv[1].encode(), password, ctypes.c_ulonglong(len(password))))"
if grep -q "no end after" <<<"$hashed"; then
    echo "run-tavessa: skipped: typing $typed at the console through tavessa.com: Wine never ended the line; it showed: $(echo $hashed | head -c 200)"
elif [ "$status" -eq 0 ] && [ -n "$record" ] && python3 -c "$verify" "$record" "$typed"; then
    pass "a password with umlauts typed at the console through tavessa.com gives the record of $typed"
else
    fail "typing $typed at the console through tavessa.com: exit $status, record ${record:-none}, output: $hashed"
fi
wineserver -k 2>/dev/null || true
wineserver -w

# Libraries that the program loads while it runs come from System32 alone (the imports that the loader
# resolves before the program starts are all part of Windows, see above).
if x86_64-w64-mingw32-objdump -p tavessa.exe | grep -w SetDefaultDllDirectories >/dev/null; then
    pass "tavessa.exe calls SetDefaultDllDirectories"
else
    fail "tavessa.exe does not call SetDefaultDllDirectories"
fi

wine tavessa.exe -platform windows >wine.log 2>&1 &
window=
for _ in $(seq 120); do
    window=$(xdotool search --name "^Tavessa" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 1
done
if [ -z "$window" ]; then
    fail "no window appeared"
    cat wine.log >&2
    exit 1
fi
pass "the main window appeared"
sleep 3
shot tavessa-start.png
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" || true
# The verdict field shows the word alone on its line; the labels of the counters ("falsche F.") do not match.
verdict() { tesseract "$1" - 2>/dev/null | grep -c -x "falsch" || true; }
xdotool key --clearmodifiers alt+n
sleep 2
shot tavessa-alt-n.png
if [ "$(verdict tavessa-alt-n.png)" = 0 ]; then pass "after Alt+N no verdict is shown"; else fail "after Alt+N a verdict is shown"; fi
xdotool key --clearmodifiers alt+o
sleep 2
shot tavessa-alt-o.png
if [ "$(verdict tavessa-alt-o.png)" = 1 ]; then pass "after Alt+O the verdict \"falsch\" is shown"; else fail "after Alt+O no verdict \"falsch\" is on screen"; fi

# High DPI (the virtual screen is large enough for the window at 200 %): at 192 dots per inch the program, aware of the scale of each monitor, draws its window at twice
# the size with fonts and lines drawn for that scale. A program unaware of it would keep the size of 100 %
# under Wine (and be stretched and blurred by Windows proper).
width() { xwininfo -id "$1" | sed -n "s/^[[:space:]]*Width: //p"; }
normal=$(width "$window")
wineserver -k 2>/dev/null || true
wineserver -w
wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
wineserver -w
wine tavessa.exe -platform windows >wine-dpi.log 2>&1 &
scaled=
for _ in $(seq 120); do
    scaled=$(xdotool search --onlyvisible --name "^Tavessa\$" 2>/dev/null | head -n1 || true)
    [ -n "$scaled" ] && break
    sleep 1
done
if [ -z "$scaled" ]; then
    fail "at 200 % no window appeared"
elif [ "$(width "$scaled")" -eq $((2 * normal)) ]; then
    pass "at 200 % the window is twice as wide: $normal, then $(width "$scaled") pixels"
else
    fail "at 200 % the window is $(width "$scaled") pixels wide, at 100 % $normal"
fi
wine reg delete "HKCU\\Control Panel\\Desktop" /v LogPixels /f >/dev/null 2>&1 || true

if [ "$failures" -gt 0 ]; then
    echo "run-tavessa: $failures checks FAILED" >&2
    exit 1
fi
echo "run-tavessa: all checks passed"
' run-tavessa "$build" "$version" "$here"

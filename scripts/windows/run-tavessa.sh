#!/usr/bin/env bash
# Starts the cross-built tavessa.exe (scripts/windows/build-tavessa.sh) under Wine on a private Xvfb with the
# windows platform plugin (Wine's offscreen platform hangs): prints --version and --help, checks that the .exe
# needs no DLL beyond Windows' own, opens the main window, presses Alt+N and Alt+O and saves screenshots:
# <build>/tavessa-start.png, <build>/tavessa-alt-n.png, <build>/tavessa-alt-o.png.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
cd "$here"
exec "$here/scripts/windows/in-root.sh" bash -euo pipefail -c '
build=$1
exe=$build/tavessa.exe
[ -f "$exe" ] || { echo "run-tavessa: $exe is missing; run scripts/windows/build-tavessa.sh" >&2; exit 1; }
command -v xdotool >/dev/null || apt-get install -y --no-install-recommends xdotool >/dev/null
echo "run-tavessa: $exe, $(stat -c %s "$exe") bytes"
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n "s/^[[:space:]]*DLL Name: //p" | tr "[:upper:]" "[:lower:]" | sort -u)
echo "run-tavessa: imports $(echo $imports)"
# Windows itself provides every DLL the program may import; anything else would have to lie beside the .exe.
foreign=$(echo "$imports" | grep -v -x -E "(advapi32|authz|comdlg32|d2d1|d3d11|d3d12|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+|bcrypt|crypt32|mpr|ntdll|rpcrt4|secur32|ucrtbase|dnsapi|iphlpapi|comctl32|opengl32|runtimeobject)\.dll" || true)
if [ -n "$foreign" ]; then
    echo "run-tavessa: needs DLLs that Windows lacks: $foreign" >&2
    exit 1
fi

display=:58
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$build/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
wineboot --init >"$build/wineboot.log" 2>&1 || true
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$build/$1"; echo "run-tavessa: screenshot $build/$1"; }

echo "run-tavessa: wine tavessa.exe --version"
wine "$exe" --version 2>&1 || echo "run-tavessa: exit status $?"
echo "run-tavessa: wine tavessa.exe --help"
wine "$exe" --help 2>&1 || echo "run-tavessa: exit status $?"

wine "$exe" -platform windows >"$build/wine.log" 2>&1 &
window=
for _ in $(seq 120); do
    window=$(xdotool search --name "^Tavessa" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || { echo "run-tavessa: no window appeared" >&2; cat "$build/wine.log" >&2; exit 1; }
sleep 3
shot tavessa-start.png
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" || true
xdotool key --clearmodifiers alt+n
sleep 2
shot tavessa-alt-n.png
xdotool key --clearmodifiers alt+o
sleep 2
shot tavessa-alt-o.png
' run-tavessa "$build"

#!/usr/bin/env bash
# Cross-builds the smoke program against the cached Windows Qt and libsodium, checks that the .exe needs no DLL
# beyond Windows' own, starts it under Wine on a private Xvfb with the windows platform plugin and saves a
# screenshot of the screen: <build>/smoke.png. Needs scripts/windows/build-deps.sh to have finished.
# Wine's offscreen platform hangs, so the real windows platform draws into Xvfb.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
build=${TAVESSA_WINDOWS_SMOKE_DIR:-$here/build-windows-smoke}
cd "$here"
exec "$here/scripts/windows/in-root.sh" bash -euo pipefail -c '
here=$1 build=$2
mkdir -p "$build"
cmake -S "$here/scripts/windows/smoke" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >"$build/configure.log" 2>&1 \
    || { tail -30 "$build/configure.log"; exit 1; }
nice -n 19 cmake --build "$build" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }
exe=$build/smoke.exe
x86_64-w64-mingw32-strip -o "$build/smoke-stripped.exe" "$exe"
echo "smoke: $exe, $(stat -c %s "$exe") bytes ($(stat -c %s "$build/smoke-stripped.exe") stripped)"

# Windows itself provides every DLL the program may import; anything else would have to lie beside the .exe.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n "s/^[[:space:]]*DLL Name: //p" | tr "[:upper:]" "[:lower:]" | sort -u)
echo "smoke: imports $(echo $imports)"
foreign=$(echo "$imports" | grep -v -x -E "(advapi32|authz|comdlg32|d2d1|d3d11|d3d12|d3d9|dwmapi|dwrite|dxgi|gdi32|imm32|kernel32|msvcrt|netapi32|ole32|oleaut32|setupapi|shcore|shell32|shlwapi|user32|userenv|uxtheme|version|winmm|ws2_32|wtsapi32|api-ms-win-[a-z0-9-]+|bcrypt|crypt32|mpr|ntdll|rpcrt4|secur32|ucrtbase|dnsapi|iphlpapi|comctl32|opengl32|runtimeobject)\.dll" || true)
if [ -n "$foreign" ]; then
    echo "smoke: needs DLLs that Windows lacks: $foreign" >&2
    exit 1
fi

display=:57
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >"$build/xvfb.log" 2>&1 &
xvfb=$!
# No Mono or Gecko: Wine would offer to download them, and the program needs neither.
export DISPLAY=$display WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
wineboot --init >"$build/wineboot.log" 2>&1 || true
wine "$exe" -platform windows >"$build/wine.log" 2>&1 &
# The window shows up after Wine has loaded the program; give it up to two minutes.
for _ in $(seq 120); do
    if xwininfo -root -tree 2>/dev/null | grep -q "Probefenster"; then
        break
    fi
    sleep 1
done
xwininfo -root -tree | grep -q "Probefenster" || { echo "smoke: no window appeared" >&2; cat "$build/wine.log" >&2; exit 1; }
sleep 2   # the first paint follows the mapping of the window
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$build/smoke.png"
echo "smoke: window shown; screenshot $build/smoke.png"
' smoke "$here" "$build"

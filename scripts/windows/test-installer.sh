#!/usr/bin/env bash
# Checks the Windows installer <build>/tavessa-setup.exe (scripts/windows/build-installer.sh) under Wine in a fresh
# prefix, the way a school's deployment runs it: silently with /S, which needs no display. It reads the version
# resource, installs, uninstalls both with the uninstaller waiting in place (_?=) and with the QuietUninstallString
# from the registry, upgrades an older version (built here as 0.9.0) and refuses to do so while that one runs (on a
# private Xvfb); none of it may touch the school's password file C:\ProgramData\Tavessa\access. Prints one line
# per check and how long it all took, and exits non-zero if any check fails. Works in <build>/installer-test;
# TAVESSA_WINDOWS_BUILD_DIR as for the build.
set -euo pipefail

if [ "${1:-}" != --in-root ]; then
    if [ "$(id -u)" -ne 0 ]; then
        exec sudo -E bash "$0" "$@"
    fi
    started=$(date +%s)
    source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
    build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
    for file in "$build/tavessa.exe" "$build/tavessa.com" "$build/tavessa-setup.exe"; do
        [ -f "$file" ] || { echo "test-installer: $file is missing; run scripts/setup.sh windows" >&2; exit 1; }
    done
    version=$(sed -n 's/^project(Tavessa VERSION \([0-9.]*\)[ )].*/\1/p' "$here/CMakeLists.txt")
    # The older version for the upgrade: the same installer script at 0.9.0, around a tavessa.exe with a few
    # bytes appended (still a working program), so the check can tell which of the two is installed.
    old_version=0.9.0
    old=$build/installer-test/old
    rm -rf "$build/installer-test"
    mkdir -p "$old/windows"
    cp "$build/tavessa.exe" "$old/tavessa.exe"
    printf 'Tavessa %s' "$old_version" >>"$old/tavessa.exe"
    cp "$build/tavessa.com" "$old/tavessa.com"
    cp "$build/windows/tavessa.ico" "$old/windows/"
    TAVESSA_WINDOWS_BUILD_DIR=$old TAVESSA_INSTALLER_VERSION=$old_version \
        bash "$here/scripts/windows/build-installer.sh" >"$build/installer-test/build-old.log" 2>&1 \
        || { cat "$build/installer-test/build-old.log" >&2; exit 1; }
    # What runs the installer in the root: Wine, and a display for the running program.
    root_packages=(wine wine64 xvfb xdotool binutils)
    missing=$(in_root dpkg-query -W -f='${Status} ${Package}\n' "${root_packages[@]}" 2>&1 \
        | grep -v '^install ok installed' || true)
    if [ -n "$missing" ]; then
        echo "test-installer: installing into the root: ${root_packages[*]}"
        in_root apt-get update >>"$cache/apt.log" 2>&1 || { tail -20 "$cache/apt.log"; exit 1; }
        in_root apt-get install -y --no-install-recommends "${root_packages[@]}" >>"$cache/apt.log" 2>&1 \
            || { tail -20 "$cache/apt.log"; exit 1; }
    fi
    cd "$here"
    exec "$here/scripts/windows/in-root.sh" bash "$here/scripts/windows/test-installer.sh" --in-root \
        "$build" "$version" "$old_version" "$started"
fi

# From here on inside the build root.
build=$2 version=$3 old_version=$4 started=$5
test=$build/installer-test
for tool in wine wineserver Xvfb xdotool strings; do
    command -v "$tool" >/dev/null || { echo "test-installer: $tool is missing in the build root" >&2; exit 1; }
done

export WINEPREFIX=$test/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
# A runtime folder of its own, which Wine's sound and display libraries ask for.
export XDG_RUNTIME_DIR=$test/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY
xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

failures=0
pass() { echo "test-installer: ok   $1"; }
fail() {
    echo "test-installer: FAIL $1" >&2
    failures=$((failures + 1))
}
# check <what> <command...>: one line saying whether the command succeeded.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

c=$WINEPREFIX/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavessa'
key32='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Tavessa'
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavessa.lnk"
access=$c/ProgramData/Tavessa/access
default_dir='C:\Program Files\Tavessa'
default_unix="$c/Program Files/Tavessa"
school_dir='C:\Schule\Tavessa'
school_unix=$c/Schule/Tavessa

# reg_value <name>: the data of a value of the uninstall entry, empty when there is none.
reg_value() {
    { wine reg query "$key" /v "$1" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^    $1    REG_[A-Z_]*    //p"
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
key_absent() { ! key_exists "$1"; }
# The .lnk names its target as plain text among its binary fields.
shortcut_points_to() { [ -f "$shortcut" ] && strings -a "$shortcut" | grep -qixF "$1"; }
access_untouched() { cmp -s "$access" "$test/access.orig"; }
old_still_installed() {
    cmp -s "$school_unix/tavessa.exe" "$test/old/tavessa.exe" && [ "$(reg_value DisplayVersion)" = "$old_version" ]
}
# run_line <Windows command line>: runs the line through cmd exactly as written, quotes included, as a deployment
# tool or "Apps & Features" would; wine itself would quote an argument with spaces, and NSIS takes /D= and _?=
# only unquoted. Returns its exit status without waiting for processes it left running.
run_line() {
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$c/tavessa-test.bat"
    echo "> $1" >>"$test/wine.log"
    wine cmd /c 'C:\tavessa-test.bat' >>"$test/wine.log" 2>&1
}
# exits <status> <Windows command line>: runs it, waits for every Windows process it started (an uninstaller
# returns at once and leaves the work to its copy in %TEMP%) and compares the exit status.
exits() {
    local expected=$1 status=0
    run_line "$2" || status=$?
    wineserver -w
    [ "$status" -eq "$expected" ] || { echo "test-installer:      exit status $status, not $expected" >&2; return 1; }
}

# check_entry <version> <install folder>: the uninstall entry of an installation of <version> in that folder.
check_entry() {
    local want_version=$1 dir=$2 name expected actual bad=
    while IFS='|' read -r name expected; do
        actual=$(reg_value "$name")
        if [ "$actual" != "$expected" ]; then
            echo "test-installer:      $name is '$actual', not '$expected'" >&2
            bad=1
        fi
    done <<EOF
DisplayName|Tavessa
DisplayVersion|$want_version
Publisher|Tavessa-Team
DisplayIcon|$dir\\tavessa.exe,0
InstallLocation|$dir
UninstallString|"$dir\\uninstall.exe"
QuietUninstallString|"$dir\\uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
    # Explorer shows EstimatedSize in KiB; it must cover the program and not be counted in bytes.
    local size exe_kib
    size=$(($(reg_value EstimatedSize)))
    exe_kib=$(($(stat -c %s "$build/tavessa.exe") / 1024))
    if [ "$size" -lt "$exe_kib" ] || [ "$size" -gt $((exe_kib * 2)) ]; then
        echo "test-installer:      EstimatedSize is $size KiB, tavessa.exe alone $exe_kib KiB" >&2
        bad=1
    fi
    [ -z "$bad" ]
}

# companion_answers <folder>: tavessa.com there starts the tavessa.exe beside it, which prints its version.
companion_answers() {
    wine "$1\\tavessa.com" --version 2>/dev/null | tr -d "\r" | grep -q "^tavessa [0-9]"
}

# check_installed <version> <folder> <unix folder> <tavessa.exe it must hold>
check_installed() {
    local want_version=$1 dir=$2 unix=$3 exe=$4
    check "$dir holds the program, its console companion, its licence text and the uninstaller" \
        test -f "$unix/tavessa.exe" -a -f "$unix/tavessa.com" -a -f "$unix/Lizenz.txt" -a -f "$unix/uninstall.exe"
    check "$dir\\tavessa.com runs the installed program" companion_answers "$dir"
    check "$dir\\tavessa.exe is the one of version $want_version" cmp -s "$unix/tavessa.exe" "$exe"
    check "the Start-menu entry Tavessa starts $dir\\tavessa.exe" shortcut_points_to "$dir\\tavessa.exe"
    check "the uninstall entry names version $want_version in $dir" check_entry "$want_version" "$dir"
    check "the uninstall entry is in the 64-bit registry view only" key_absent "$key32"
}

# check_removed <folder> <unix folder>: what an uninstaller leaves, apart from the folder itself.
check_removed() {
    local dir=$1 unix=$2
    check "$dir\\tavessa.exe, tavessa.com and Lizenz.txt are gone" \
        test ! -e "$unix/tavessa.exe" -a ! -e "$unix/tavessa.com" -a ! -e "$unix/Lizenz.txt"
    check "the Start-menu entry is gone" test ! -e "$shortcut"
    check "the uninstall entry is gone" key_absent "$key"
    check "the school's password file is still there, unchanged" access_untouched
}

echo "test-installer: $build/tavessa-setup.exe (Tavessa $version), $(stat -c %s "$build/tavessa-setup.exe") bytes"
wineboot --init >"$test/wineboot.log" 2>&1 || true
wineserver -w
setup=$(winepath -w "$build/tavessa-setup.exe")
old_setup=$(winepath -w "$test/old/tavessa-setup.exe")
# The school's password file exists before anything is installed, as on a machine that had Tavessa before.
mkdir -p "$(dirname "$access")"
printf 'argon2id$v=19$m=65536,t=3,p=1$c2Nob29sLXNhbHQ$aGFzaC1vZi10aGUtc2Nob29s\r\n' >"$access"
cp "$access" "$test/access.orig"
check "the school's password file exists before the installation" test -s "$access"

echo "test-installer: (a) silent installation into the default folder"
# Explorer's properties of tavessa-setup.exe show the version resource, UTF-16 text in the file.
setup_version() { strings -a -el "$build/tavessa-setup.exe" | grep -A1 -x ProductVersion | sed -n 2p; }
check "tavessa-setup.exe says ProductVersion $version in its version resource" \
    test "$(setup_version)" = "$version"
check "tavessa-setup.exe /S finishes with exit status 0" exits 0 "\"$setup\" /S"
check_installed "$version" "$default_dir" "$default_unix" "$build/tavessa.exe"
check "the installation left the school's password file alone" access_untouched

echo "test-installer: (b) silent uninstallation, waiting in place with _?="
# With _?= the uninstaller runs from the install folder instead of a copy in %TEMP%, so cmd waits for it, and
# what it removes is gone when it returns. A running program cannot delete itself, so uninstall.exe and with it
# the folder stay behind in this mode.
status=0
run_line "\"$default_dir\\uninstall.exe\" /S _?=$default_dir" || status=$?
check "uninstall.exe /S _?=<folder> finishes with exit status 0 (was $status)" test "$status" -eq 0
check_removed "$default_dir" "$default_unix"
check "uninstall.exe ran in place and stays, as _?= has it" test -f "$default_unix/uninstall.exe"
wineserver -w
rm -rf "$default_unix"

echo "test-installer: (b) silent uninstallation with the QuietUninstallString"
check "tavessa-setup.exe /S installs again" exits 0 "\"$setup\" /S"
quiet=$(reg_value QuietUninstallString)
check "the QuietUninstallString ($quiet) finishes with exit status 0" exits 0 "$quiet"
check_removed "$default_dir" "$default_unix"
check "$default_dir is gone" test ! -e "$default_unix"
check "the folder of the school's password file is still there" test -d "$(dirname "$access")"

echo "test-installer: (c) upgrade from $old_version in $school_dir"
check "the $old_version installer /S /D=$school_dir finishes with exit status 0" \
    exits 0 "\"$old_setup\" /S /D=$school_dir"
check_installed "$old_version" "$school_dir" "$school_unix" "$test/old/tavessa.exe"
# A running Tavessa holds its tavessa.exe open; the installer must stop rather than report success over the old
# file. Only this check needs a display, for the program's window.
# Xvfb picks a free display and names it once it accepts clients; a program started earlier has no window.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$test/display" >"$test/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$test/display" ] && break
    sleep 0.2
done
DISPLAY=:$(cat "$test/display")
export DISPLAY
# Wine keeps a session alive for a few seconds after its last program (here a reg query), and a program joining
# a session begun without a display gets no window either.
wineserver -w
wine "$school_dir\\tavessa.exe" -platform windows >"$test/tavessa.log" 2>&1 &
program=$!
window=
for _ in $(seq 120); do
    window=$(xdotool search --name '^Tavessa' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 1
done
if [ -z "$window" ]; then
    fail "Tavessa $old_version started for the upgrade while it runs (no window in 120 s)"
    if ! kill -0 "$program" 2>/dev/null; then
        status=0
        wait "$program" || status=$?
        echo "test-installer:      it ended with exit status $status" >&2
    fi
else
    status=0
    run_line "\"$setup\" /S" || status=$?
    check "tavessa-setup.exe /S while Tavessa runs stops with exit status 2 (was $status)" test "$status" -eq 2
    check "the running $old_version stays installed and registered" old_still_installed
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
wineserver -w

check "tavessa-setup.exe /S over $old_version finishes with exit status 0" exits 0 "\"$setup\" /S"
check_installed "$version" "$school_dir" "$school_unix" "$build/tavessa.exe"
check "the upgrade stayed in $school_dir, nothing went to $default_dir" test ! -e "$default_unix"
check "the upgrade left the school's password file alone" access_untouched
# A file of the user's own in the install folder keeps it, and itself, from being removed.
printf 'Kurs 10b\r\n' >"$school_unix/Notizen.txt"
quiet=$(reg_value QuietUninstallString)
check "the QuietUninstallString ($quiet) finishes with exit status 0" exits 0 "$quiet"
check_removed "$school_dir" "$school_unix"
check "$school_dir\\uninstall.exe is gone, the user's Notizen.txt and the folder are kept" \
    test ! -e "$school_unix/uninstall.exe" -a -f "$school_unix/Notizen.txt"

echo "test-installer: $(($(date +%s) - started)) s, building the $old_version installer included"
if [ "$failures" -gt 0 ]; then
    echo "test-installer: $failures checks failed" >&2
    exit 1
fi
echo "test-installer: all checks passed"

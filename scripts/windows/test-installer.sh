#!/usr/bin/env bash
# Checks the two Windows installers (scripts/windows/build-installer.sh) under Wine in a fresh prefix, the way a
# school's deployment runs them: the NSIS setup <build>/tavessa-setup.exe silently with /S, and the MSI
# <build>/tavessa-<version>-x64.msi with msiexec /qn; neither needs a display. For the setup: the version resource,
# folders outside Program Files refused (/D=C:\Tavessa, another drive, "..", a look-alike name) and a program folder
# that everyone may change, the uninstaller asking for administrator rights, uninstalling with the UninstallString
# and with the QuietUninstallString (which must have removed everything when it returns), an upgrade from an older
# version (built here as 0.9.0) that replaces tavessa.exe and tavessa.com together or not at all, also while the old
# program runs (on a private Xvfb). For the MSI: the same folder refusals through its properties, install, the
# entry in "Apps & Features" under its product code, the Start-menu entry, the major upgrade from 0.9.0 in place,
# uninstalling by product code, and that the two installers do not install over each other. None of it may touch
# the school's password file C:\ProgramData\Tavessa\access. Prints one line per check and how long it all took, and
# exits non-zero if any check fails. Works in <build>/installer-test; TAVESSA_WINDOWS_BUILD_DIR as for the build.
set -euo pipefail

if [ "${1:-}" != --in-root ]; then
    if [ "$(id -u)" -ne 0 ]; then
        exec sudo -E bash "$0" "$@"
    fi
    started=$(date +%s)
    source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
    build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
    version=$(sed -n 's/^project(Tavessa VERSION \([0-9.]*\)[ )].*/\1/p' "$here/CMakeLists.txt")
    for file in "$build/tavessa.exe" "$build/tavessa.com" "$build/tavessa-setup.exe" "$build/tavessa-$version-x64.msi"; do
        [ -f "$file" ] || { echo "test-installer: $file is missing; run scripts/setup.sh windows" >&2; exit 1; }
    done
    # The older version for the upgrades: the same installer sources at 0.9.0, around a tavessa.exe and a
    # tavessa.com with a few bytes appended (still working programs), so the checks can tell which are installed.
    old_version=0.9.0
    old=$build/installer-test/old
    rm -rf "$build/installer-test"
    mkdir -p "$old/windows"
    for program in tavessa.exe tavessa.com; do
        cp "$build/$program" "$old/$program"
        printf 'Tavessa %s' "$old_version" >>"$old/$program"
    done
    cp "$build/windows/tavessa.ico" "$old/windows/"
    TAVESSA_WINDOWS_BUILD_DIR=$old TAVESSA_INSTALLER_VERSION=$old_version \
        bash "$here/scripts/windows/build-installer.sh" >"$build/installer-test/build-old.log" 2>&1 \
        || { cat "$build/installer-test/build-old.log" >&2; exit 1; }
    # What runs the installer in the root: Wine, and a display for the running program.
    root_packages=(wine wine64 xvfb xdotool binutils msitools)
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
for tool in wine wineserver Xvfb xdotool strings msiinfo; do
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
# A part's time, for the summary at the end.
times=()
part_started=$(date +%s)
part() {
    local now
    now=$(date +%s)
    [ -z "${part_name:-}" ] || times+=("$part_name $((now - part_started)) s")
    part_name=$1 part_started=$now
}

c=$WINEPREFIX/drive_c
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall32='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
key="$uninstall\\Tavessa"
key32="$uninstall32\\Tavessa"
shortcut="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavessa.lnk"
all_users_shortcut=$shortcut
# Wine names a Unix account's Windows profile after it.
account_shortcut="$c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tavessa.lnk"
access=$c/ProgramData/Tavessa/access
default_dir='C:\Program Files\Tavessa'
default_unix="$c/Program Files/Tavessa"

# reg_value <key> <name>: the data of a value, empty when there is none.
reg_value() {
    { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
key_absent() { ! key_exists "$1"; }
# The .lnk names its target as text among its binary fields: in the ANSI code page (NSIS) or in UTF-16 (MSI).
shortcut_points_to() {
    [ -f "$shortcut" ] || return 1
    local text
    text=$(strings -a "$shortcut"; strings -a -el "$shortcut")
    grep -qixF "$1" <<<"$text"
}
access_untouched() { cmp -s "$access" "$test/access.orig"; }
# run_line <Windows command line>: runs the line through cmd exactly as written, quotes included, as a deployment
# tool or "Apps & Features" would; wine itself would quote an argument with spaces, and NSIS takes /D= and _?=
# only unquoted. Returns its exit status without waiting for processes it left running.
run_line() {
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$c/tavessa-test.bat"
    echo "> $1" >>"$test/wine.log"
    wine cmd /c 'C:\tavessa-test.bat' >>"$test/wine.log" 2>&1
}
# exits_now <status> <Windows command line>: runs it and compares the exit status, without waiting for anything
# it left running. Wine hands Linux only the low byte of a Windows exit status (1603 arrives as 67).
exits_now() {
    local expected=$1 status=0
    run_line "$2" || status=$?
    [ "$status" -eq $((expected % 256)) ] || {
        echo "test-installer:      exit status $status, not $expected ($((expected % 256)) under Wine)" >&2
        return 1
    }
}
# exits <status> <Windows command line>: the same, then waits for every Windows process it started (an
# uninstaller started plainly returns at once and leaves the work to its copy in %TEMP%).
exits() {
    local status=0
    exits_now "$@" || status=1
    wineserver -w
    return "$status"
}

# check_entry <version> <install folder>: the uninstall entry of an NSIS installation of <version> in that folder.
check_entry() {
    local want_version=$1 dir=$2 name expected actual bad=
    while IFS='|' read -r name expected; do
        actual=$(reg_value "$key" "$name")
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
QuietUninstallString|"C:\\windows\\system32\\cmd.exe" /d /v:on /c set "d=%TEMP%\\tavessa-uninstall-!RANDOM!!RANDOM!!RANDOM!" && mkdir "!d!" && copy /y "$dir\\uninstall.exe" "!d!\\uninstall.exe" >nul && "!d!\\uninstall.exe" /S _?=$dir & set e=!errorlevel! & rd /s /q "!d!" & exit !e!
NoModify|0x1
NoRepair|0x1
EOF
    # Explorer shows EstimatedSize in KiB; it must cover the program and not be counted in bytes.
    local size exe_kib
    size=$(($(reg_value "$key" EstimatedSize)))
    exe_kib=$(($(stat -c %s "$build/tavessa.exe") / 1024))
    if [ "$size" -lt "$exe_kib" ] || [ "$size" -gt $((exe_kib * 2)) ]; then
        echo "test-installer:      EstimatedSize is $size KiB, tavessa.exe alone $exe_kib KiB" >&2
        bad=1
    fi
    [ -z "$bad" ]
}

# companion_answers <folder> <unix folder>: tavessa.com there starts the tavessa.exe beside it, which prints its version.
companion_answers() {
    [ -f "$2/tavessa.com" ] &&
        timeout 120 wine "$1\\tavessa.com" --version 2>/dev/null | tr -d "\r" | grep -q "^tavessa [0-9]"
}
# programs_are <unix folder> <folder holding the tavessa.exe and tavessa.com it must hold>
programs_are() { cmp -s "$1/tavessa.exe" "$2/tavessa.exe" && cmp -s "$1/tavessa.com" "$2/tavessa.com"; }
# Nothing left of replacing the program files: no .neu or .alt beside them.
no_spare_files() { ! ls "$1" | grep -q '\.\(neu\|alt\)$'; }

# check_files <folder> <unix folder> <folder of the programs it must hold>: what either installer puts there.
check_files() {
    local dir=$1 unix=$2 programs=$3
    check "$dir holds tavessa.exe, tavessa.com and Lizenz.txt" \
        test -f "$unix/tavessa.exe" -a -f "$unix/tavessa.com" -a -f "$unix/Lizenz.txt"
    check "$dir\\tavessa.com runs the installed program" companion_answers "$dir" "$unix"
    check "tavessa.exe and tavessa.com there are the version expected, both" programs_are "$unix" "$programs"
    check "the Start-menu entry Tavessa starts $dir\\tavessa.exe" shortcut_points_to "$dir\\tavessa.exe"
}

# check_installed <version> <folder> <unix folder> <folder of the programs it must hold>: an NSIS installation.
check_installed() {
    local want_version=$1 dir=$2 unix=$3 programs=$4
    check_files "$dir" "$unix" "$programs"
    check "$dir holds the uninstaller and nothing left from replacing files" \
        eval 'test -f "$unix/uninstall.exe" && no_spare_files "$unix"'
    check "the uninstall entry names version $want_version in $dir" check_entry "$want_version" "$dir"
    check "the uninstall entry is in the 64-bit registry view only" key_absent "$key32"
}

# check_removed <unix folder>: what an uninstaller leaves: nothing of Tavessa but the school's password file.
check_removed() {
    local unix=$1
    check "tavessa.exe, tavessa.com and Lizenz.txt are gone" \
        test ! -e "$unix/tavessa.exe" -a ! -e "$unix/tavessa.com" -a ! -e "$unix/Lizenz.txt"
    check "the Start-menu entry is gone" test ! -e "$shortcut"
    check "the uninstall entry is gone" key_absent "$key"
    check "the school's password file is still there, unchanged" access_untouched
}

# nothing_installed <unix folder>: after a refusal, no trace of Tavessa anywhere.
nothing_installed() {
    [ ! -e "$1" ] && [ ! -e "$default_unix" ] && [ ! -e "$all_users_shortcut" ] && [ ! -e "$account_shortcut" ] &&
        key_absent "$key" &&
        key_absent 'HKLM\Software\Tavessa' && access_untouched
}

echo "test-installer: $build/tavessa-setup.exe and tavessa-$version-x64.msi (Tavessa $version)"
wineboot --init >"$test/wineboot.log" 2>&1 || true
wineserver -w
setup=$(winepath -w "$build/tavessa-setup.exe")
old_setup=$(winepath -w "$test/old/tavessa-setup.exe")
msi=$(winepath -w "$build/tavessa-$version-x64.msi")
old_msi=$(winepath -w "$test/old/tavessa-$old_version-x64.msi")
# The school's password file exists before anything is installed, as on a machine that had Tavessa before.
mkdir -p "$(dirname "$access")"
printf 'argon2id$v=19$m=65536,t=3,p=1$c2Nob29sLXNhbHQ$aGFzaC1vZi10aGUtc2Nob29s\r\n' >"$access"
cp "$access" "$test/access.orig"
check "the school's password file exists before the installation" test -s "$access"
# A second drive D:, as a school PC's data disk.
mkdir -p "$test/drive_d"
ln -sfn "$test/drive_d" "$WINEPREFIX/dosdevices/d:"

part "setup: refused folders"
echo "test-installer: (a) the setup refuses every folder but one directly in Program Files"
while IFS='|' read -r folder unix; do
    check "tavessa-setup.exe /S /D=$folder stops with exit status 3 and installs nothing" \
        eval 'exits 3 "\"$setup\" /S /D=$folder" && nothing_installed "$unix"'
done <<EOF
C:\\Tavessa|$c/Tavessa
D:\\Tavessa|$test/drive_d/Tavessa
C:\\Program Files\\..\\Tavessa|$c/Tavessa
C:\\Program Files Evil\\Tavessa|$c/Program Files Evil
C:\\Program Files|$c/Program Files/uninstall.exe
C:\\PROGRA~1\\Tavessa|$c/Program Files/Tavessa
EOF
# A program folder made beforehand that everyone may change: Wine shows mode 0777 as write access for Everyone.
mkdir -p "$default_unix"
chmod 0777 "$default_unix"
check "tavessa-setup.exe /S over a $default_dir that everyone may change stops with exit status 3" \
    exits 3 "\"$setup\" /S"
check "that folder stays empty and nothing else is installed" \
    eval '[ -z "$(ls -A "$default_unix")" ] && [ ! -e "$shortcut" ] && key_absent "$key"'
rmdir "$default_unix"

part "setup: install and uninstall"
echo "test-installer: (b) silent installation into the default folder, uninstalling with the UninstallString"
# Explorer's properties of tavessa-setup.exe show the version resource, UTF-16 text in the file.
setup_version() { strings -a -el "$build/tavessa-setup.exe" | grep -A1 -x ProductVersion | sed -n 2p; }
check "tavessa-setup.exe says ProductVersion $version in its version resource" \
    test "$(setup_version)" = "$version"
check "tavessa-setup.exe /S finishes with exit status 0" exits 0 "\"$setup\" /S"
check_installed "$version" "$default_dir" "$default_unix" "$build"
check "the installation left the school's password file alone" access_untouched
# Wine runs everyone as an administrator, so only the manifest shows that Windows asks for the rights; the
# uninstaller, like the installer, also refuses in its first step when it has none (exit status 740).
check "uninstall.exe asks Windows for administrator rights (requireAdministrator in its manifest)" \
    eval 'strings -a "$default_unix/uninstall.exe" | grep -q "requestedExecutionLevel level=\"requireAdministrator\""'
check "the MSI package refuses to install over the setup's installation, with exit status 1603" \
    eval 'exits 1603 "msiexec /i \"$msi\" /qn" && key_absent "HKLM\\Software\\Tavessa"'
plain=$(reg_value "$key" UninstallString)
check "the UninstallString ($plain) /S finishes with exit status 0" exits 0 "$plain /S"
check_removed "$default_unix"
check "$default_dir is gone" test ! -e "$default_unix"

echo "test-installer: (b) silent uninstallation with the QuietUninstallString, checked as soon as it returns"
check "tavessa-setup.exe /S installs again" exits 0 "\"$setup\" /S"
quiet=$(reg_value "$key" QuietUninstallString)
# No wineserver -w here: a deployment tool looks right after the exit status.
check "the QuietUninstallString ($quiet) finishes with exit status 0" exits_now 0 "$quiet"
check_removed "$default_unix"
check "$default_dir is gone, uninstall.exe included, when it returns" test ! -e "$default_unix"
# The copy ran from a folder of its own in %TEMP%, which is gone with it.
no_copy_left() { ! find "$c" -ipath '*temp/tavessa-uninstall*' -print -quit | grep -q .; }
check "no copy of the uninstaller is left in %TEMP%" no_copy_left
check "the folder of the school's password file is still there" test -d "$(dirname "$access")"
wineserver -w

part "setup: upgrade"
echo "test-installer: (c) upgrade from $old_version, all program files or none"
check "the $old_version installer /S finishes with exit status 0" exits 0 "\"$old_setup\" /S"
check_installed "$old_version" "$default_dir" "$default_unix" "$test/old"
old_still_installed() {
    programs_are "$default_unix" "$test/old" && [ "$(reg_value "$key" DisplayVersion)" = "$old_version" ] &&
        no_spare_files "$default_unix"
}
# A step that fails halfway, after tavessa.exe was moved aside: tavessa.com cannot take the spare name.
mkdir -p "$default_unix/tavessa.com.alt/blocked"
status=0
exits 2 "\"$setup\" /S" || status=1
rm -rf "$default_unix/tavessa.com.alt"
check "tavessa-setup.exe /S stops with exit status 2 when tavessa.com cannot be replaced" test "$status" -eq 0
check "the old tavessa.exe and tavessa.com are both back in place, still $old_version" old_still_installed
# A running Tavessa holds its tavessa.exe open; the installer must stop rather than report success over the old
# file or leave a new tavessa.com beside the old tavessa.exe. Only this needs a display, for the program's window.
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
# Started as a user would from a prompt: tavessa.com, which starts tavessa.exe and waits for it.
wine "$default_dir\\tavessa.com" -platform windows >"$test/tavessa.log" 2>&1 &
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
    check "tavessa-setup.exe /S while tavessa.com and tavessa.exe run stops with exit status 2 (was $status)" \
        test "$status" -eq 2
    check "the running $old_version stays installed and registered, tavessa.exe and tavessa.com alike" \
        old_still_installed
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -w

check "tavessa-setup.exe /S over $old_version finishes with exit status 0" exits 0 "\"$setup\" /S"
check_installed "$version" "$default_dir" "$default_unix" "$build"
check "the upgrade left the school's password file alone" access_untouched
# A file of the user's own in the install folder keeps it, and itself, from being removed.
printf 'Kurs 10b\r\n' >"$default_unix/Notizen.txt"
quiet=$(reg_value "$key" QuietUninstallString)
check "the QuietUninstallString ($quiet) finishes with exit status 0" exits_now 0 "$quiet"
check_removed "$default_unix"
check "uninstall.exe is gone, the user's Notizen.txt and the folder are kept" \
    test ! -e "$default_unix/uninstall.exe" -a -f "$default_unix/Notizen.txt"
wineserver -w
rm -rf "$default_unix"

part "MSI"
echo "test-installer: (d) the MSI package: refused folders, install, upgrade from $old_version, uninstall"
msi_property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
code=$(msi_property "$build/tavessa-$version-x64.msi" ProductCode)
old_code=$(msi_property "$test/old/tavessa-$old_version-x64.msi" ProductCode)
check "the packages of $old_version and $version have product codes of their own ($old_code, $code)" \
    eval '[ -n "$code" ] && [ -n "$old_code" ] && [ "$code" != "$old_code" ]'
check "both packages share the upgrade code" eval '[ "$(msi_property "$build/tavessa-$version-x64.msi" UpgradeCode)" = \
    "$(msi_property "$test/old/tavessa-$old_version-x64.msi" UpgradeCode)" ]'
check "the package installs for all users (ALLUSERS=1)" test "$(msi_property "$build/tavessa-$version-x64.msi" ALLUSERS)" = 1
# The folder given on the command line: either a launch condition refuses (exit status 1603, a failed
# installation, nothing installed), or the installer does not take the property from the command line at all
# and installs into Program Files all the same, as Wine's does with both. Never into the folder given.
while IFS='|' read -r property unix; do
    status=0
    run_line "msiexec /i \"$msi\" $property /qn" || status=$?
    wineserver -w
    if [ "$status" -eq $((1603 % 256)) ]; then
        check "msiexec /i … $property /qn is refused (1603) and installs nothing" nothing_installed "$unix"
    else
        check "msiexec /i … $property /qn ignores the folder and installs into $default_dir (exit status $status)" \
            eval '[ "$status" -eq 0 ] && [ ! -e "$unix" ] && [ -f "$default_unix/tavessa.exe" ]'
        check "msiexec /x tavessa-$version-x64.msi /qn removes it again" \
            eval 'exits 0 "msiexec /x \"$msi\" /qn" && nothing_installed "$unix"'
    fi
done <<EOF
TavessaFolder=C:\\Tavessa\\|$c/Tavessa
ProgramFiles64Folder=C:\\Schule\\|$c/Schule
EOF

# With ALLUSERS=1 Windows Installer puts the Start-menu entry into the Start menu of all users, where the setup
# puts its own. Wine's msiexec puts it into the Start menu of the account that installs; the checks take the
# entry from there when it is not in the other.
msi_shortcut() {
    shortcut=$all_users_shortcut
    [ -e "$shortcut" ] || shortcut=$account_shortcut
}
check "msiexec /i tavessa-$old_version-x64.msi /qn finishes with exit status 0" exits 0 "msiexec /i \"$old_msi\" /qn"
msi_shortcut
check_files "$default_dir" "$default_unix" "$test/old"
check "the entry in Apps & Features is $uninstall\\$old_code, version $old_version" \
    test "$(reg_value "$uninstall\\$old_code" DisplayVersion)" = "$old_version"
check "the setup refuses to install over the package's installation, with exit status 1638" \
    eval 'exits 1638 "\"$setup\" /S" && programs_are "$default_unix" "$test/old" && key_absent "$key"'
check "msiexec /i tavessa-$version-x64.msi /qn over $old_version finishes with exit status 0" \
    exits 0 "msiexec /i \"$msi\" /qn"
msi_shortcut
check_files "$default_dir" "$default_unix" "$build"
check "the upgrade stayed in $default_dir and left no spare files" no_spare_files "$default_unix"
check "the entry of $old_version is gone" key_absent "$uninstall\\$old_code"
check_msi_entry() {
    local name expected actual bad=
    while IFS='|' read -r name expected; do
        actual=$(reg_value "$uninstall\\$code" "$name")
        if [ "$actual" != "$expected" ]; then
            echo "test-installer:      $name is '$actual', not '$expected'" >&2
            bad=1
        fi
    done <<EOF
DisplayName|Tavessa
DisplayVersion|$version
Publisher|Tavessa-Team
UninstallString|MsiExec.exe /X$code
EOF
    [ -z "$bad" ]
}
check "the entry in Apps & Features is $uninstall\\$code, version $version, removed by msiexec /x" check_msi_entry
check "that entry is in the 64-bit registry view only" key_absent "$uninstall32\\$code"
check "the package left the school's password file alone" access_untouched
check "msiexec /x $code /qn finishes with exit status 0" exits 0 "msiexec /x $code /qn"
check "tavessa.exe, tavessa.com, Lizenz.txt and $default_dir are gone" test ! -e "$default_unix"
check "the Start-menu entry is gone" test ! -e "$all_users_shortcut" -a ! -e "$account_shortcut"
check "the entry in Apps & Features and HKLM\\Software\\Tavessa are gone" \
    eval 'key_absent "$uninstall\\$code" && key_absent "HKLM\\Software\\Tavessa"'
check "the school's password file is still there, unchanged" access_untouched
part end

echo "test-installer: $(($(date +%s) - started)) s, building the $old_version installers included (${times[*]})"
if [ "$failures" -gt 0 ]; then
    echo "test-installer: $failures checks failed" >&2
    exit 1
fi
echo "test-installer: all checks passed"

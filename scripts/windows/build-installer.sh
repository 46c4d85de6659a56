#!/usr/bin/env bash
# Packs the cross-built tavessa.exe and tavessa.com (scripts/windows/build-tavessa.sh) into the two Windows
# installers, inside the Debian 13 build root: <build>/tavessa-setup.exe with NSIS from dist/windows/tavessa.nsi,
# for installing by hand or on a single PC, and <build>/tavessa-<version>-x64.msi with wixl (msitools) from
# dist/windows/tavessa.wxs, for deploying to many PCs. Both install the files listed in dist/windows/files.txt,
# from which this script makes the NSIS file macro <build>/windows/files.nsh and the MSI's components
# <build>/windows/files.wxs. Their version is the project version in CMakeLists.txt. The licence page, also
# installed as Lizenz.txt, is the German preface dist/windows/Lizenz-Vorwort.txt, then the LGPL-3 and GPL-3 texts
# and the notices of libsodium, of the libraries inside Qt and of the MinGW-w64 and GCC runtimes, made here as
# <build>/windows/Lizenz.txt.
# TAVESSA_WINDOWS_BUILD_DIR: the build folder, by default build-windows, inside the source tree.
# TAVESSA_INSTALLER_VERSION: another version than the project's, for testing upgrades (scripts/windows/test-installer.sh).
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
case "$build/" in
"$here"/*) ;;
*) echo "build-installer: $build is not inside $here" >&2; exit 2 ;;
esac
for file in "$build/tavessa.exe" "$build/tavessa.com" "$build/windows/tavessa.ico"; do
    if [ ! -f "$file" ]; then
        echo "build-installer: $file is missing; run scripts/windows/build-tavessa.sh first" >&2
        exit 1
    fi
done

version=${TAVESSA_INSTALLER_VERSION:-$(sed -n 's/^project(Tavessa VERSION \([0-9.]*\)[ )].*/\1/p' "$here/CMakeLists.txt")}
# Windows' version resources take up to four numbers; the installer adds the fourth.
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    echo "build-installer: no version x.y.z in project(Tavessa VERSION ...) of CMakeLists.txt: '$version'" >&2
    exit 1
fi
qt_version=$(sed -n 's/^qt6-base=//p' "$recipe/sources")
sodium_version=$(sed -n 's/^libsodium=//p' "$recipe/sources")

missing=$(in_root dpkg-query -W -f='${Status} ${Package}\n' nsis wixl 2>&1 | grep -v '^install ok installed' || true)
if [ -n "$missing" ]; then
    echo "build-installer: installing nsis and wixl into the root"
    in_root apt-get update >>"$cache/apt.log" 2>&1 || { tail -20 "$cache/apt.log"; exit 1; }
    in_root apt-get install -y --no-install-recommends nsis wixl >>"$cache/apt.log" 2>&1 \
        || { tail -20 "$cache/apt.log"; exit 1; }
fi

# The file list, as the NSIS macro and as the MSI's components. An install name doubles as the MSI's file and
# component identifier, so it may hold letters, digits and dots only.
mkdir -p "$build/windows"
{
    echo "; Made by scripts/windows/build-installer.sh from dist/windows/files.txt."
    echo '!macro TavessaFiles action'
} >"$build/windows/files.nsh.new"
{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<!-- Made by scripts/windows/build-installer.sh from dist/windows/files.txt. -->'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
    echo '  <Fragment>'
    echo '    <DirectoryRef Id="TavessaFolder">'
} >"$build/windows/files.wxs.new"
names=()
while read -r source name rest; do
    case "$source" in '' | '#'*) continue ;; esac
    if [ -z "$name" ] || [ -n "$rest" ] || ! [[ $name =~ ^[A-Za-z][A-Za-z0-9.]*$ ]]; then
        echo "build-installer: dist/windows/files.txt: not '<file in the build folder> <install name>': $source $name $rest" >&2
        exit 1
    fi
    echo "    !insertmacro \${action} \"$build/$source\" \"$name\"" >>"$build/windows/files.nsh.new"
    # The component's GUID follows from its folder and file name, the same in every version.
    printf '      <Component Id="%s" Guid="*">\n        <File Id="%s" Name="%s" Source="%s" KeyPath="yes"/>\n      </Component>\n' \
        "$name" "$name" "$name" "$build/$source" >>"$build/windows/files.wxs.new"
    names+=("$name")
done <"$here/dist/windows/files.txt"
echo '!macroend' >>"$build/windows/files.nsh.new"
{
    echo '    </DirectoryRef>'
    echo '    <ComponentGroup Id="TavessaFiles">'
    printf '      <ComponentRef Id="%s"/>\n' "${names[@]}"
    echo '    </ComponentGroup>'
    echo '  </Fragment>'
    echo '</Wix>'
} >>"$build/windows/files.wxs.new"
mv "$build/windows/files.nsh.new" "$build/windows/files.nsh"
mv "$build/windows/files.wxs.new" "$build/windows/files.wxs"

# Each version has a product code of its own, made from the version, so that a newer package upgrades an older
# one and the same version built twice is the same product: a name-based (version 5) UUID from SHA-1.
hex=$(printf 'Tavessa %s' "$version" | sha1sum | cut -c1-32)
product_code=$(printf '%s-%s-5%s-%x%s-%s' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" $(((0x${hex:16:1} & 3) | 8)) \
    "${hex:17:3}" "${hex:20:12}")
product_code=${product_code^^}
msi=$build/tavessa-$version-x64.msi

cd "$here"
"$here/scripts/windows/in-root.sh" bash -euo pipefail -c '
here=$1 build=$2 version=$3 qt_version=$4 sodium_version=$5
licence=$build/windows/Lizenz.txt
# libsodium is built from the Debian 13 source as well; the root has its notice from the package for the build machine.
sodium_notice=/usr/share/doc/libsodium23/copyright
# The libraries that Qt carries inside it (zlib, PCRE2, libpng, HarfBuzz, …) are listed with their licences in
# the copyright file of the Debian Qt packages; the C and C++ runtimes linked in come from MinGW-w64 and GCC.
qt_notice=/usr/share/doc/qt6-base-dev/copyright
mingw_notice=/usr/share/doc/mingw-w64-common/copyright
gcc_notice=/usr/share/doc/gcc-mingw-w64-base/copyright
for file in /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3 "$sodium_notice" "$qt_notice" \
    "$mingw_notice" "$gcc_notice"; do
    [ -f "$file" ] || { echo "build-installer: $file is missing in the build root" >&2; exit 1; }
done
# NSIS reads a text file as UTF-8 only with a byte order mark, and the licence box wants Windows line ends.
{
    printf "\xef\xbb\xbf"
    sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" -e "s/@QT_UPSTREAM@/${qt_version%%+*}/g" -e "s/@SODIUM_VERSION@/$sodium_version/g" \
        "$here/dist/windows/Lizenz-Vorwort.txt"
    printf "\n\n"
    cat /usr/share/common-licenses/LGPL-3
    printf "\n\n"
    cat /usr/share/common-licenses/GPL-3
    printf "\n\nlibsodium %s\n\n" "$sodium_version"
    cat "$sodium_notice"
    printf "\n\nQt %s und die Bibliotheken darin (Debians Copyright-Datei)\n\n" "$qt_version"
    cat "$qt_notice"
    printf "\n\nMinGW-w64-Laufzeit\n\n"
    cat "$mingw_notice"
    printf "\n\nGCC-Laufzeit (libgcc, libstdc++)\n\n"
    cat "$gcc_notice"
} | sed "s/\r\$//; s/\$/\r/" >"$licence.new"
mv "$licence.new" "$licence"
nice -n 10 makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DBUILD_DIR="$build" \
    -DOUTFILE="$build/tavessa-setup.exe" "$here/dist/windows/tavessa.nsi"
' build-installer "$here" "$build" "$version" "$qt_version" "$sodium_version"
echo "build-installer: $build/tavessa-setup.exe (Tavessa $version), $(stat -c %s "$build/tavessa-setup.exe") bytes"

t=$SECONDS
rm -f "$msi"
"$here/scripts/windows/in-root.sh" nice -n 10 wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" \
    -D BuildDir="$build" -o "$msi" "$here/dist/windows/tavessa.wxs" "$build/windows/files.wxs"
echo "build-installer: $msi (product code {$product_code}), $(stat -c %s "$msi") bytes, $((SECONDS - t)) s"

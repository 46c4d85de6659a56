; The Windows installer tavessa-setup.exe: puts tavessa.exe into Program Files\Tavessa for every user of the
; machine, with a Start-menu entry, an uninstaller and an entry in "Apps & Features". Built by
; scripts/windows/build-installer.sh, which passes
;   VERSION    the project version from CMakeLists.txt, e.g. 1.1.0
;   BUILD_DIR  the Windows build folder holding tavessa.exe, windows/tavessa.ico and windows/Lizenz.txt
;   OUTFILE    where the installer goes (default: BUILD_DIR/tavessa-setup.exe)
; Neither the installer nor the uninstaller ever touches the school's password file
; %ProgramData%\Tavessa\access or its folder: it outlives reinstalling and removing the program.

!ifndef VERSION
    !error "makensis needs -DVERSION=x.y.z, the project version"
!endif
!ifndef BUILD_DIR
    !error "makensis needs -DBUILD_DIR=<Windows build folder>"
!endif
!ifndef OUTFILE
    !define OUTFILE "${BUILD_DIR}/tavessa-setup.exe"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PUBLISHER "Tavessa-Team"
!define HOMEPAGE "https://tavessa.example/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavessa"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Tavessa.lnk"

; Every file the program consists of, as "<file in the build folder>" "<name in the install folder>". The
; installer copies exactly these and the uninstaller deletes exactly these, so a new file is one more line here.
!macro TavessaFiles action
    !insertmacro ${action} "${BUILD_DIR}/tavessa.exe" "tavessa.exe"
    !insertmacro ${action} "${BUILD_DIR}/tavessa.com" "tavessa.com"
    !insertmacro ${action} "${BUILD_DIR}/windows/Lizenz.txt" "Lizenz.txt"
!macroend

Name "Tavessa"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavessa"
; An upgrade goes where the installed version is, also when that was installed somewhere else than the default.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Tavessa ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "Tavessa"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "Tavessa ${VERSION} installieren"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "© 2026 ${PUBLISHER}, GPL-3.0-or-later"

!define MUI_ICON "${BUILD_DIR}/windows/tavessa.ico"
!define MUI_UNICON "${BUILD_DIR}/windows/tavessa.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; The licences grant rights and ask for nothing in return to use the program, so the page informs and
; "Weiter" goes on; there is nothing to accept.
!define MUI_LICENSEPAGE_TEXT_TOP "Tavessa ist freie Software und enthält die Bibliothek Qt."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Die Lizenzen erlauben Ihnen, Tavessa zu benutzen, weiterzugeben und zu verändern; zustimmen müssen Sie dafür nichts. Der Text liegt nach der Installation als Lizenz.txt im Programmordner."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${BUILD_DIR}/windows/Lizenz.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

; Copies one program file. A file that cannot be replaced, because the old Tavessa is still running, stops the
; installation with exit code 2 instead of leaving the old file behind under a new version number; with a
; window the user may close the program and try again.
!macro TavessaInstallFile source name
    ${Do}
        ClearErrors
        File "/oname=${name}" "${source}"
        ${IfNot} ${Errors}
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "$INSTDIR\${name} lässt sich nicht ersetzen. Bitte beenden Sie Tavessa und versuchen Sie es noch einmal." \
            /SD IDCANCEL IDRETRY +2
        Abort "$INSTDIR\${name} lässt sich nicht ersetzen; läuft Tavessa noch?"
    ${Loop}
!macroend

!macro TavessaRemoveFile source name
    Delete "$INSTDIR\${name}"
!macroend

; Everything lands in the 64-bit registry and in the Start menu of all users, for installer and uninstaller alike.
!macro TavessaMachineWide
    SetShellVarContext all
    SetRegView 64
!macroend

Function .onInit
    !insertmacro TavessaMachineWide
    ; Without administrator rights (UAC switched off, a standard user) nothing could be written to Program Files.
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_OK|MB_ICONSTOP "Tavessa lässt sich nur mit Administratorrechten installieren." /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
FunctionEnd

Section "Tavessa"
    SetOutPath "$INSTDIR"
    SetOverwrite try
    !insertmacro TavessaFiles TavessaInstallFile
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\tavessa.exe" "" "$INSTDIR\tavessa.exe" 0 SW_SHOWNORMAL "" \
        "Oxidationszahlen üben"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavessa"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavessa.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    !insertmacro TavessaMachineWide
FunctionEnd

; Removes only what the installer put there. The install folder goes last and only when empty, so files the
; user keeps in it (or a folder chosen by mistake, such as C:\Program Files itself) survive.
Section "Uninstall"
    !insertmacro TavessaFiles TavessaRemoveFile
    Delete "$INSTDIR\${UNINSTALLER}"
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    RMDir "$INSTDIR"
SectionEnd

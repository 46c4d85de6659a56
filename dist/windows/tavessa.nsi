; The Windows installer tavessa-setup.exe: puts tavessa.exe into Program Files\Tavessa for every user of the
; machine, with a Start-menu entry, an uninstaller and an entry in "Apps & Features". Built by
; scripts/windows/build-installer.sh, which passes
;   VERSION    the project version from CMakeLists.txt, e.g. 1.1.0
;   BUILD_DIR  the Windows build folder holding tavessa.exe, windows/tavessa.ico, windows/Lizenz.txt and
;              windows/files.nsh, the file macro it makes from dist/windows/files.txt (shared with the MSI)
;   OUTFILE    where the installer goes (default: BUILD_DIR/tavessa-setup.exe)
; Neither the installer nor the uninstaller ever touches the school's password file
; %ProgramData%\Tavessa\access or its folder: it outlives reinstalling and removing the program.
;
; The program folder is the administrators' alone: a pupil who could write there could replace tavessa.exe or
; put a DLL beside it (version.dll, dwmapi.dll, ...) that every later user would run. So the installer takes only
; a folder directly in Program Files, refuses an existing folder that anyone else may change, and gives the
; folder its own access list before the first file is copied. Exit codes: 0 done, 2 stopped (a file could not be
; replaced, or the access list could not be set), 3 the folder is refused, 740 no administrator rights,
; 1638 Tavessa is installed from the MSI package.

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
!include WordFunc.nsh

!define PUBLISHER "Tavessa-Team"
!define HOMEPAGE "https://tavessa.example/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavessa"
!define UNINSTALLER "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Tavessa.lnk"
; The program folder's security: owned by Administrators, full control for Administrators and SYSTEM, read and
; execute for Users, handed down to every file, nothing inherited from the folder above (protected).
!define FOLDER_SECURITY "O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)"
; Every right that lets someone change a folder's contents or rules: write and append data (new files and
; folders), extended attributes, attributes, delete children, delete, change permissions, take ownership, and the
; generic write and all rights. The same set as the password file's check in access/AccessFileWindows.cpp.
!define CHANGING_RIGHTS 0x500D0156
!define SID_ADMINISTRATORS "S-1-5-32-544"
!define SID_SYSTEM "S-1-5-18"
!define SID_TRUSTED_INSTALLER "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"

; The file macro TavessaFiles from dist/windows/files.txt: one "!insertmacro <action> <source> <name>" per file.
; The installer replaces exactly these and the uninstaller deletes exactly these.
!include "${BUILD_DIR}/windows/files.nsh"

Name "Tavessa"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavessa"
; An upgrade goes where the installed version is; a version installed outside Program Files by an older setup is
; refused like any other such folder, and the message says to remove it first.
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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

Var Refusal ; why the install folder is refused, in German; empty when it may hold Tavessa
Var Failed  ; set when one step of replacing the program files failed
Var Moved   ; the names of the old files moved aside as <name>.alt, each between bars: |tavessa.exe|...
Var Account ; the SID of the account this installer runs as (an administrator), as text

; Replacing the program files: tavessa.com starts the tavessa.exe beside it, so an upgrade puts the new files in
; place all together or not at all. Each new file is first written beside its place as <name>.neu (a fresh file,
; so it gets the folder's access list), then every old file becomes <name>.alt and every .neu takes its name;
; when a step fails, the old files get their names back.
!macro TavessaExtract source name
    Delete "$INSTDIR\${name}.neu"
    ClearErrors
    File "/oname=${name}.neu" "${source}"
    ${If} ${Errors}
        StrCpy $Failed 1
    ${EndIf}
!macroend

; A running program keeps its file open: Windows refuses to open it for writing. Checked for every file before
; any is moved, so a running tavessa.exe or tavessa.com leaves all of them as they are.
!macro TavessaCheckFree source name
    ${If} ${FileExists} "$INSTDIR\${name}"
        ClearErrors
        FileOpen $0 "$INSTDIR\${name}" a
        ${If} ${Errors}
            StrCpy $Failed 1
        ${Else}
            FileClose $0
        ${EndIf}
    ${EndIf}
!macroend

!macro TavessaMoveOldAside source name
    ${If} $Failed == ""
    ${AndIf} ${FileExists} "$INSTDIR\${name}"
        Delete "$INSTDIR\${name}.alt"
        ClearErrors
        Rename "$INSTDIR\${name}" "$INSTDIR\${name}.alt"
        ${If} ${Errors}
            StrCpy $Failed 1
        ${Else}
            StrCpy $Moved "$Moved|${name}|"
        ${EndIf}
    ${EndIf}
!macroend

!macro TavessaMoveNewIn source name
    ${If} $Failed == ""
        ClearErrors
        Rename "$INSTDIR\${name}.neu" "$INSTDIR\${name}"
        ${If} ${Errors}
            StrCpy $Failed 1
        ${EndIf}
    ${EndIf}
!macroend

; After a failure: the new files that took a name go, and the old files moved aside get their names back. Only
; what this run moved: an .alt it did not make (one it could not delete) stays as it is.
!macro TavessaRestore source name
    ClearErrors
    ${WordFind} "$Moved" "|${name}|" "E*" $0
    ${IfNot} ${Errors}
        Delete "$INSTDIR\${name}"
        Rename "$INSTDIR\${name}.alt" "$INSTDIR\${name}"
    ${ElseIf} $R0 == "new files moved in"
    ${AndIfNot} ${FileExists} "$INSTDIR\${name}.neu"
        ; No old version of it was there, and the new one had taken its place.
        Delete "$INSTDIR\${name}"
    ${EndIf}
    Delete "$INSTDIR\${name}.neu"
!macroend

; A successful replacement leaves the old files as .alt; one still open (a program started meanwhile) goes when
; the machine restarts.
!macro TavessaTidy source name
    Delete "$INSTDIR\${name}.neu"
    Delete "$INSTDIR\${name}.alt"
    ${If} ${FileExists} "$INSTDIR\${name}.alt"
        Delete /REBOOTOK "$INSTDIR\${name}.alt"
    ${EndIf}
!macroend

!macro TavessaRemoveFile source name
    Delete "$INSTDIR\${name}"
    Delete "$INSTDIR\${name}.neu"
    Delete "$INSTDIR\${name}.alt"
!macroend

Function ReplaceProgramFiles
    StrCpy $Failed ""
    !insertmacro TavessaFiles TavessaExtract
    ; With a window the user may close the program and try again; silently it stops.
    ${If} $Failed == ""
        ${Do}
            StrCpy $Failed ""
            !insertmacro TavessaFiles TavessaCheckFree
            ${If} $Failed == ""
                ${Break}
            ${EndIf}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "Die Programmdateien in $INSTDIR lassen sich nicht ersetzen. Bitte beenden Sie Tavessa und versuchen Sie es noch einmal." \
                /SD IDCANCEL IDRETRY retry
            ${Break}
            retry:
        ${Loop}
    ${EndIf}
    StrCpy $R0 "old files moved aside"
    StrCpy $Moved ""
    !insertmacro TavessaFiles TavessaMoveOldAside
    ${If} $Failed == ""
        StrCpy $R0 "new files moved in"
        !insertmacro TavessaFiles TavessaMoveNewIn
    ${EndIf}
    ${If} $Failed != ""
        !insertmacro TavessaFiles TavessaRestore
        SetErrorLevel 2
        Abort "Die Programmdateien in $INSTDIR lassen sich nicht ersetzen; läuft Tavessa noch? Es bleibt die bisherige Version."
    ${EndIf}
    !insertmacro TavessaFiles TavessaTidy
FunctionEnd

; $1: the SID at the address in $0 as text, S-1-5-..., empty if it cannot be read.
Function SidText
    StrCpy $1 ""
    System::Call 'advapi32::ConvertSidToStringSidW(p r0, *p .r2) i .r3'
    ${If} $3 != 0
        System::Call '*$2(&w${NSIS_MAX_STRLEN} .r1)'
        System::Call 'kernel32::LocalFree(p r2)'
    ${EndIf}
FunctionEnd

; $Account: the user SID of this process's token. The account that installs is an administrator and may change
; the folder anyway, so a folder it owns or may write to is as safe as one of the Administrators group. (Wine,
; which keeps no owners, shows every folder as owned by this account.)
Function FindAccount
    StrCpy $Account ""
    System::Call 'kernel32::GetCurrentProcess() p .r4'
    System::Call 'advapi32::OpenProcessToken(p r4, i 8, *p .r5) i .r3' ; TOKEN_QUERY
    ${If} $3 != 0
        System::Alloc 1024
        Pop $6
        System::Call 'advapi32::GetTokenInformation(p r5, i 1, p r6, i 1024, *i .r7) i .r3' ; TokenUser
        ${If} $3 != 0
            System::Call '*$6(p .r0)' ; TOKEN_USER starts with the SID's address
            Call SidText
            StrCpy $Account $1
        ${EndIf}
        System::Free $6
        System::Call 'kernel32::CloseHandle(p r5)'
    ${EndIf}
FunctionEnd

; $3: 1 when the SID text in $1 is Administrators, SYSTEM, TrustedInstaller or the installing account.
Function IsTrusted
    StrCpy $3 0
    ${If} $1 == "${SID_ADMINISTRATORS}"
    ${OrIf} $1 == "${SID_SYSTEM}"
    ${OrIf} $1 == "${SID_TRUSTED_INSTALLER}"
    ${OrIf} $1 == $Account
        StrCpy $3 1
    ${EndIf}
FunctionEnd

; Sets $Refusal unless $INSTDIR, with "..", "." and "/" resolved, is a folder directly in Program Files (64-bit).
; Only there do the folders above belong to the administrators and can no user make the folder first. A short
; name (C:\PROGRA~1\...) does not resolve and is refused as well.
Function CheckPlace
    StrCpy $Refusal ""
    System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r0'
    System::Call 'kernel32::GetFullPathNameW(w "$PROGRAMFILES64", i ${NSIS_MAX_STRLEN}, w .r2, p 0) i .r0'
    ${Do}
        StrCpy $0 $1 1 -1
        ${If} $0 != "\"
            ${Break}
        ${EndIf}
        StrCpy $1 $1 -1
    ${Loop}
    ${GetParent} $1 $3
    ${GetFileName} $1 $4
    ${If} $3 != $2
    ${OrIf} $4 == ""
    ${OrIf} $2 == ""
        StrCpy $Refusal "Tavessa wird nur in einen Ordner direkt in $2 installiert (zum Beispiel $2\Tavessa), nicht nach $INSTDIR.$\r$\n$\r$\nNur dort gehören die Ordner darüber den Administratoren, und niemand ohne Administratorrechte kann den Programmordner vorher anlegen; anderswo könnten Schülerinnen und Schüler die Programmdateien ersetzen. Eine ältere Installation an diesem Ort entfernen Sie bitte zuerst."
    ${EndIf}
FunctionEnd

; Sets $Refusal when $INSTDIR exists and anyone else than Administrators, SYSTEM, TrustedInstaller or the
; installing account owns it or may change it: files someone else put there (a DLL beside tavessa.exe) would
; stay. Entries that only hand rights down (inherit-only) and deny entries do not apply to the folder itself.
Function CheckExistingFolder
    StrCpy $Refusal ""
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        Return
    ${EndIf}
    Call FindAccount
    ; OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION of SE_FILE_OBJECT
    System::Call 'advapi32::GetNamedSecurityInfoW(w "$INSTDIR", i 1, i 5, *p .r0, p 0, *p .r8, p 0, *p .r9) i .r5'
    ${If} $5 != 0
        StrCpy $Refusal "Die Zugriffsrechte des Ordners $INSTDIR lassen sich nicht lesen (Fehler $5)."
        Return
    ${EndIf}
    Call SidText
    Call IsTrusted
    ${If} $3 != 1
        StrCpy $Refusal "Der Ordner $INSTDIR gehört nicht den Administratoren (Besitzer $1)."
    ${ElseIf} $8 == 0
        StrCpy $Refusal "Der Ordner $INSTDIR hat keine Zugriffsliste: jeder darf ihn ändern."
    ${Else}
        System::Call '*$8(&i1, &i1, &i2, &i2 .r6)' ; ACL header: revision, padding, size, number of entries
        StrCpy $7 0
        ${Do}
            ${If} $7 >= $6
            ${OrIf} $Refusal != ""
                ${Break}
            ${EndIf}
            System::Call 'advapi32::GetAce(p r8, i r7, *p .r0) i .r5'
            ${If} $5 == 0
                StrCpy $Refusal "Die Zugriffsliste des Ordners $INSTDIR lässt sich nicht lesen."
                ${Break}
            ${EndIf}
            System::Call '*$0(&i1 .r4, &i1 .r5, &i2, i .r2)' ; ACE header: type, flags, size; then the rights
            IntOp $5 $5 & 0x08 ; INHERIT_ONLY_ACE
            IntOp $2 $2 & ${CHANGING_RIGHTS}
            ${If} $5 == 0
            ${AndIf} $2 != 0
                ${If} $4 == 0 ; ACCESS_ALLOWED_ACE_TYPE
                ${OrIf} $4 == 9 ; ACCESS_ALLOWED_CALLBACK_ACE_TYPE, laid out alike
                    IntPtrOp $0 $0 + 8 ; the SID follows the header and the rights
                    Call SidText
                    Call IsTrusted
                    ${If} $3 != 1
                        StrCpy $Refusal "Im Ordner $INSTDIR darf außer den Administratoren auch $1 Dateien ändern."
                    ${EndIf}
                ${ElseIf} $4 == 5 ; object allow entries, which folders do not use: refused unread
                ${OrIf} $4 == 11
                    StrCpy $Refusal "Der Ordner $INSTDIR hat eine unbekannte Zugriffsregel (Typ $4)."
                ${EndIf}
            ${EndIf}
            IntOp $7 $7 + 1
        ${Loop}
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r9)'
    ${If} $Refusal != ""
        StrCpy $Refusal "$Refusal$\r$\n$\r$\nTavessa wird dort nicht installiert: Wer den Programmordner ändern darf, kann Programmdateien ersetzen, die jeder spätere Benutzer ausführt. Bitte löschen Sie den Ordner oder geben Sie ihn den Administratoren zurück."
    ${EndIf}
FunctionEnd

; Stops with exit code 3 and the reason, before anything was installed.
!macro TavessaRefuse
    MessageBox MB_OK|MB_ICONSTOP "$Refusal" /SD IDOK
    SetErrorLevel 3
    Quit
!macroend

; Makes $INSTDIR (if need be) and gives it FOLDER_SECURITY; SetNamedSecurityInfoW also hands the new entries
; down to files already there. Under Wine this only has to succeed: Wine keeps no owners or access lists (it
; maps them to Unix mode bits), so that the folder really ends up owned by Administrators and closed to Users is
; something only a real Windows shows.
Function SecureFolder
    CreateDirectory "$INSTDIR"
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${FOLDER_SECURITY}", i 1, *p .r1, p 0) i .r0'
    ${If} $0 == 0
        StrCpy $5 "ConvertStringSecurityDescriptorToSecurityDescriptorW"
    ${Else}
        System::Call 'advapi32::GetSecurityDescriptorOwner(p r1, *p .r2, *i .r6) i .r0'
        System::Call 'advapi32::GetSecurityDescriptorGroup(p r1, *p .r3, *i .r6) i .r0'
        System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r6, *p .r4, *i .r7) i .r0'
        ; OWNER | GROUP | DACL | PROTECTED_DACL_SECURITY_INFORMATION of SE_FILE_OBJECT
        System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000007, p r2, p r3, p r4, p 0) i .r0'
        StrCpy $5 ""
        ${If} $0 != 0
            StrCpy $5 "SetNamedSecurityInfoW, Fehler $0"
        ${EndIf}
        System::Call 'kernel32::LocalFree(p r1)'
    ${EndIf}
    ${If} $5 != ""
        MessageBox MB_OK|MB_ICONSTOP "Die Zugriffsrechte des Ordners $INSTDIR lassen sich nicht setzen ($5). Tavessa wird nicht installiert." /SD IDOK
        RMDir "$INSTDIR"
        SetErrorLevel 2
        Quit
    ${EndIf}
FunctionEnd

; Everything lands in the 64-bit registry and in the Start menu of all users, for installer and uninstaller alike.
!macro TavessaMachineWide
    SetShellVarContext all
    SetRegView 64
!macroend

; Without administrator rights (UAC switched off, a standard user) nothing could be written to Program Files
; nor removed from there. The uninstaller carries the same manifest (requireAdministrator) and checks the same.
!macro TavessaRequireAdmin what
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_OK|MB_ICONSTOP "Tavessa lässt sich nur mit Administratorrechten ${what}." /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
        Quit
    ${EndIf}
!macroend

Function .onInit
    !insertmacro TavessaMachineWide
    !insertmacro TavessaRequireAdmin "installieren"
    ; The MSI package keeps its own record of the same folder; one of the two manages Tavessa on a PC.
    ReadRegDWORD $0 HKLM "Software\Tavessa" "InstalledByMsi"
    ${If} $0 == 1
        MessageBox MB_OK|MB_ICONSTOP "Tavessa ist auf diesem PC bereits aus dem MSI-Paket installiert. Bitte aktualisieren Sie es mit dem MSI-Paket oder entfernen Sie es zuerst (Apps und Features)." /SD IDOK
        SetErrorLevel 1638 ; ERROR_PRODUCT_VERSION: another version of this product is installed
        Quit
    ${EndIf}
    ; Silently, a folder from /D= or from an older installation is refused here, before any page or file.
    ${If} ${Silent}
        Call CheckPlace
        ${If} $Refusal == ""
            Call CheckExistingFolder
        ${EndIf}
        ${If} $Refusal != ""
            !insertmacro TavessaRefuse
        ${EndIf}
    ${EndIf}
FunctionEnd

; The folder page does not let a refused folder through: it says why and stays.
Function DirectoryLeave
    Call CheckPlace
    ${If} $Refusal == ""
        Call CheckExistingFolder
    ${EndIf}
    ${If} $Refusal != ""
        MessageBox MB_OK|MB_ICONSTOP "$Refusal"
        Abort
    ${EndIf}
FunctionEnd

Section "Tavessa"
    ; Checked once more right before the folder is made or used, however the folder was chosen.
    Call CheckPlace
    ${If} $Refusal == ""
        Call CheckExistingFolder
    ${EndIf}
    ${If} $Refusal != ""
        !insertmacro TavessaRefuse
    ${EndIf}
    Call SecureFolder
    SetOutPath "$INSTDIR"
    SetOverwrite try
    Call ReplaceProgramFiles
    ; A fresh uninstaller, not an old one overwritten, so that it too has the folder's access list.
    Delete "$INSTDIR\${UNINSTALLER}"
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
    ; Started plainly, uninstall.exe hands the work to a copy of itself in %TEMP% and returns at once; started
    ; with _?= it does the work itself and returns when it is done, but then it cannot delete its own file. So the
    ; silent line copies it to %TEMP% and runs the copy with _?=: it returns when everything in the program
    ; folder, uninstall.exe included, is gone, with the uninstaller's exit status. The copy goes into a folder
    ; of its own with a name no one can guess, made just then: for a deployment tool running as SYSTEM, %TEMP%
    ; is C:\Windows\Temp, where every user may create files, and a file a pupil made there first under a fixed
    ; name would stay the pupil's, who could change it between the copy and its start. The folder and the
    ; copy are removed afterwards.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$SYSDIR\cmd.exe" /d /v:on /c set "d=%TEMP%\tavessa-uninstall-!RANDOM!!RANDOM!!RANDOM!" && mkdir "!d!" && copy /y "$INSTDIR\${UNINSTALLER}" "!d!\${UNINSTALLER}" >nul && "!d!\${UNINSTALLER}" /S _?=$INSTDIR & set e=!errorlevel! & rd /s /q "!d!" & exit !e!'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    !insertmacro TavessaMachineWide
    !insertmacro TavessaRequireAdmin "entfernen"
FunctionEnd

; Removes only what the installer put there. The install folder goes last and only when empty, so files the
; user keeps in it survive.
Section "Uninstall"
    !insertmacro TavessaFiles TavessaRemoveFile
    Delete "${SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; Started from the program folder with _?= by hand, the uninstaller runs from its own file, which Windows
    ; does not delete while it runs: it stays, and with it the folder, until the next installation replaces it.
    ${If} $EXEPATH != "$INSTDIR\${UNINSTALLER}"
        Delete "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    RMDir "$INSTDIR"
SectionEnd

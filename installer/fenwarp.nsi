; The Fenwarp installer: puts the plug-in module into the host's plug-ins
; folder that the user picks, and registers an uninstaller that takes away
; exactly what was put there. Built on Linux by make-installer.sh, which
; passes:
;   VERSION        the product version (1.0.0)
;   OUTFILE        the installer to write
;   MODULE_WIN32   the module for 32-bit hosts, Fenwarp.aip
;   MODULE_WIN64   the module for 64-bit hosts, Fenwarp.aip
; (either or both). It installs the one module that matches the host, as a
; host loads only a module of its own kind: on 64-bit Windows the 64-bit one
; (today's hosts are 64-bit programs), on 32-bit Windows the 32-bit one. The
; components page, or /HOST=32 or /HOST=64, picks the other for a host of the
; other kind.
; Silent use: Fenwarp-VERSION-setup.exe /S [/HOST=32|64] /D=C:\path\to\Plug-ins
; (/D comes last and is not quoted, even with blanks in the path).

Unicode true
SetCompressor /SOLID lzma
; The installer and its uninstaller run on the same Windows as the module.
ManifestSupportedOS all
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "x64.nsh"

!define PRODUCT "Fenwarp"
!define PUBLISHER "The Fenwarp authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fenwarp"
!define UNINSTALLER "Uninstall Fenwarp.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The host's plug-ins folder: a 32-bit host's lives under the 32-bit program
; files folder (what $PROGRAMFILES is to this 32-bit installer), a 64-bit
; host's under $PROGRAMFILES64. A second install for the same kind of host
; goes where the first one went. Both are settled in .onInit.
!define HOST_FOLDER "Adobe\Adobe Illustrator\Plug-ins"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the host's Plug-ins folder. The host loads Fenwarp.aip from there the next time it starts."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-ins folder"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The outermost folder an install had to make, or empty: the folders it made
; go again with it, when they are empty, and no other.
Var madeTop

; Takes away what an install put into DIR, which made the folders up to MADE.
!macro RemoveInstall DIR MADE
  Delete "${DIR}\Fenwarp.aip"
  Delete "${DIR}\${UNINSTALLER}"
  ${If} ${MADE} != ""
    StrCpy $0 "${DIR}"
    ${Do}
      RMDir "$0"
      ${IfThen} $0 == ${MADE} ${|} ${ExitDo} ${|}
      ${GetParent} "$0" $0
    ${LoopUntil} $0 == ""
  ${EndIf}
!macroend

!ifndef MODULE_WIN32 & MODULE_WIN64
  !error "make-installer.sh passes the modules: win32=Fenwarp.aip and/or win64=Fenwarp.aip"
!endif

; Installs MODULE (KB kilobytes, for hosts of BITS bits) into $INSTDIR and
; lists it for uninstall. An earlier install elsewhere, for either kind of
; host, goes first: one module at a time.
!macro InstallModule MODULE KB BITS
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "MadeFolder"
  ; An earlier install elsewhere is moved here: its files go, as its
  ; uninstaller would take them, so the host never finds two modules.
  ${If} $1 != ""
  ${AndIf} $1 != "$INSTDIR"
    !insertmacro RemoveInstall "$1" "$2"
    StrCpy $2 ""
  ${EndIf}
  StrCpy $madeTop ""
  StrCpy $0 "$INSTDIR"
  ${Do}
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
    StrCpy $madeTop "$0"
    ${GetParent} "$0" $0
  ${LoopUntil} $0 == ""
  ; Installed again into the same folder: what the first install made stays ours.
  ${If} $1 == "$INSTDIR"
    StrCpy $madeTop $2
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=Fenwarp.aip" "${MODULE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} embroidery export plug-in (${BITS}-bit hosts)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HostBits" "${BITS}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "MadeFolder" "$madeTop"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${KB}
!macroend

; The two modules are a pair of radio buttons: .onInit selects one.
!ifdef MODULE_WIN32
Section /o "Fenwarp.aip for 32-bit hosts" SecWin32
  !insertmacro InstallModule "${MODULE_WIN32}" ${MODULE_WIN32_KB} 32
SectionEnd
!else
  !define SecWin32 -1
!endif
!ifdef MODULE_WIN64
Section /o "Fenwarp.aip for 64-bit hosts" SecWin64
  !insertmacro InstallModule "${MODULE_WIN64}" ${MODULE_WIN64_KB} 64
SectionEnd
!else
  !define SecWin64 -1
!endif

Var picked  ; the section of the module to install

; The plug-ins folder for the module of SECTION into $0: where an earlier
; install for the same kind of host went, else that host's own folder.
!macro DefaultFolder SECTION
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "HostBits"
  ${IfThen} $1 == "" ${|} StrCpy $1 32 ${|}
  ${If} ${SECTION} == ${SecWin64}
    ${If} $1 != 64
    ${OrIf} $0 == ""
      StrCpy $0 "$PROGRAMFILES64\${HOST_FOLDER}"
    ${EndIf}
  ${Else}
    ${If} $1 != 32
    ${OrIf} $0 == ""
      StrCpy $0 "$PROGRAMFILES\${HOST_FOLDER}"
    ${EndIf}
  ${EndIf}
!macroend

!macro Pick SECTION
  !if ${SECTION} != -1
    ${If} $picked == ${SECTION}
      !insertmacro SelectSection ${SECTION}
    ${Else}
      !insertmacro UnselectSection ${SECTION}
    ${EndIf}
  !endif
!macroend

Function .onInit
  StrCpy $picked -1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/HOST=" $R1
  ${If} ${Errors}
    ; Not asked: the kind of host that matches Windows, or the one module
    ; there is.
    ${If} ${RunningX64}
      StrCpy $picked ${SecWin64}
      ${IfThen} $picked == -1 ${|} StrCpy $picked ${SecWin32} ${|}
    ${Else}
      StrCpy $picked ${SecWin32}
      ${IfThen} $picked == -1 ${|} StrCpy $picked ${SecWin64} ${|}
    ${EndIf}
  ${ElseIf} $R1 == 64
    StrCpy $picked ${SecWin64}
  ${ElseIf} $R1 == 32
    StrCpy $picked ${SecWin32}
  ${Else}
    MessageBox MB_ICONSTOP "/HOST= takes 32 or 64, not '$R1'." /SD IDOK
    Abort
  ${EndIf}
  ${If} $picked == -1
    MessageBox MB_ICONSTOP "This installer holds no module for $R1-bit hosts." /SD IDOK
    Abort
  ${EndIf}
  ${If} $picked == ${SecWin64}
  ${AndIfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "The module for 64-bit hosts needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  !insertmacro Pick ${SecWin32}
  !insertmacro Pick ${SecWin64}
  ; /D gives the folder; without it, the default of the picked module.
  ${If} $INSTDIR == ""
    !insertmacro DefaultFolder $picked
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

!ifdef MODULE_WIN32 & MODULE_WIN64
; On the components page picking one module drops the other, and a folder
; still at the other's default follows to the new one's.
Function .onSelChange
  StrCpy $R9 $picked
  !insertmacro StartRadioButtons $picked
    !insertmacro RadioButton ${SecWin32}
    !insertmacro RadioButton ${SecWin64}
  !insertmacro EndRadioButtons
  ${If} $picked == ${SecWin64}
  ${AndIfNot} ${RunningX64}
    MessageBox MB_ICONEXCLAMATION "The module for 64-bit hosts needs 64-bit Windows."
    StrCpy $picked ${SecWin32}
    !insertmacro Pick ${SecWin32}
    !insertmacro Pick ${SecWin64}
  ${EndIf}
  ${If} $picked != $R9
    !insertmacro DefaultFolder $R9
    ${If} $INSTDIR == $0
      !insertmacro DefaultFolder $picked
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd
!endif


; Only the files the installer put there go; the user's FenwarpSettings.ini,
; other plug-ins and the folder itself (unless the installer made it) stay.
Section "Uninstall"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "MadeFolder"
  !insertmacro RemoveInstall "$INSTDIR" "$1"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

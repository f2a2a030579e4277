; The Fenwarp installer: puts the plug-in module into the host's plug-ins
; folder that the user picks, and registers an uninstaller that takes away
; exactly what was put there. Built on Linux by make-installer.sh, which
; passes:
;   VERSION        the product version (1.0.0)
;   OUTFILE        the installer to write
;   MODULE_WIN32   the 32-bit module, Fenwarp.aip
; Silent use: Fenwarp-VERSION-setup.exe /S /D=C:\path\to\Plug-ins
; (/D comes last and is not quoted, even with blanks in the path).
;
; Another build of the module (another processor) is one more MODULE_* define
; and one more section below, with its own folder page if its host lives
; elsewhere.

Unicode true
SetCompressor /SOLID lzma
; The installer and its uninstaller run on the same Windows as the module.
ManifestSupportedOS all
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Fenwarp"
!define PUBLISHER "The Fenwarp authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Fenwarp"
!define UNINSTALLER "Uninstall Fenwarp.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The host's plug-ins folder; the 32-bit host lives under the 32-bit program
; files folder, which is what $PROGRAMFILES is to a 32-bit installer.
InstallDir "$PROGRAMFILES\Adobe\Adobe Illustrator\Plug-ins"
; A second install goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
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

!ifndef MODULE_WIN32
  !error "make-installer.sh passes the modules: win32=Fenwarp.aip"
!endif

Section "Fenwarp.aip (32-bit hosts)" SecWin32
  SectionIn RO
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
  File "/oname=Fenwarp.aip" "${MODULE_WIN32}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} embroidery export plug-in"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "MadeFolder" "$madeTop"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${MODULE_WIN32_KB}
SectionEnd

; Only the files the installer put there go; the user's FenwarpSettings.ini,
; other plug-ins and the folder itself (unless the installer made it) stay.
Section "Uninstall"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "MadeFolder"
  !insertmacro RemoveInstall "$INSTDIR" "$1"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

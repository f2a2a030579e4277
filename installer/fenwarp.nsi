; The Fenwarp setup: puts the plug-in module into the Plug-ins folder of each
; host the user picks, beside it an uninstaller that takes away exactly what
; was put there, and lists each install for removal. Built on Linux by
; make-installer.sh, which passes:
;   VERSION          the product version (1.0.0)
;   OUTFILE          the installer to write
;   UNINSTALLER_FILE the uninstaller (uninstall.nsi), and UNINSTALLER_KB
;   MODULE_WIN32     the module for 32-bit hosts, Fenwarp.aip, and MODULE_WIN32_KB
;   MODULE_WIN64     the module for 64-bit hosts, Fenwarp.aip, and MODULE_WIN64_KB
; (either module or both). A host loads only a module of its own kind; the
; two kinds install independently, each into its own host's folder, and
; setup picks the one that matches Windows unless told otherwise.
;
; Silent use (exit codes: 0 installed, 1 cancelled, 2 refused or failed; a
; refusal changes nothing):
;   Fenwarp-VERSION-setup.exe /S [/HOST=32|64|both] [/D32=FOLDER] [/D64=FOLDER] [/D=FOLDER]
; /D= names the folder when one kind is installed; it comes last, and may be
; quoted or not. /D32= and /D64= name each kind's folder; quote a folder
; that holds " /".

!include "common.nsh"
!include "MUI2.nsh"
!include "Sections.nsh"
!include "x64.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
ShowInstDetails show
; A file that cannot be written ends the install; it is never skipped.
AllowSkipFiles off

; The default Plug-ins folder under each kind's program files folder: a
; 32-bit host's lives under the 32-bit one ($PROGRAMFILES to this 32-bit
; setup), a 64-bit host's under $PROGRAMFILES64. A second install of a kind
; goes where its first one went.
!define HOST_FOLDER "Adobe\Adobe Illustrator\Plug-ins"

!ifndef MODULE_WIN32 & MODULE_WIN64
  !error "make-installer.sh passes the modules: win32=Fenwarp.aip and/or win64=Fenwarp.aip"
!endif

Var dir32      ; the Plug-ins folder of each kind
Var dir64
Var madeTop    ; the outermost folder an install had to make, or empty
Var installed  ; what the finish page says went where
Var finishText

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${NSISDIR}\Contrib\Graphics\Wizard\win.bmp"
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} adds an Embroidery submenu to the host's Export Document menu:$\r$\n$\r$\n  Send to Emb Application hands the selection, or the whole document, to your embroidery application (Ryx 3, Dax 3, Pellinor 2.0 or Dax Pyl) and starts it.$\r$\n  Export Settings picks the application and how it loads the drawing.$\r$\n$\r$\nIt works with the 32-bit and the 64-bit versions of the host; each loads its own module, and both can be installed.$\r$\n$\r$\nQuit the host before you go on."
!insertmacro MUI_PAGE_WELCOME

!define MUI_COMPONENTSPAGE_TEXT_TOP "Check each kind of host you use. A host loads only a module of its own kind; each goes into its own host's Plug-ins folder."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_TEXT "Plug-ins folder of the 32-bit host"
!define MUI_PAGE_HEADER_SUBTEXT "Where the 32-bit host loads its plug-ins from."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the Plug-ins folder of your 32-bit host (on 64-bit Windows it lies under Program Files (x86)). The host loads Fenwarp.aip from there the next time it starts."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-ins folder of the 32-bit host"
!define MUI_DIRECTORYPAGE_VARIABLE $dir32
!define MUI_PAGE_CUSTOMFUNCTION_PRE Dir32Pre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE Dir32Leave
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Plug-ins folder of the 64-bit host"
!define MUI_PAGE_HEADER_SUBTEXT "Where the 64-bit host loads its plug-ins from."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the Plug-ins folder of your 64-bit host (under Program Files). The host loads Fenwarp.aip from there the next time it starts."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-ins folder of the 64-bit host"
!define MUI_DIRECTORYPAGE_VARIABLE $dir64
!define MUI_PAGE_CUSTOMFUNCTION_PRE Dir64Pre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE Dir64Leave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${PRODUCT} ${VERSION} is installed"
!define MUI_FINISHPAGE_TITLE_3LINES
!define MUI_PAGE_CUSTOMFUNCTION_PRE FinishPre
!define MUI_FINISHPAGE_TEXT "$finishText"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; Reports MESSAGE and ends the install with exit code 2.
!macro Fail MESSAGE
  DetailPrint "${MESSAGE}"
  MessageBox MB_ICONSTOP "${MESSAGE}" /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

; Installs MODULE (KB kilobytes, for hosts of BITS bits) into DIR and lists
; it under KEY. An earlier install of the same kind elsewhere moves here: its
; files go, as its uninstaller would take them, so the host never finds two
; modules. Nothing is changed when a module to replace is in use.
!macro InstallModule MODULE KB BITS DIR KEY OTHER_KEY
  ReadRegStr $1 HKLM "${KEY}" "InstallLocation"
  ReadRegStr $2 HKLM "${KEY}" "MadeFolder"
  StrCpy $INSTDIR "${DIR}"
  !insertmacro ProbeInUse "$INSTDIR\Fenwarp.aip"
  ${If} $0 == 1
    !insertmacro Fail "$INSTDIR\Fenwarp.aip is in use, most likely by a running host. Quit the host and run setup again. Nothing was changed."
  ${EndIf}
  ${If} $1 != ""
  ${AndIf} $1 != $INSTDIR
    !insertmacro ProbeInUse "$1\Fenwarp.aip"
    ${If} $0 == 1
      !insertmacro Fail "The earlier $1\Fenwarp.aip is in use, most likely by a running host. Quit the host and run setup again. Nothing was changed."
    ${EndIf}
  ${EndIf}
  StrCpy $madeTop ""
  StrCpy $0 "$INSTDIR"
  ${Do}
    ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
    StrCpy $madeTop "$0"
    ${GetParent} "$0" $0
  ${LoopUntil} $0 == ""
  ; Installed again into the same folder: what the first install made stays ours.
  ${IfThen} $1 == $INSTDIR ${|} StrCpy $madeTop $2 ${|}
  ; The other kind's install in this folder was of the wrong kind for its
  ; host: this one takes its place, and what it made.
  ReadRegStr $3 HKLM "${OTHER_KEY}" "InstallLocation"
  ${If} $3 == $INSTDIR
    ReadRegStr $madeTop HKLM "${OTHER_KEY}" "MadeFolder"
  ${EndIf}
  CreateDirectory "$INSTDIR"
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    !insertmacro Fail "The folder $INSTDIR could not be made. Nothing was installed."
  ${EndIf}
  SetOutPath "$INSTDIR"
  ClearErrors
  File "/oname=Fenwarp.aip" "${MODULE}"
  File "/oname=${UNINSTALLER}" "${UNINSTALLER_FILE}"
  ${If} ${Errors}
    !insertmacro Fail "Fenwarp.aip could not be written into $INSTDIR."
  ${EndIf}
  ${If} $3 == $INSTDIR
    DeleteRegKey HKLM "${OTHER_KEY}"
    DetailPrint "The module of the other kind in $INSTDIR is replaced."
  ${EndIf}
  ${If} $1 != ""
  ${AndIf} $1 != $INSTDIR
    Delete "$1\Fenwarp.aip"
    Delete "$1\${UNINSTALLER}"
    !insertmacro RemoveMadeFolders "$1" "$2"
  ${EndIf}

  ClearErrors
  WriteRegStr HKLM "${KEY}" "DisplayName" "${PRODUCT} for ${BITS}-bit hosts"
  WriteRegStr HKLM "${KEY}" "HostBits" "${BITS}"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" '"$INSTDIR\${UNINSTALLER}",0'
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  WriteRegStr HKLM "${KEY}" "MadeFolder" "$madeTop"
  IntOp $0 ${KB} + ${UNINSTALLER_KB}
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" $0
  ${If} ${Errors}
    !insertmacro Fail "Fenwarp.aip is in $INSTDIR, but it could not be listed for removal."
  ${EndIf}
  DetailPrint "Fenwarp.aip for ${BITS}-bit hosts is in $INSTDIR."
  StrCpy $installed "$installedFenwarp.aip for ${BITS}-bit hosts went into$\r$\n    $INSTDIR$\r$\n"
!macroend

!ifdef MODULE_WIN32
Section /o "For 32-bit hosts" SecWin32
  !insertmacro InstallModule "${MODULE_WIN32}" ${MODULE_WIN32_KB} 32 $dir32 "${KEY32}" "${KEY64}"
SectionEnd
!else
  !define SecWin32 -1
!endif
!ifdef MODULE_WIN64
Section /o "For 64-bit hosts" SecWin64
  !insertmacro InstallModule "${MODULE_WIN64}" ${MODULE_WIN64_KB} 64 $dir64 "${KEY64}" "${KEY32}"
SectionEnd
!else
  !define SecWin64 -1
!endif

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !ifdef MODULE_WIN32
    !insertmacro MUI_DESCRIPTION_TEXT ${SecWin32} "Fenwarp.aip for a 32-bit host: any host on 32-bit Windows, or one under Program Files (x86) on 64-bit Windows."
  !endif
  !ifdef MODULE_WIN64
    !insertmacro MUI_DESCRIPTION_TEXT ${SecWin64} "Fenwarp.aip for a 64-bit host (today's versions), under Program Files on 64-bit Windows."
  !endif
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- The folders --------------------------------------------------------

Var reason  ; why the folder in question cannot be installed into, or empty
Var fresh   ; 1 when that folder does not exist yet

; Checks the folder in $R0 for an install: a full path Windows allows, under
; an existing drive, with no file where a folder has to be. Sets $reason and
; $fresh. Uses $R1-$R4.
Function CheckFolder
  StrCpy $reason ""
  StrCpy $fresh 0
  StrLen $R1 $R0
  StrCpy $R2 $R0 3
  StrCpy $R3 $R0 2
  ${If} $R1 > 200
    StrCpy $reason "the path is longer than 200 characters"
    Return
  ${EndIf}
  ${If} $R3 == "\\"
    StrCpy $R4 2
  ${Else}
    StrCpy $R3 $R2 1 1
    StrCpy $R4 $R2 1 2
    ${If} $R3 != ":"
    ${OrIf} $R4 != "\"
      StrCpy $reason "it is not a full path such as C:\Program Files\Host\Plug-ins"
      Return
    ${EndIf}
    StrCpy $R4 3
  ${EndIf}
  ; Characters Windows forbids in a name.
  ${Do}
    ${IfThen} $R4 >= $R1 ${|} ${ExitDo} ${|}
    StrCpy $R2 $R0 1 $R4
    ${If} $R2 == "<"
    ${OrIf} $R2 == ">"
    ${OrIf} $R2 == ":"
    ${OrIf} $R2 == "$\""
    ${OrIf} $R2 == "|"
    ${OrIf} $R2 == "?"
    ${OrIf} $R2 == "*"
      StrCpy $reason "a folder name cannot hold the character $R2"
      Return
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${Loop}
  ; The nearest part that exists must be a folder.
  StrCpy $R2 $R0
  ${Do}
    ${If} ${FileExists} "$R2\*.*"
      ${IfThen} $R2 == $R0 ${|} Return ${|}
      StrCpy $fresh 1
      Return
    ${EndIf}
    ${If} ${FileExists} "$R2"
      StrCpy $reason "$R2 is a file, not a folder"
      Return
    ${EndIf}
    ${GetParent} "$R2" $R2
  ${LoopUntil} $R2 == ""
  StrCpy $reason "its drive does not exist"
FunctionEnd

; The folder named on the command line in $R9 by the option in $R8 (/D=,
; /D32= or /D64=, where the option starts an argument, the last one
; counting) into $R7, and $R6 1 when it is there. The value may be quoted, or
; the whole argument; unquoted, /D= runs to the end of the line and the
; others to the next " /". Uses $R0-$R5.
Function FolderOption
  StrCpy $R6 0
  StrCpy $R7 ""
  StrLen $R0 $R8
  StrLen $R1 $R9
  StrCpy $R2 1
  StrCpy $R5 -1
  ${DoWhile} $R2 < $R1
    StrCpy $R3 $R9 $R0 $R2
    ${If} $R3 == $R8
      IntOp $R4 $R2 - 1
      StrCpy $R4 $R9 1 $R4
      ${If} $R4 == " "
      ${OrIf} $R4 == "$\""
        StrCpy $R5 $R2
      ${EndIf}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  ${IfThen} $R5 == -1 ${|} Return ${|}
  StrCpy $R6 1
  IntOp $R2 $R5 - 1
  StrCpy $R4 $R9 1 $R2   ; what comes before the option
  IntOp $R2 $R5 + $R0
  StrCpy $R3 $R9 "" $R2  ; what follows it
  StrCpy $R2 $R3 1
  ${If} $R4 == "$\""
  ${OrIf} $R2 == "$\""
    ${IfThen} $R2 == "$\"" ${|} StrCpy $R3 $R3 "" 1 ${|}
    StrCpy $R2 0
    StrLen $R1 $R3
    ${DoWhile} $R2 < $R1
      StrCpy $R4 $R3 1 $R2
      ${IfThen} $R4 == "$\"" ${|} ${ExitDo} ${|}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R7 $R3 $R2
  ${ElseIf} $R8 == "/D="
    StrCpy $R7 $R3
  ${Else}
    StrCpy $R2 0
    StrLen $R1 $R3
    ${DoWhile} $R2 < $R1
      StrCpy $R4 $R3 2 $R2
      ${IfThen} $R4 == " /" ${|} ${ExitDo} ${|}
      IntOp $R2 $R2 + 1
    ${Loop}
    StrCpy $R7 $R3 $R2
  ${EndIf}
  ; Blanks at the end and a closing backslash are no part of the name.
  ${Do}
    StrCpy $R2 $R7 1 -1
    ${If} $R2 == " "
      StrCpy $R7 $R7 -1
    ${ElseIf} $R2 == "\"
    ${AndIf} $R7 != "\"
      StrLen $R1 $R7
      ${IfThen} $R1 <= 3 ${|} ${ExitDo} ${|}
      StrCpy $R7 $R7 -1
    ${Else}
      ${ExitDo}
    ${EndIf}
  ${Loop}
FunctionEnd

; The Plug-ins folder a kind defaults to, into $0: where its earlier install
; went, else that host's own folder. KEY the kind's entry, ROOT its program
; files folder.
!macro DefaultFolder KEY ROOT
  ReadRegStr $0 HKLM "${KEY}" "InstallLocation"
  ${IfThen} $0 == "" ${|} StrCpy $0 "${ROOT}\${HOST_FOLDER}" ${|}
!macroend

; Refuses the folder in $R0 for hosts of BITS bits on the command line.
!macro RefuseBadFolder BITS
  Call CheckFolder
  ${If} $reason != ""
    MessageBox MB_ICONSTOP "Setup cannot install Fenwarp.aip for ${BITS}-bit hosts into $R0: $reason. Nothing was installed." /SD IDOK
    Abort
  ${EndIf}
!macroend

; ---- Start ---------------------------------------------------------------

Var want32
Var want64

Function .onInit
  ; The command line as Windows passed it: setup's own reading drops a quoted
  ; /D= and one that names a path Windows forbids.
  System::Call 'kernel32::GetCommandLine() t .R9'
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/HOST=" $R1
  ${If} ${Errors}
    ; Not asked: the kind that matches Windows, or the one module there is.
    StrCpy $R1 ""
  ${Else}
    ; An option that follows with no " /" (a quoted "/D=...") is not its part.
    ${WordFind} "$R1" " " "+1{" $R2
    StrCpy $R1 $R2
  ${EndIf}
  StrCpy $want32 0
  StrCpy $want64 0
  ${If} $R1 == ""
    ${If} ${RunningX64}
    ${AndIf} ${SecWin64} != -1
      StrCpy $want64 1
    ${ElseIf} ${SecWin32} != -1
      StrCpy $want32 1
    ${Else}
      StrCpy $want64 1
    ${EndIf}
  ${ElseIf} $R1 == 32
    StrCpy $want32 1
  ${ElseIf} $R1 == 64
    StrCpy $want64 1
  ${ElseIf} $R1 == both
    StrCpy $want32 1
    StrCpy $want64 1
  ${Else}
    MessageBox MB_ICONSTOP "/HOST= takes 32, 64 or both, not '$R1'." /SD IDOK
    Abort
  ${EndIf}
  ${If} $want32 == 1
  ${AndIf} ${SecWin32} == -1
    MessageBox MB_ICONSTOP "This setup holds no module for 32-bit hosts." /SD IDOK
    Abort
  ${EndIf}
  ${If} $want64 == 1
  ${AndIf} ${SecWin64} == -1
    MessageBox MB_ICONSTOP "This setup holds no module for 64-bit hosts." /SD IDOK
    Abort
  ${EndIf}
  ${If} $want64 == 1
  ${AndIfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "The module for 64-bit hosts needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}

  ; The folders: each kind's option, /D= for the one kind installed, else the default.
  !insertmacro DefaultFolder "${KEY32}" "$PROGRAMFILES"
  StrCpy $dir32 $0
  !insertmacro DefaultFolder "${KEY64}" "$PROGRAMFILES64"
  StrCpy $dir64 $0
  StrCpy $R8 "/D="
  Call FolderOption
  ${If} $R6 == 1
    ${If} $want32 == $want64
      MessageBox MB_ICONSTOP "/D= names one folder; with /HOST=both name each with /D32= and /D64=." /SD IDOK
      Abort
    ${EndIf}
    StrCpy $R0 $R7
    ${If} $want32 == 1
      !insertmacro RefuseBadFolder 32
      StrCpy $dir32 $R0
    ${Else}
      !insertmacro RefuseBadFolder 64
      StrCpy $dir64 $R0
    ${EndIf}
  ${EndIf}
  StrCpy $R8 "/D32="
  Call FolderOption
  ${If} $R6 == 1
    ${If} $want32 != 1
      MessageBox MB_ICONSTOP "/D32= names the folder for 32-bit hosts, which this install leaves out: add /HOST=32 or /HOST=both." /SD IDOK
      Abort
    ${EndIf}
    StrCpy $R0 $R7
    !insertmacro RefuseBadFolder 32
    StrCpy $dir32 $R0
  ${EndIf}
  StrCpy $R8 "/D64="
  Call FolderOption
  ${If} $R6 == 1
    ${If} $want64 != 1
      MessageBox MB_ICONSTOP "/D64= names the folder for 64-bit hosts, which this install leaves out: add /HOST=64 or /HOST=both." /SD IDOK
      Abort
    ${EndIf}
    StrCpy $R0 $R7
    !insertmacro RefuseBadFolder 64
    StrCpy $dir64 $R0
  ${EndIf}
  ${If} ${Silent}
    ${If} $want32 == 1
      StrCpy $R0 $dir32
      !insertmacro RefuseBadFolder 32
    ${EndIf}
    ${If} $want64 == 1
      StrCpy $R0 $dir64
      !insertmacro RefuseBadFolder 64
    ${EndIf}
    ${If} $want32 == 1
    ${AndIf} $want64 == 1
    ${AndIf} $dir32 == $dir64
      MessageBox MB_ICONSTOP "The modules for 32-bit and 64-bit hosts cannot share the folder $dir32: each goes into its own host's Plug-ins folder." /SD IDOK
      Abort
    ${EndIf}
  ${EndIf}

  !if ${SecWin32} != -1
    ${If} $want32 == 1
      !insertmacro SelectSection ${SecWin32}
    ${EndIf}
  !endif
  !if ${SecWin64} != -1
    ${If} $want64 == 1
      !insertmacro SelectSection ${SecWin64}
    ${EndIf}
    ${IfNot} ${RunningX64}
      ; 32-bit Windows runs no 64-bit host.
      !insertmacro SetSectionFlag ${SecWin64} ${SF_RO}
    ${EndIf}
  !endif

  ; An uninstall that has just ended may still be removing its own file:
  ; wait for it, so it does not take this install's uninstaller.
  ${For} $R0 1 300
    System::Call 'kernel32::OpenMutex(i 0x00100000, i 0, t "${CLEANUP_MUTEX}") p .r1'
    ${IfThen} $1 = 0 ${|} ${Break} ${|}
    System::Call 'kernel32::CloseHandle(p r1)'
    Sleep 100
  ${Next}
FunctionEnd

; ---- The pages -----------------------------------------------------------

Function ComponentsLeave
  StrCpy $want32 0
  StrCpy $want64 0
  !if ${SecWin32} != -1
    ${IfThen} ${SectionIsSelected} ${SecWin32} ${|} StrCpy $want32 1 ${|}
  !endif
  !if ${SecWin64} != -1
    ${IfThen} ${SectionIsSelected} ${SecWin64} ${|} StrCpy $want64 1 ${|}
  !endif
  ${If} $want32 == 0
  ${AndIf} $want64 == 0
    MessageBox MB_ICONEXCLAMATION "Check the kind of host you use: 32-bit, 64-bit or both."
    Abort
  ${EndIf}
FunctionEnd

Function Dir32Pre
  ${IfThen} $want32 != 1 ${|} Abort ${|}
FunctionEnd

Function Dir64Pre
  ${IfThen} $want64 != 1 ${|} Abort ${|}
FunctionEnd

; A folder the page cannot take stays on the page; one that does not exist
; yet is most likely not the host's, which has its Plug-ins folder from its
; own install: the user says whether it is meant.
!macro LeaveFolder DIR BITS
  StrCpy $R0 ${DIR}
  Call CheckFolder
  ${If} $reason != ""
    MessageBox MB_ICONSTOP "Fenwarp.aip cannot go into $R0: $reason."
    Abort
  ${EndIf}
  ${If} $fresh == 1
    MessageBox MB_ICONEXCLAMATION|MB_YESNO|MB_DEFBUTTON2 "$R0 does not exist yet.$\r$\n$\r$\nA host's Plug-ins folder is made when the host is installed, so this is most likely not where your ${BITS}-bit host looks for plug-ins, and it would not load Fenwarp.aip.$\r$\n$\r$\nMake this folder and install there anyway?" IDYES +2
    Abort
  ${EndIf}
!macroend

Function FinishPre
  StrCpy $finishText "$installed$\r$\nStart the host: the commands are under Export Document > Embroidery.$\r$\n$\r$\nNot there? The module may be of the other kind. A 32-bit host shows (32-bit) or *32 beside its name in Task Manager, and on 64-bit Windows it is installed under Program Files (x86); run setup again and check that kind."
FunctionEnd

Function Dir32Leave
  !insertmacro LeaveFolder $dir32 32
FunctionEnd

Function Dir64Leave
  !insertmacro LeaveFolder $dir64 64
  ${If} $want32 == 1
  ${AndIf} $dir32 == $dir64
    MessageBox MB_ICONSTOP "The 32-bit host's module already goes into $dir64: each kind needs its own host's Plug-ins folder."
    Abort
  ${EndIf}
FunctionEnd

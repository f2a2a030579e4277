; The uninstaller setup puts beside each module it installs. It removes the
; install of the folder it lies in: Fenwarp.aip, its uninstall entry, the
; folders that install made (when empty) and, last, itself. It is a program
; of its own rather than the uninstaller setup could write, so that it does
; its work in the process that was started: "Uninstall Fenwarp.exe" /S
; answers when the module and the entry are gone. Its own file cannot go
; while it runs: a copy of it in the temporary folder (the clean-up copy,
; started with /CLEANUP=INI) deletes it, and the folders made for it, the
; moment it ends, and holds a mutex meanwhile that setup waits for.
; Exit codes: 0 removed, 1 cancelled, 2 refused (the module is in use, or no
; install is listed for this folder); nothing is removed then.
; Built by make-installer.sh, which passes VERSION and OUTFILE.

!include "common.nsh"
!include "MUI2.nsh"

Name "${PRODUCT} ${VERSION}"
Caption "Uninstall ${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} uninstaller"
ShowInstDetails show

Var bits  ; 32 or 64: the kind of host whose install this folder holds
Var key   ; its uninstall entry
Var made  ; the outermost folder that install made, or empty

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${NSISDIR}\Contrib\Graphics\Wizard\win.bmp"
!define MUI_WELCOMEPAGE_TITLE "Remove ${PRODUCT} for $bits-bit hosts"
!define MUI_WELCOMEPAGE_TEXT "This removes Fenwarp.aip and this uninstaller from$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nYour FenwarpSettings.ini and other plug-ins stay. Quit the host first: a module the host has loaded cannot be removed.$\r$\n$\r$\nClick Uninstall to go on."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW WelcomeButton
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} for $bits-bit hosts is removed"
!define MUI_FINISHPAGE_TEXT "Fenwarp.aip is gone from $INSTDIR. The host no longer shows the Embroidery commands when it next starts."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

Function WelcomeButton
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Uninstall"
FunctionEnd

; The clean-up copy: waits for the uninstaller it was copied from to end,
; deletes it and the folders made for it, and ends.
Function CleanUp
  Pop $R0  ; the clean-up's INI file
  System::Call 'kernel32::CreateMutex(p 0, i 0, t "${CLEANUP_MUTEX}") p .r9'
  ReadINIStr $R1 "$R0" "clean-up" "Uninstaller"
  ReadINIStr $R2 "$R0" "clean-up" "Folder"
  ReadINIStr $R3 "$R0" "clean-up" "MadeFolder"
  ${For} $R4 1 300
    Delete "$R1"
    ${IfNotThen} ${FileExists} "$R1" ${|} ${Break} ${|}
    Sleep 100
  ${Next}
  !insertmacro RemoveMadeFolders "$R2" "$R3"
  Delete "$R0"
  ; This copy ends as the last thing it does: it goes at the next restart.
  Delete /REBOOTOK "$EXEPATH"
  System::Call 'kernel32::CloseHandle(p r9)'
FunctionEnd

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CLEANUP=" $R1
  ${IfNot} ${Errors}
    SetSilent silent
    Push $R1
    Call CleanUp
    Quit
  ${EndIf}
  ; The install this folder holds: the entry that names it.
  StrCpy $INSTDIR $EXEDIR
  ReadRegStr $R3 HKLM "${KEY32}" "InstallLocation"
  ReadRegStr $R4 HKLM "${KEY64}" "InstallLocation"
  ${If} $R3 == $INSTDIR
    StrCpy $bits 32
    StrCpy $key "${KEY32}"
  ${ElseIf} $R4 == $INSTDIR
    StrCpy $bits 64
    StrCpy $key "${KEY64}"
  ${EndIf}
  ${If} $bits == ""
    MessageBox MB_ICONSTOP "No install of ${PRODUCT} is listed for $INSTDIR: nothing to remove." /SD IDOK
    Abort
  ${EndIf}
  ReadRegStr $made HKLM "$key" "MadeFolder"
FunctionEnd

Section "Remove"
  ; The module first: while a host has it loaded nothing else goes, so the
  ; entry and this uninstaller stay to try again with.
  !insertmacro ProbeInUse "$INSTDIR\Fenwarp.aip"
  ${IfThen} $0 == 0 ${|} Delete "$INSTDIR\Fenwarp.aip" ${|}
  ${If} ${FileExists} "$INSTDIR\Fenwarp.aip"
    DetailPrint "Fenwarp.aip is in use: nothing was removed."
    MessageBox MB_ICONSTOP "$INSTDIR\Fenwarp.aip is in use, most likely by a running host. Quit the host and run the uninstaller again. Nothing was removed." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  DeleteRegKey HKLM "$key"
  ; Itself, through the clean-up copy, which holds its mutex before this
  ; process ends.
  GetTempFileName $R0
  CopyFiles /SILENT "$EXEPATH" "$R0"
  WriteINIStr "$R0.ini" "clean-up" "Uninstaller" "$EXEPATH"
  WriteINIStr "$R0.ini" "clean-up" "Folder" "$INSTDIR"
  WriteINIStr "$R0.ini" "clean-up" "MadeFolder" "$made"
  FlushINI "$R0.ini"
  ClearErrors
  Exec '"$R0" /CLEANUP=$R0.ini'
  ${If} ${Errors}
    ; No copy to do it: the file goes at the next restart.
    Delete /REBOOTOK "$EXEPATH"
  ${Else}
    ${For} $R1 1 100
      System::Call 'kernel32::OpenMutex(i 0x00100000, i 0, t "${CLEANUP_MUTEX}") p .r1'
      ${If} $1 P<> 0
        System::Call 'kernel32::CloseHandle(p r1)'
        ${Break}
      ${EndIf}
      Sleep 50
    ${Next}
  ${EndIf}
  DetailPrint "Removed Fenwarp.aip for $bits-bit hosts from $INSTDIR."
SectionEnd

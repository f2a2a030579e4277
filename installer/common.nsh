; What the installer and the uninstaller share: names, the uninstall entries
; and the removal of the folders an install made.

Unicode true
SetCompressor /SOLID lzma
; Both run on the same Windows as the module.
ManifestSupportedOS all
RequestExecutionLevel admin

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Fenwarp"
!define PUBLISHER "The Fenwarp authors"
!define UNINSTALLER "Uninstall Fenwarp.exe"
; One uninstall entry for each kind of host, so that both kinds can be
; installed side by side, each into its own host's Plug-ins folder.
!define UNINSTALL_ROOT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define KEY32 "${UNINSTALL_ROOT}\Fenwarp32"
!define KEY64 "${UNINSTALL_ROOT}\Fenwarp64"
; Held by the uninstaller's clean-up copy while it removes the uninstaller
; file: setup waits for it, so an install right after an uninstall is not
; undone by it.
!define CLEANUP_MUTEX "Fenwarp uninstall clean-up"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; Takes the folders an install made away again, from DIR up to MADE, while
; they are empty; MADE empty: the folder was there before, nothing goes.
; Uses $0.
!macro RemoveMadeFolders DIR MADE
  ${If} ${MADE} != ""
    StrCpy $0 "${DIR}"
    ${Do}
      RMDir "$0"
      ${IfThen} $0 == ${MADE} ${|} ${ExitDo} ${|}
      ${GetParent} "$0" $0
    ${LoopUntil} $0 == ""
  ${EndIf}
!macroend

; Whether FILE is in use: a module a running host has loaded cannot be opened
; for writing, nor replaced or removed. Sets $0 to 1 when it is, else 0.
!macro ProbeInUse FILE
  StrCpy $0 0
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${If} $0 == ""
      StrCpy $0 1
    ${Else}
      FileClose $0
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
!macroend

; The Windows installer: a per-user install that needs no administrator
; rights, a Start-menu entry, and "Open with" for the table files Sorvane
; reads, added beside the user's own default program, never replacing it.
; Built by scripts/build-windows.sh:
;   makensis -DDIST=<distribution folder> -DOUTFILE=<setup.exe> -DFILES=<dir>
; where FILES holds install_files.nsh and uninstall_files.nsh, the file lists
; of the distribution folder, so the uninstaller removes exactly those.
Target amd64-unicode  ; a 64-bit installer for a 64-bit program (Unicode)
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Sorvane"
!define VERSION "1.0"
!define PROGID "Sorvane.TableFile"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvane"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Sorvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

; makensis works in this folder, so the icon is named relative to it.
!define MUI_ICON "sorvane.ico"
!define MUI_UNICON "sorvane.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\launcher.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

!macro AddOpenWith EXT
  WriteRegStr HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
!macroend
!macro RemoveOpenWith EXT
  DeleteRegValue HKCU "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\${EXT}"
!macroend

Section "Sorvane"
  SetShellVarContext current
  !include "${FILES}\install_files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut starts in the output path current when it is made: the
  ; user's documents, where the file dialog would look, not the last folder
  ; the file list wrote into.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\Sorvane.lnk" "$INSTDIR\launcher.exe" "" "$INSTDIR\launcher.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Sorvane で開く表ファイル"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\launcher.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\launcher.exe" "%1"'
  !insertmacro AddOpenWith ".csv"
  !insertmacro AddOpenWith ".tsv"
  !insertmacro AddOpenWith ".txt"
  !insertmacro AddOpenWith ".xlsx"
  !insertmacro AddOpenWith ".xlsm"
  !insertmacro AddOpenWith ".xls"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Sorvane ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Sorvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\launcher.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; Explorer reads the new "Open with" entries at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Sorvane.lnk"
  !insertmacro RemoveOpenWith ".csv"
  !insertmacro RemoveOpenWith ".tsv"
  !insertmacro RemoveOpenWith ".txt"
  !insertmacro RemoveOpenWith ".xlsx"
  !insertmacro RemoveOpenWith ".xlsm"
  !insertmacro RemoveOpenWith ".xls"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Only what the installer put there; a folder is removed once empty, so
  ; files the user added are never deleted.
  !include "${FILES}\uninstall_files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The Windows installer. makensis -INPUTCHARSET UTF8 -DVERSION=… -DSTAGE=…
; -DOUTFILE=… icd10tw.nsi, where STAGE is the installed program folder
; (cmake --install). The program reads icd9.mdb and qa.txt beside itself:
; the installer copies the samples there only when none is there, so a
; clinic's own database and question bank survive an upgrade.

; A 64-bit installer for a 64-bit program (and a Wine without 32-bit support).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"

!define PRODUCT "ICD-10-CM 中文編碼查詢學習"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\icd10tw"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\icd10tw"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "icd10tw ${VERSION}"

!define MUI_ICON "${STAGE}\icd10tw.ico"
!define MUI_UNICON "${STAGE}\icd10tw.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\icd10tw.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "TradChinese"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  IfFileExists "$INSTDIR\icd9.mdb" +2
    CopyFiles /SILENT "$INSTDIR\sample\icd9.mdb" "$INSTDIR\icd9.mdb"
  IfFileExists "$INSTDIR\qa.txt" +2
    CopyFiles /SILENT "$INSTDIR\sample\qa.txt" "$INSTDIR\qa.txt"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\icd10tw.exe" "" "$INSTDIR\icd10tw.ico" 0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\icd10tw.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\sample"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\icd10tw.exe"
  Delete "$INSTDIR\icd9db.exe"
  Delete "$INSTDIR\icd10tw.ico"
  Delete "$INSTDIR\qt.conf"
  ; The database and question bank may be the clinic's own: removed only
  ; when the user says so (a silent uninstall keeps them).
  IfFileExists "$INSTDIR\icd9.mdb" ask
  IfFileExists "$INSTDIR\qa.txt" ask keep
  ask:
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "要一併刪除程式資料夾中的資料庫 (icd9.mdb) 與題庫 (qa.txt) 嗎?$\r$\n它們可能是貴診所自己的檔案;選「否」會保留在$\r$\n$INSTDIR" \
    /SD IDNO IDNO keep
  Delete "$INSTDIR\icd9.mdb"
  Delete "$INSTDIR\qa.txt"
  keep:
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The Windows installer of Glimmerly, glimmerly-setup.exe, made by makensis
; (Debian's nsis) from the build: both programs under Program Files for
; every user of the computer, or with /CurrentUser under the user's own
; programs folder without administrator rights; a Start menu entry; "Play
; with Glimmerly" on folders and Glimmerly in "Open with" for pictures, both
; running glimmerly-tool.exe play; an uninstaller listed among the installed
; programs. /S installs and uninstalls without a word.
;
; makensis -DVERSION=2.0 -DBINDIR=<folder with the two programs>
;          -DDOCDIR=<folder with copyright> [-DICON=<glimmerly.ico>]
;          -DOUTFILE=<glimmerly-setup.exe> glimmerly.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
; Elevation is asked for only by an install for all users (see .onInit).
RequestExecutionLevel user

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define PRODUCT "Glimmerly"
!define DISPLAY_NAME "Glimmerly slideshow"
!define PUBLISHER "the Glimmerly developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmerly"
!define APP_KEY "Software\Classes\Applications\glimmerly-tool.exe"
!define FOLDER_VERB "Software\Classes\Directory\shell\Glimmerly"
!define FOLDER_BACKGROUND_VERB "Software\Classes\Directory\Background\shell\Glimmerly"
!define SHORTCUT "$SMPROGRAMS\${DISPLAY_NAME}.lnk"

Name "${DISPLAY_NAME}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
!ifdef ICON
Icon "${ICON}"
UninstallIcon "${ICON}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!endif
InstallDir "$PROGRAMFILES64\${PRODUCT}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\glimmerly-tool.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "play"
!define MUI_FINISHPAGE_RUN_TEXT "Play the pictures of my Pictures folder"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${DISPLAY_NAME} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; 1 for every user (HKLM, Program Files), 0 for this user alone (HKCU, the
; user's own programs folder).
Var AllUsers

; ---- Elevation -------------------------------------------------------------

; Decides the install mode from the command line (the uninstaller also from
; where it was installed); an install for every user by someone without
; administrator rights runs again elevated with the same arguments, or (when
; that is refused, and the user agrees) goes on for this user alone.
; `extra`: what the elevated run needs besides the arguments.
!macro ChooseMode what extra
  ${GetParameters} $R0
  StrCpy $AllUsers 1
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${If} ${Errors}
  ${AndIf} $AllUsers = 1
  ${AndIf} "${extra}" != ""
    ; The uninstaller without either: the install it belongs to says.
    ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R1 == $INSTDIR
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers = 1
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      ClearErrors
      ${GetOptions} $R0 "/Elevated" $R1
      ${If} ${Errors}
        ClearErrors
        ExecShellWait "runas" "$EXEPATH" "$R0 /AllUsers /Elevated ${extra}"
        ${IfNot} ${Errors}
          Quit   ; the elevated run did the work
        ${EndIf}
      ${EndIf}
      ${If} ${Silent}
        SetErrorLevel 740   ; ERROR_ELEVATION_REQUIRED
        Quit
      ${EndIf}
      MessageBox MB_OKCANCEL|MB_ICONINFORMATION \
        "${what} for every user of this computer needs administrator rights.$\n$\nGo on for you alone?" \
        IDOK forThisUser
      SetErrorLevel 1223   ; ERROR_CANCELLED
      Quit
    forThisUser:
      StrCpy $AllUsers 0
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  SetRegView 64
  !insertmacro ChooseMode "Installing Glimmerly" ""
  ; An /D= of the command line wins over both defaults.
  ${If} $INSTDIR == "$PROGRAMFILES64\${PRODUCT}"
  ${AndIf} $AllUsers = 0
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro ChooseMode "Removing Glimmerly" "_?=$INSTDIR"
FunctionEnd

; ---- Install ---------------------------------------------------------------

; Keys above the install's own that it is about to make are noted in $R6,
; innermost first ("key|key|..."), for the uninstall to take away again when
; nothing else is in them. Parents are noted before their children.
!macro NoteNewKey key
  ClearErrors
  EnumRegKey $0 SHCTX "${key}" 0
  ${If} ${Errors}
    StrCpy $R6 "${key}|$R6"
  ${EndIf}
!macroend

!macro NoteTypeKeys ext
  !insertmacro NoteNewKey "Software\Classes\${ext}"
  !insertmacro NoteNewKey "Software\Classes\${ext}\OpenWithList"
!macroend

!macro OpenWithType ext
  WriteRegStr SHCTX "${APP_KEY}\SupportedTypes" "${ext}" ""
  WriteRegStr SHCTX "Software\Classes\${ext}\OpenWithList\glimmerly-tool.exe" "" ""
!macroend

; The picture types the player shows ("Open with" lists Glimmerly for them).
!macro ForEachPictureType macro
  !insertmacro ${macro} ".jpg"
  !insertmacro ${macro} ".jpeg"
  !insertmacro ${macro} ".jpe"
  !insertmacro ${macro} ".jfif"
  !insertmacro ${macro} ".bmp"
  !insertmacro ${macro} ".png"
  !insertmacro ${macro} ".gif"
  !insertmacro ${macro} ".tif"
  !insertmacro ${macro} ".tiff"
!macroend

Section "Glimmerly"
  ; A folder the install makes for its folder (the user's own programs
  ; folder, say) goes with the uninstall when nothing else is in it.
  ${GetParent} "$INSTDIR" $R4
  StrCpy $R5 0
  ${IfNot} ${FileExists} "$R4\*.*"
    StrCpy $R5 1
  ${EndIf}
  StrCpy $R6 ""
  !insertmacro NoteNewKey "Software\Classes"
  !insertmacro NoteNewKey "Software\Classes\Applications"
  !insertmacro ForEachPictureType NoteTypeKeys
  !insertmacro NoteNewKey "Software\Classes\Directory"
  !insertmacro NoteNewKey "Software\Classes\Directory\shell"
  !insertmacro NoteNewKey "Software\Classes\Directory\Background"
  !insertmacro NoteNewKey "Software\Classes\Directory\Background\shell"
  !insertmacro NoteNewKey "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  SetOutPath "$INSTDIR"
  File "${BINDIR}\glimmerly.exe"
  File "${BINDIR}\glimmerly-tool.exe"
  File "${DOCDIR}\copyright"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Started from the menu, play shows the user's Pictures folder.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\glimmerly-tool.exe" "play" "$INSTDIR\glimmerly.exe" 0 \
    SW_SHOWMINIMIZED "" "Show the pictures of your Pictures folder full screen"

  ; "Open with" for pictures, and a verb on folders.
  WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "${DISPLAY_NAME}"
  WriteRegStr SHCTX "${APP_KEY}\DefaultIcon" "" "$INSTDIR\glimmerly.exe,0"
  WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\glimmerly-tool.exe" play "%1"'
  !insertmacro ForEachPictureType OpenWithType
  WriteRegStr SHCTX "${FOLDER_VERB}" "" "Play with Glimmerly"
  WriteRegStr SHCTX "${FOLDER_VERB}" "Icon" "$INSTDIR\glimmerly.exe,0"
  WriteRegStr SHCTX "${FOLDER_VERB}\command" "" '"$INSTDIR\glimmerly-tool.exe" play "%1"'
  WriteRegStr SHCTX "${FOLDER_BACKGROUND_VERB}" "" "Play with Glimmerly"
  WriteRegStr SHCTX "${FOLDER_BACKGROUND_VERB}" "Icon" "$INSTDIR\glimmerly.exe,0"
  WriteRegStr SHCTX "${FOLDER_BACKGROUND_VERB}\command" "" '"$INSTDIR\glimmerly-tool.exe" play "%V"'

  ; The installed programs list.
  ${If} $AllUsers = 1
    StrCpy $R3 "/AllUsers"
  ${Else}
    StrCpy $R3 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glimmerly.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $R3'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $R3 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "MadeParentFolder" $R5
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "MadeKeys" "$R6"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; The shell reads the new verbs and types at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; ---- Uninstall -------------------------------------------------------------

!macro ForgetType ext
  DeleteRegKey SHCTX "Software\Classes\${ext}\OpenWithList\glimmerly-tool.exe"
!macroend

; Takes away the keys noted in $R6 ("key|key|..."), each when nothing else
; is in it.
Function un.DeleteMadeKeys
  ${DoWhile} $R6 != ""
    StrCpy $1 0
    ${Do}
      StrCpy $2 $R6 1 $1
      ${IfThen} $2 == "|" ${|} ${ExitDo} ${|}
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      IntOp $1 $1 + 1
    ${Loop}
    StrCpy $3 $R6 $1
    IntOp $1 $1 + 1
    StrCpy $R6 $R6 "" $1
    ${If} $3 != ""
      DeleteRegKey /ifempty SHCTX "$3"
    ${EndIf}
  ${Loop}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $R5 SHCTX "${UNINSTALL_KEY}" "MadeParentFolder"
  ReadRegStr $R6 SHCTX "${UNINSTALL_KEY}" "MadeKeys"
  Delete "${SHORTCUT}"
  !insertmacro ForEachPictureType ForgetType
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey SHCTX "${FOLDER_VERB}"
  DeleteRegKey SHCTX "${FOLDER_BACKGROUND_VERB}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Call un.DeleteMadeKeys
  Delete "$INSTDIR\glimmerly.exe"
  Delete "$INSTDIR\glimmerly-tool.exe"
  Delete "$INSTDIR\copyright"
  Delete "$INSTDIR\uninstall.exe"
  ; Only the folders the install made, and only when nothing else is in them.
  RMDir "$INSTDIR"
  ${If} $R5 = 1
    ${GetParent} "$INSTDIR" $R4
    RMDir "$R4"
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

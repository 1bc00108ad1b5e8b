#pragma once

// <windows.h> for the .cpp files of this folder and app/win32 only, always as
// their last include: it defines COLORREF, RGB, IDOK, WS_CHILD and macros
// such as MessageBox and TextOut that clash with the framework's own names.
// The framework's headers come first, so their declarations are read before
// the macros exist; the window system's COLORREF is renamed, and the macros
// that would rename the framework's members are taken back.
#include "framework/CDC.h"
#include "framework/CDialog.h"
#include "framework/CFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/GdiObjects.h"
#include "framework/Resources.h"
#include "framework/UiHost.h"
#include "framework/Win32Types.h"

#define COLORREF QVO1_WINDOWS_COLORREF
#include <windows.h>
#include <windowsx.h>
// After <windows.h>, whose types they use (a block of their own, so the
// formatter keeps the order).
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#undef COLORREF
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef MessageBox
#undef GetOpenFileName
#undef GetSaveFileName
#undef LoadString
#undef TextOut
#undef SetWindowText
#undef GetDlgItemText
#undef SetDlgItemText

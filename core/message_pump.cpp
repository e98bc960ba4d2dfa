// Idle callbacks registered by support libraries, and handling the messages
// that are waiting without entering a loop.
#include "request_codes.h"
#include "form_contract.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_objects.h"

void CRuntimeApp::AddIdleCallback(const IdleCallbackRecord& record) {
  auto window = reinterpret_cast<HWND>(record.window);
  if (!window || !IsWindow(window) || !record.callback) return;
  if (FindDword(m_idleHwnds.GetDwords(), m_idleHwnds.GetDwordCount(), record.window) >= 0) return;
  m_idleHwnds.AppendDword(record.window);
  m_idleFuncs.AppendDword(record.callback);
  m_idleData.AppendDword(record.data);
}

void CRuntimeApp::RemoveIdleCallbackAt(int index) {
  m_idleHwnds.RemoveDwords(index, 1);
  m_idleFuncs.RemoveDwords(index, 1);
  m_idleData.RemoveDwords(index, 1);
}

void CRuntimeApp::RemoveIdleCallback(HWND window) {
  if (!window) return;
  int at = FindDword(m_idleHwnds.GetDwords(), m_idleHwnds.GetDwordCount(), reinterpret_cast<uint32_t>(window));
  if (at >= 0) RemoveIdleCallbackAt(at);
}

void CRuntimeApp::ClearIdleCallbacks() {
  m_idleHwnds.Free();
  m_idleFuncs.Free();
  m_idleData.Free();
}

// Newest first; a callback may add or remove callbacks, so the buffers are
// read again at every step.
void CRuntimeApp::RunIdleCallbacks() {
  for (int i = m_idleHwnds.GetDwordCount() - 1; i >= 0; --i) {
    if (i >= m_idleHwnds.GetDwordCount()) continue;
    if (!IsWindow(reinterpret_cast<HWND>(m_idleHwnds.DwordRef(i)))) {
      RemoveIdleCallbackAt(i);
      continue;
    }
    CallIdleCallback(m_idleFuncs.DwordRef(i), m_idleData.DwordRef(i));
  }
}

// Handles every waiting message, stopping before a quit message, which
// stays for the loop that owns it. Non-zero when a quit message waits.
int CRuntimeApp::PumpPendingMessages() {
  MSG msg;
  BOOL waiting;
  while ((waiting = PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) && msg.message != WM_QUIT) CWinApp::PumpMessage();
  return waiting;
}

bool CRuntimeApp::HasLiveWindow() const {
  for (int w = 0; w < m_windows.GetCount(); ++w) {
    const CUnitRecordList& units = m_windows.RecordAt(w)->units;
    if (LiveWindowOfRecord(units.GetAt(0))) return true;
  }
  return false;
}

// Mode 0 is the main loop, which ends at the quit message; mode 1 the modal
// loop of a window shown modally, which ends when that window goes.
int CRuntimeApp::RunMessageLoop(int mode) {
  bool idle = true;
  int count = 0;
  MSG peek;
  for (;;) {
    while (idle && !PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      RunIdleCallbacks();
      idle = OnIdle(count++) != 0;
      if (mode == 1 && m_modalWindowId == 0) return 0;
    }
    do {
      if (mode == 1 && PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && peek.message == WM_QUIT) return 0;
      if (!PumpMessage()) {
        if (mode == 1) PostQuitMessage(static_cast<int>(m_msgCur.wParam));  // for the outer loop
        return static_cast<int>(m_msgCur.wParam);
      }
      if (mode == 1 && m_modalWindowId == 0) return 0;
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        count = 0;
      }
    } while (PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

// Between messages: first the framework's own idle work, then each live
// window's idle event, at most once a period for a window that declines.
BOOL CRuntimeApp::OnIdle(LONG count) {
  if (count == 0) {
    m_frameworkIdle = true;
    m_idleStartTick = GetTickCount();
    m_idleDoneWindows.Clear();
  }
  if (m_frameworkIdle) {
    m_frameworkIdle = CWinApp::OnIdle(count) != FALSE;
    return 1;
  }
  if (count < 2) return 1;
  DWORD elapsed = GetTickCount() - m_idleStartTick;
  bool more = false;
  for (int w = 0; w < m_windows.GetCount(); ++w) {
    WindowRecord* window = m_windows.RecordAt(w);
    uint8_t* own = window->units.GetAt(0);
    HWND h = LiveWindowOfRecord(own);
    if (!h) continue;
    uint32_t object = UnitRecordView(own).block.Object();
    if (FindDword(m_idleDoneWindows.GetDwords(), m_idleDoneWindows.GetDwordCount(), reinterpret_cast<uint32_t>(h)) >= 0)
      continue;
    if (RaiseWindowIdleEvent(object, static_cast<int>(elapsed)))
      more = true;
    else
      m_idleDoneWindows.AppendDword(reinterpret_cast<uint32_t>(h));
  }
  return more ? 1 : 0;
}

// A thread message goes to the thread's handlers; any other is offered to
// the window objects from its window up to the main window. A window whose
// object the framework does not know is asked for it; any window may answer
// any number, so the answer counts only when it is a live object of ours.
BOOL CRuntimeApp::PreTranslateMessage(MSG* msg) {
  if (!msg->hwnd) return DispatchThreadMessageEx(msg);
  HWND mainWindow = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND h = msg->hwnd; h; h = GetParent(h)) {
    CWnd* object = CWnd::FromHandlePermanent(h);
    if (!object) {
      object = reinterpret_cast<CWnd*>(SendMessageA(h, UWM_GET_WINDOW_OBJECT, 0, 0));
      if (!CWnd::IsLiveObject(object)) object = nullptr;
    }
    if (object && object->PreTranslateMessage(msg)) return TRUE;
    if (h == mainWindow) break;
  }
  return FALSE;
}

// Idle callbacks registered by support libraries, and handling the messages
// that are waiting without entering a loop.
// Not yet done: the per-window idle work and the framework's pre-translation
// chain; waiting messages are translated and dispatched directly.
#include "request_codes.h"
#include "pending_services.h"
#include "runtime_app.h"
#include "unit_record.h"

void CRuntimeApp::AddIdleCallback(const IdleCallbackRecord& record) {
  m_idleCallbacks.AppendDword(record.window);
  m_idleCallbacks.AppendDword(record.callback);
  m_idleCallbacks.AppendDword(record.data);
}

void CRuntimeApp::RemoveIdleCallback(HWND window) {
  for (int i = 0; i + 2 < m_idleCallbacks.GetDwordCount(); i += 3)
    if (m_idleCallbacks.DwordRef(i) == reinterpret_cast<uint32_t>(window)) {
      m_idleCallbacks.RemoveDwords(i, 3);
      return;
    }
}

void CRuntimeApp::PumpPendingMessages(bool stopAtQuit) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT && stopAtQuit) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the loop that owns it
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool CRuntimeApp::HasLiveWindow() const {
  for (int w = 0; w < m_windows.GetCount(); ++w) {
    const CUnitRecordList& units = m_windows.RecordAt(w)->units;
    if (uint8_t* own = units.GetAt(0))
      if (HWND h = HandleOfWindowObject(ReadWord(UnitRecordView(own).block)); h && IsWindow(h)) return true;
  }
  return false;
}

// The main loop (mode 0) runs until the quit message.
int CRuntimeApp::RunMessageLoop(int mode) {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// Drives the record editor from a second thread as the user would: keys
// posted to the focused control (so that they pass the editor's own key
// handling first), characters, clicks, menu commands, and the boxes the
// editor asks with.
#pragma once
#include <windows.h>

#include <string>

#include "record_editor_ids.h"

namespace kotest {

class EditorDriver {
public:
  explicit EditorDriver(DWORD uiThread) : m_thread(uiThread) {
    AttachThreadInput(GetCurrentThreadId(), m_thread, TRUE);  // one keyboard state for both threads
  }
  ~EditorDriver() {
    SetModifiers(false, false);
    AttachThreadInput(GetCurrentThreadId(), m_thread, FALSE);
  }

  // The visible dialog of the thread with this caption (any caption when
  // null and the editor is not open yet); null after the timeout.
  HWND WaitDialog(const char* caption, const char* prefix = nullptr, DWORD timeoutMs = 10000) const {
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
      Search search{caption, prefix, nullptr};
      EnumThreadWindows(m_thread, Match, reinterpret_cast<LPARAM>(&search));
      if (search.found) return search.found;
      Sleep(20);
    }
    return nullptr;
  }
  // The editor: the dialog whose caption begins with the title.
  HWND Open(const char* title) {
    m_editor = WaitDialog(nullptr, title);
    Settle();
    return m_editor;
  }
  HWND Editor() const { return m_editor; }
  HWND ViewPort() const { return GetDlgItem(m_editor, IDC_RECORD_VIEW_PORT); }
  HWND Panel() const { return GetDlgItem(ViewPort(), IDC_RECORD_PANEL); }
  HWND Control(int row) const { return GetDlgItem(Panel(), row); }

  std::string Title() const { return TextOf(m_editor); }
  static std::string TextOf(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
  }
  // A window of another test on the desktop may take the activation, and
  // with it the thread's focus: the editor is activated again, and the
  // dialog puts the focus back where it was.
  HWND Focus() const {
    for (int tries = 0; tries < 20; ++tries) {
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(m_thread, &info);
      if (info.hwndFocus || !m_editor || !IsWindowEnabled(m_editor)) return info.hwndFocus;
      SetForegroundWindow(m_editor);
      Sleep(20);
    }
    return nullptr;
  }
  // The 1-based row whose control has the focus; 0 for none.
  int FocusRow() const {
    HWND focus = Focus();
    return focus && GetParent(focus) == Panel() ? GetDlgCtrlID(focus) : 0;
  }

  void Key(WORD key, bool ctrl = false, bool shift = false) {
    SetModifiers(ctrl, shift);
    HWND target = Focus() ? Focus() : m_editor;
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
    Settle();
    SetModifiers(false, false);
  }
  void Type(const std::string& text) {
    HWND target = Focus();
    for (char ch : text) PostMessageA(target, WM_CHAR, static_cast<uint8_t>(ch), 1);
    Settle();
  }
  void Menu(int id) {
    PostMessageA(m_editor, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Settle();
  }
  void Close() { PostMessageA(m_editor, WM_CLOSE, 0, 0); }

  // Answers a message box (or sets an input box's text and confirms it);
  // its text, "" when none came.
  std::string Answer(const char* caption, int button, const char* input = nullptr) {
    HWND box = WaitDialog(caption);
    if (!box) return "";
    std::string text;
    EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&text));
    if (input) SetWindowTextA(GetDlgItem(box, 1001), input);
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
    Settle();
    return text;
  }

  // Lets the editor's thread take what was posted.
  void Settle() const {
    Sleep(60);
    DWORD_PTR answer = 0;
    if (m_editor) SendMessageTimeoutA(m_editor, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    Sleep(20);
  }

private:
  struct Search {
    const char* caption;
    const char* prefix;
    HWND found;
  };
  static BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    const std::string caption = TextOf(window);
    if (s->caption && caption != s->caption) return TRUE;
    if (s->prefix && caption.rfind(s->prefix, 0) != 0) return TRUE;
    s->found = window;
    return FALSE;
  }
  static BOOL CALLBACK LongestStatic(HWND child, LPARAM param) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    auto* best = reinterpret_cast<std::string*>(param);
    if (lstrcmpiA(cls, "Static") == 0 && TextOf(child).size() > best->size()) *best = TextOf(child);
    return TRUE;
  }
  static void SetModifiers(bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
  }

  DWORD m_thread;
  HWND m_editor = nullptr;
};

}  // namespace kotest

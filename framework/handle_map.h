// The window map of a thread: window handle -> window object.
// Permanent entries belong to objects that own or subclass their window
// (Attach, CreateEx, SubclassWindow) and last until the window's final
// message or Detach. Temporary entries are objects made by FromHandle for
// windows that have none; they are only good until the next idle clean-up
// (DeleteTemp), so callers must not keep them.
#pragma once
#include <windows.h>

#include <unordered_map>

class CWnd;

class CHandleMap {
public:
  CHandleMap() = default;
  CHandleMap(const CHandleMap&) = delete;
  CHandleMap& operator=(const CHandleMap&) = delete;
  ~CHandleMap();

  // Permanent object, else temporary, else a new temporary; null for null.
  CWnd* FromHandle(HWND window);
  CWnd* LookupPermanent(HWND window) const;
  CWnd* LookupTemporary(HWND window) const;
  void SetPermanent(HWND window, CWnd* object);
  void RemoveHandle(HWND window);  // the permanent entry only
  // Frees every temporary object (their handles are cleared first, so that
  // no window is destroyed).
  void DeleteTemp();
  int GetTemporaryCount() const { return static_cast<int>(m_temporary.size()); }
  int GetPermanentCount() const { return static_cast<int>(m_permanent.size()); }

private:
  std::unordered_map<HWND, CWnd*> m_permanent;
  std::unordered_map<HWND, CWnd*> m_temporary;
};

// This thread's window map; null when it has none and create is false.
CHandleMap* AfxGetWindowMap(bool create = false);

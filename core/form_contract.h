// What the runtime itself reads and writes of a loaded form: the state the
// window loader, the menu builder and the idle loop keep on it, and the few
// things they ask it to do. The form unit derives from CFormContract beside
// its window class; the core reaches a form only through this.
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"

class CFormContract {
public:
  virtual ~CFormContract() = default;

  // The form's window handle (null before creation).
  virtual HWND FormHandle() const = 0;
  // 0 normal, 1 centred, 2 minimised, 3 maximised.
  virtual int StartState() const = 0;
  // Destroys the window when a destroy is pending; the answer of DestroyWindow, else 0.
  virtual BOOL OnDestroyRequest() = 0;
  virtual void MaximizeToWorkArea() = 0;
  // The form's idle event; 1 when its handler asked for further idle calls.
  virtual int RaiseIdleEvent(int ms) = 0;

  int m_topmost = 0;
  int m_destroyPending = 0;
  int m_justCreated = 0;          // not yet shown by the window loader
  int m_modal = 0;                // loaded modally
  CByteBuffer m_disabledWindows;  // {HWND, int32 was enabled} pairs, given back when the form goes
  HACCEL m_accelerators = nullptr;  // replaced by the menu builder, destroyed with the form
};

// The form behind a window object address of the registry, or null when the
// address is no live form.
CFormContract* FormContractOf(uint32_t object);

// A form's idle event; non-zero when its handler wants further idle calls.
int RaiseWindowIdleEvent(uint32_t formObject, int elapsed);

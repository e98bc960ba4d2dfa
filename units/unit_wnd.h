// CUnitWnd: the base of every unit window class. It ties the unit object to
// its property record and holds what every unit keeps beside it: the window
// and unit ids, the design flag and host, the font made from the record's
// font data and the flag that keeps a window destroyed during its own
// creation from deleting the object. It gives every unit the destroyed
// notice, the focus events and the shared create entry.
//
// A unit class derives from CUnitWnd<its window class, its property record>
// and provides
//     bool Create(const UnitCreateArgs& args);
// which computes its styles from m_props, calls CreateUnitWindow and applies
// what the window needs after creation. The create entry (UnitCreateEntry)
// makes the object, loads the record, stores the ids and calls it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <new>

#include "unit_common.h"
#include "unit_contract.h"
#include "unit_props.h"
#include "unit_support.h"
#include "wnd.h"

// What UNIT_CREATE hands a unit.
struct UnitCreateArgs {
  DWORD style;
  HWND parent;
  int controlId;
  HMENU menu;  // the form's menu bar; units ignore it
  int x, y, width, height;
};

template <class WindowBase, class Props>
class CUnitWnd : public WindowBase, public CUnitPropsOwner {
public:
  using PropsType = Props;

  ~CUnitWnd() override {
    if (m_font) ::DeleteObject(m_font);
  }
  CUnitProps* GetUnitProps() override { return &m_props; }

  // The unit's window while it exists, else null.
  HWND LiveWindow() const { return this->m_hWnd && ::IsWindow(this->m_hWnd) ? this->m_hWnd : nullptr; }

  // Creates the window (a child, clipping its siblings, besides the given
  // style) and binds it to this object; false, with no window left, when
  // creation fails. The object is not deleted while it runs.
  bool CreateUnitWindow(DWORD exStyle, const char* className, const char* caption, DWORD style,
                        const UnitCreateArgs& args, HWND parent, HMENU menuOrId) {
    m_inCreate = true;
    BOOL created = className && *className &&
                   this->CreateEx(exStyle, className, caption, style, args.x, args.y, args.width, args.height,
                                  parent, menuOrId);
    m_inCreate = false;
    if (created && this->m_hWnd) return true;
    if (this->m_hWnd) ::DestroyWindow(this->m_hWnd);
    return false;
  }
  bool CreateUnitWindow(const char* className, const char* caption, DWORD style, const UnitCreateArgs& args) {
    return CreateUnitWindow(0, className, caption, style | WS_CHILD | WS_CLIPSIBLINGS, args, args.parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.controlId)));
  }

  template <typename... Args>
  EventAnswer RaiseEvent(int index, Args... args) const {
    return RaiseUnitEvent(m_windowId, m_unitId, index, args...);
  }

  void PostNcDestroy() override {
    if (m_inCreate) return;  // the create entry deletes the object
    UnitPostNcDestroy(this, m_windowId, m_unitId);
  }
  // Handlers for the units that report focus (listed in their message maps).
  LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam) {
    return UnitOnSetFocus(this, m_windowId, m_unitId, wParam, lParam);
  }
  LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam) {
    return UnitOnKillFocus(this, m_windowId, m_unitId, wParam, lParam);
  }

  Props m_props;
  uint32_t m_windowId = 0;
  uint32_t m_unitId = 0;
  HWND m_designHost = nullptr;
  int m_designFlag = 0;
  HFONT m_font = nullptr;  // owned; made from the record's font data
  bool m_inCreate = false;  // set while the window is being created
};

// UNIT_CREATE of every unit: a new object with its record loaded from the
// template data, its ids and design flag stored, then the unit's Create.
template <class Unit>
void* __stdcall UnitCreateEntry(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU menu,
                                int x, int y, int width, int height, uint32_t windowId, uint32_t unitId,
                                HWND designHost, int designFlag) {
  Unit* unit = NewUnitFromData<Unit>(data, length, windowId, unitId);
  if (!unit) return nullptr;
  unit->m_designHost = designHost;
  unit->m_designFlag = designFlag;
  if (!unit->Create(UnitCreateArgs{style, parent, controlId, menu, x, y, width, height})) {
    delete unit;
    return nullptr;
  }
  return static_cast<CWnd*>(unit);
}

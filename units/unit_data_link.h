// The data-aware units (label, picture box, date picker, edit, check, combo
// and list boxes) show one cell of a data source and the editors write it
// back. Each embeds a CUnitDataLink, which finds its data source by name,
// listens to the source's table model and tells the unit when to show the
// bound cell again, follow the model's read-only flag or store its value.
//
// A unit class derives from CDataBoundUnit as well as from its unit base,
// holds
//     CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};
// lists DATA_BINDING_HANDLERS() in its class and ON_DATA_BINDING() (and
// ON_DATA_BINDING_DESTROY() unless it handles WM_DESTROY itself, then
// detaching the link) in its message map, and rebinds when a binding
// property is set (RebindDataLink).
#pragma once
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "data_link.h"

class CWnd;

class CDataBoundUnit {
public:
  // Shows the bound cell of the current row, or the empty value.
  virtual void Reload() = 0;
  // Editors: the model turned read-only or writable (nothing reloads).
  virtual void FollowReadOnly() {}
  // Editors: the model asks for pending input; the value goes to the cell
  // through CUnitDataLink::WriteCell.
  virtual void CommitValue() {}

protected:
  ~CDataBoundUnit() = default;
};

class CUnitDataLink final : public CDataLink {
public:
  CUnitDataLink(CDataBoundUnit* unit, const CString& sourceName, const CString& columnName, const uint32_t& windowId,
                const uint32_t& unitId)
      : m_unit(unit), m_sourceName(sourceName), m_columnName(columnName), m_windowId(windowId), m_unitId(unitId) {}
  // A unit deleted without its window's destruction leaves its model too.
  ~CUnitDataLink() override { Attach(nullptr); }

  int OnNotify(int kind, int code, intptr_t argument) override;

  // UWM_DATA_BIND: wParam 0, or the name a data source of the window is
  // telling its units, equal byte for byte to the unit's data-source name.
  LRESULT OnBindMessage(WPARAM wParam);
  // Attaches to the data source so named (none: detached), lets the unit
  // follow its read-only flag and reloads.
  void Rebind();
  void Detach() { Attach(nullptr); }
  // UWM_GET_BOUND_SOURCE: the named data source's window, found again.
  LRESULT BoundSourceAnswer() const;

  // The bound column of the model, -1 without a model or such a column.
  int Column() const;
  // The bound cell of the current row: its stored text, its text as shown,
  // its picture or binary bytes; the empty value without model or column.
  CString CellText() const;
  CString DisplayText() const;
  void CellBinary(CByteBuffer& bytes) const;
  bool ModelReadOnly() const;
  // Enables the unit's window while there is no model or it is writable,
  // unless the program disabled the unit.
  void EnableUnlessReadOnly(CWnd& window) const;
  // Writes text into the bound cell of the current row when the column is
  // found and the cell holds another text (an unchanged value sends no
  // notice, which would reload the other editors of the column before they
  // store their own input).
  void WriteCell(const char* text);

  bool m_changed = false;  // the date picker's: its date changed since the last reload

private:
  CDataBoundUnit* m_unit;
  const CString& m_sourceName;
  const CString& m_columnName;
  const uint32_t& m_windowId;
  const uint32_t& m_unitId;
};

// The handlers the message map entries below name, over the unit's m_link.
#define DATA_BINDING_HANDLERS()                                                       \
  LRESULT OnDataBind(WPARAM wParam, LPARAM) { return m_link.OnBindMessage(wParam); } \
  LRESULT OnGetBoundSource(WPARAM, LPARAM) { return m_link.BoundSourceAnswer(); }    \
  LRESULT OnDataUnitDestroy(WPARAM wParam, LPARAM lParam) {                           \
    const LRESULT result = this->DefWindowProc(WM_DESTROY, wParam, lParam);           \
    m_link.Detach();                                                                  \
    return result;                                                                    \
  }
#define ON_DATA_BINDING()                      \
  ON_MESSAGE(UWM_DATA_BIND, OnDataBind)        \
  ON_MESSAGE(UWM_GET_BOUND_SOURCE, OnGetBoundSource)
#define ON_DATA_BINDING_DESTROY() ON_MESSAGE(WM_DESTROY, OnDataUnitDestroy)

// The step of a binding property's row: a new name binds at once.
template <class Unit>
void RebindDataLink(Unit& unit, HWND live) {
  if (live) unit.m_link.Rebind();
}

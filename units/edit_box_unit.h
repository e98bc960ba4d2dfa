// CEditBoxUnit: the edit box, the system edit control with typed input
// modes (keystrokes filtered, the text normalised when the box loses the
// focus), a vertically centred single line, its own colours, an optional
// spin buddy, and the selection as properties counted in bytes of the text.
// Bound to a data column it shows the current row's cell and writes its
// text back; a read-only model makes it read-only.
#pragma once
#include <windows.h>

#include <string>

#include "afxwin.h"
#include "edit.h"
#include "edit_box_props.h"
#include "edit_spin_button.h"
#include "gdi_objects.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

constexpr int EVENT_EDIT_CHANGED = 0;
constexpr int EVENT_EDIT_SPIN = 1;
// The buddy's control id, from the box's.
constexpr int kEditSpinIdOffset = 4;
constexpr int kEditSpinWidth = 18;

class CEditBoxUnit : public CUnitWnd<CEdit, CEditBoxProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args);

  bool IsSingleLine() const { return m_props.m_multiLine == 0; }
  // The font from the font data (or the default GUI font) given to the box;
  // a single-line box lower than one line of it grows to that line.
  void ApplyFont();
  void MakeBackgroundBrush();
  // Writes the text as the runtime's own change: event 0 is not raised.
  void WriteText(const char* text);
  // 1 when the input mode changed the window text.
  int NormalizeText();
  void PlaceSpin();
  // The buddy directly above the box, the box directly below it.
  void KeepSpinAbove();
  void SetSpinRange();
  void SetSpinEdge();
  // The selection as the record holds it, put into the box.
  void ShowSelection();
  // Start and length of the selection in bytes of the text.
  void ReadSelection(int& start, int& length) const;
  // The text inserted at the end of the present one, without undo.
  void AppendText(const char* text);
  LRESULT AnswerColours(LPARAM lParam);
  // Read-only in input mode 1 or while the bound model is.
  void UpdateReadOnly();
  // The bound cell's text, written as the runtime's own change, all of it
  // selected.
  void Reload() override;
  void FollowReadOnly() override { UpdateReadOnly(); }
  void CommitValue() override;

  CBrush m_background;
  CEditSpinButton m_spin;
  bool m_runtimeWrites = false;  // set while the runtime itself writes the text
  bool m_orderingSpin = false;   // set while the buddy is put above the box
  mutable std::string m_selectedText;  // property 18 as it is answered
  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnShowWindow(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnMove(WPARAM, LPARAM);
  LRESULT OnWindowPosChanged(WPARAM, LPARAM);
  LRESULT OnReflectCommand(WPARAM, LPARAM);
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnNcCalcSize(WPARAM, LPARAM);
  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnNcPaint(WPARAM, LPARAM);
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// UNIT_KEY_FILTER: 1 when the box wants the key (plain Enter in a writable
// multi-line box), else 0.
int __stdcall EditBoxKeyFilter(void* unit, uint32_t keyCode);

// The interface function (standard call, callee pops): the shared unit
// services from the edit box's property table, its key filter and its own
// text conversion.
void* __stdcall EditBoxGetInterface(int service);

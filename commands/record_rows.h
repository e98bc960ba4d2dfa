// The row windows of the record editor: the panel that carries the rows
// (dragged by the mouse when it is larger than its view port), the field
// name label, the edit box with its character filter and normalising, and
// the check box or "..." button. Each control's id is its 1-based row; the
// controls tell the editor (RecordRowHost) about focus and clicks.
#pragma once
#include <windows.h>

#include "button.h"
#include "cstring.h"
#include "db_format.h"
#include "edit.h"
#include "number_edit.h"
#include "wnd.h"

// What the rows ask of the editor that owns them.
class RecordRowHost {
public:
  virtual void RowFocused(HWND control, int row, bool focused) = 0;
  virtual void RowClicked(int row) = 0;
  virtual bool RowsReadOnly() const = 0;

protected:
  ~RecordRowHost() = default;
};

// The one brush of the view port, the panel and the labels: the system's
// button face, made on first use and kept until the process ends.
HBRUSH RecordPanelBrush();

class CRecordPanel : public CWnd {
public:
  BOOL Create(HWND viewPort, int width, int height);
  bool m_canScroll = false;  // the content is larger than the view port

  DECLARE_MESSAGE_MAP()

private:
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnSetCursor(WPARAM, LPARAM);
  bool m_dragging = false;
  POINT m_dragStart{};   // the mouse, in screen coordinates
  POINT m_panelStart{};  // the panel's origin in the view port
};

// Moves the panel to x, y in its view port, corrected so that it still covers
// the whole view port.
void PlacePanel(HWND panel, int x, int y);

class CFieldLabel : public CWnd {
public:
  BOOL Create(HWND panel, const char* name, const RECT& rect, HFONT font);
  void SetHighlight(bool on);
  bool IsHighlighted() const { return m_highlight; }

  DECLARE_MESSAGE_MAP()

private:
  LRESULT OnPaint(WPARAM, LPARAM);
  CString m_name;
  HFONT m_font = nullptr;
  bool m_highlight = false;
};

// The typed characters a field takes are its number mode's (m_mode).
class CFieldEdit : public CNumberEdit {
public:
  BOOL Create(HWND panel, int row, const DbFieldDesc& field, const RECT& rect, HFONT font, RecordRowHost* host);
  DbFieldDesc m_field{};

  DECLARE_MESSAGE_MAP()

private:
  LRESULT OnReflectedCommand(WPARAM, LPARAM);
  void Normalise();
  RecordRowHost* m_host = nullptr;
  int m_row = 0;
};

class CFieldButton : public CButton {
public:
  // A check box for a logical field, else a "..." push button.
  BOOL Create(HWND panel, int row, bool checkBox, const RECT& rect, HFONT font, RecordRowHost* host);
  bool IsCheckBox() const { return m_checkBox; }

  DECLARE_MESSAGE_MAP()

private:
  LRESULT OnReflectedCommand(WPARAM, LPARAM);
  RecordRowHost* m_host = nullptr;
  int m_row = 0;
  bool m_checkBox = false;
};

// The number mode and the text limit (0: none) of a field type's edit box.
void EditRulesOfField(const DbFieldDesc& field, int* mode, int* limit);

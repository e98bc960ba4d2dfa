// CDialog: a modal dialog from a dialog template of the module's resources,
// bound to its C++ object, and the data exchange that binds control objects.
//
// - Create makes a modeless dialog from the template (CreateDialogParamA),
//   bound the same way; its owner destroys it (DestroyWindow), and its OnOK
//   and OnCancel must not end it with EndDialog.
// - DoModal shows the template with DialogBoxParamA. The object is bound to
//   the dialog window (subclassed) when WM_INITDIALOG arrives, so from then on
//   every message goes through the message map; what the map leaves goes to
//   the dialog manager's own procedure.
// - OnInitDialog runs the data exchange once (UpdateData(FALSE)); DDX_Control
//   binds a control object to the dialog's control by subclassing it.
// - IDOK and IDCANCEL commands (buttons, Enter, Escape, the close box) call
//   the virtual OnOK and OnCancel, which end the dialog with their id.
// - The dialog procedure is a boundary: an exception from OnInitDialog ends
//   there and the dialog goes on with the focus placed by the system.
//
// Not done: templates in memory, validation failures
// (UpdateData always succeeds), the DDX_Text family, help and context ids.
#pragma once
#include <windows.h>

#include "wnd.h"

class CDataExchange {
public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;  // TRUE: from the controls into the members
  CWnd* m_pDlgWnd;
};

// Binds control to the dialog's control id unless it is bound already; a
// missing control leaves it unbound.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override = default;

  // The id EndDialog was given: IDOK, IDCANCEL; -1 when the template cannot
  // be loaded or the dialog not made.
  virtual INT_PTR DoModal();
  // The modeless dialog, owned by parent (none when null); FALSE when the
  // template cannot be loaded or the dialog not made.
  BOOL Create(CWnd* parent = nullptr);
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  virtual BOOL OnInitDialog();  // TRUE: the system places the focus

  DECLARE_MESSAGE_MAP()

protected:
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();

private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  UINT m_templateId;
  CWnd* m_parent;
};

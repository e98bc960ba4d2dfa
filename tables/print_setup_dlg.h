// CPrintSetupDlg: the modal dialog in which the user edits a table's print
// settings - printer and its driver settings, printing into a file, margins
// in millimetres, scaling, odd and even pages, the page or row range,
// copies, page numbers, the two layout switches and rows per page. The
// caller fills m_settings (CopyFrom), runs DoModal and on IDOK takes
// m_settings. The driver's own settings are written into m_settings when
// its dialog is confirmed, so a caller that is cancelled drops m_settings.
#pragma once
#include "button.h"
#include "collections.h"
#include "combo_box.h"
#include "dialog.h"
#include "edit.h"
#include "print_settings.h"
#include "static_ctrl.h"

class CPrintSetupDlg : public CDialog {
public:
  explicit CPrintSetupDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  // The controls bound by data exchange.
  CButton m_gridLines;
  CButton m_repeatLastRow;
  CStatic m_rangeEndLabel;
  CStatic m_rangeStartLabel;
  CButton m_toEnd;
  CEdit m_rangeEnd;
  CEdit m_rangeStart;
  CComboBox m_oddEven;
  CEdit m_firstPage;
  CComboBox m_pageNumberPos;
  CEdit m_marginRight;
  CEdit m_marginLeft;
  CEdit m_marginBottom;
  CEdit m_marginTop;
  CEdit m_copies;
  CEdit m_fileName;
  CButton m_toFile;
  CComboBox m_printer;
  CButton m_rangeAll;
  CButton m_rangePages;
  CButton m_rangeRows;
  CEdit m_rowsPerPage;
  CEdit m_scale;

  CPrintSettings m_settings;    // the copy being edited
  CStringArray m_printerNames;  // the device name of each entry of the printer list

  DECLARE_MESSAGE_MAP()

protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // UDN_DELTAPOS of the spins steps their edits.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void OnPrinterProperties();
  void OnBrowse();
  // Enables the fields the choices leave open and names the range fields.
  void UpdateControls();
  void OnSpin(CEdit& edit, int32_t minimum, int32_t maximum, int delta);
  void FillPrinterList();
  // Whether the printer list shows a printer and which device it is.
  const char* SelectedPrinter() const;
};

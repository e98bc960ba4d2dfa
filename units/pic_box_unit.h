// CPicBoxUnit: the picture box, a picture window that shows its picture over
// a background colour in one of the picture window's layouts, animates GIF
// pictures outside design mode and holds child units. Bound to a data
// column it shows the picture the current row's cell holds.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "pic_box_props.h"
#include "picture_box_wnd.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

class CPicBoxUnit : public CUnitWnd<CPictureBoxWnd, CPicBoxProps>, public CDataBoundUnit {
public:
  bool Create(const UnitCreateArgs& args);
  // The background brush and drawing colour from the record's colour.
  void MakeBackground();
  // Decodes the stored picture data again.
  void ReloadPicture();
  // The picture data becomes the bound cell's bytes (none for a cell that
  // holds no data).
  void Reload() override;
  void PostNcDestroy() override;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnDrawItem(WPARAM, LPARAM);
  LRESULT OnCompareItem(WPARAM, LPARAM);
  LRESULT OnDeleteItem(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};
  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the picture box's property table.
void* __stdcall PicBoxGetInterface(int service);

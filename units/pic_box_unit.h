// CPicBoxUnit: the picture box, a picture window that shows its picture over
// a background colour in one of the picture window's layouts, animates GIF
// pictures outside design mode and holds child units.
//
// Not done yet: attaching to a data source and reloading the picture from a
// cell (the binding properties are stored, archived and converted).
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "pic_box_props.h"
#include "picture_box_wnd.h"
#include "unit_contract.h"
#include "unit_wnd.h"

class CPicBoxUnit : public CUnitWnd<CPictureBoxWnd, CPicBoxProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // The background brush and drawing colour from the record's colour.
  void MakeBackground();
  // Decodes the stored picture data again.
  void ReloadPicture();
  void PostNcDestroy() override;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT OnDrawItem(WPARAM, LPARAM);
  LRESULT OnCompareItem(WPARAM, LPARAM);
  LRESULT OnDeleteItem(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the picture box's property table.
void* __stdcall PicBoxGetInterface(int service);

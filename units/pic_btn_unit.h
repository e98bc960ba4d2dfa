// CPicBtnUnit: the picture button unit on CRgnButton. It renders its four
// pictures once over the form's background colour, takes the shape of the
// current picture when a transparent colour is set (the window region, so
// the clickable area is exactly the picture's other pixels) and raises its
// click event. It raises no focus events.
#pragma once
#include <windows.h>

#include "pic_btn_props.h"
#include "rgn_button.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_PICBTN_CLICKED = 0;

class CPicBtnUnit : public CUnitWnd<CRgnButton, CPicBtnProps> {
public:
  bool Create(const UnitCreateArgs& args);
  void OnClicked() override;
  void OnStateChanged() override;
  // The picture's bitmap rendered afresh from the record (none when empty or no picture).
  void RenderPicture(int picture);

  COLORREF m_renderBackground = 0;  // fixed at creation
};

// The interface function (standard call, callee pops): the shared unit
// services from the picture button's property table.
void* __stdcall PicBtnGetInterface(int service);

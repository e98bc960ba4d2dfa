// CColorPickerUnit: the colour picker button on a form. It raises event 0
// whenever the user makes a choice in the popup (the same colour again
// too), never for a cancelled popup or a colour a program sets.
#pragma once
#include <windows.h>

#include "colour_picker.h"
#include "colour_picker_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_COLOUR_CHOSEN = 0;

class CColorPickerUnit : public CUnitWnd<CColourPicker, CColorPickerProps> {
public:
  bool Create(const UnitCreateArgs& args);
  // The record's colour on the swatch; a transparent one shows as black
  // while transparency is not allowed.
  void ShowColour();
  // The popup's transparent box follows the record's switch.
  void ApplyTransparentAllowed();

  LRESULT OnColourSelected(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the picker's property table; it has no texts to convert.
void* __stdcall ColorPickerGetInterface(int service);

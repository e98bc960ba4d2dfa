// CLabelUnit: the label, a window of its own class that paints its caption
// over a colour, a picture or a gradient, inside a system border or a
// gradient frame. Its event 0 is raised by UWM_LABEL_MESSAGE, so another
// program or the label-message command can call into its handler. Bound
// to a data column it shows the current row's cell as its caption.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "label_props.h"
#include "picture_record.h"
#include "unit_contract.h"
#include "unit_data_link.h"
#include "unit_wnd.h"

constexpr int EVENT_LABEL_MESSAGE = 0;

class CLabelUnit : public CUnitWnd<CWnd, CLabelProps>, public CDataBoundUnit {
public:
  ~CLabelUnit() override;
  bool Create(const UnitCreateArgs& args);
  // The decoded background picture, decoded on first use; null when there
  // is no picture data or it does not decode.
  const Picture* BackgroundPicture();
  void FreePicture();
  void Paint(CDC* dc, const RECT& clip);
  // The caption becomes the bound cell as shown (stars for a password).
  void Reload() override;

  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnLabelMessage(WPARAM, LPARAM);

  Picture* m_picture = nullptr;  // owned
  // The stored data did not decode: it is kept in the record (a program
  // reading the property gets back what it set) but not decoded again.
  bool m_pictureFailed = false;
  CUnitDataLink m_link{this, m_props.m_dataSource, m_props.m_dataColumn, m_windowId, m_unitId};

  DATA_BINDING_HANDLERS()

  DECLARE_MESSAGE_MAP()
};

// The interface function (standard call, callee pops): the shared unit
// services from the label's property table.
void* __stdcall LabelGetInterface(int service);

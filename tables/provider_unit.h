// CProviderUnit: the base of the provider units, which put a data provider
// into a window so that data sources can name it. They are invisible at run
// time and paint their picture in a design host. The base binds and unbinds
// by name (UWM_DATA_BIND, window destruction); each derived unit adds its
// record, window class and messages and owns the provider object itself.
// CProviderUnitOf<Props> ties the base to a unit's record.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "unit_window_classes.h"
#include "unit_wnd.h"

class CDataProvider;

class CProviderUnit : public CWnd {
public:
  CDataProvider* Provider() const { return m_provider; }

  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnDataBind(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

protected:
  // The derived constructor hands in its own provider object.
  void SetOwnProvider(CDataProvider* provider) { m_provider = provider; }
  // Every data source of the window holding the provider learns that its
  // table was rebuilt (TABLE_CHANGE_RESET); the current rows stay.
  void NotifyTableRebuilt();

  virtual uint32_t OwnWindowId() const = 0;
  virtual uint32_t OwnUnitId() const = 0;
  virtual bool InDesignMode() const = 0;
  virtual int DesignPicture() const = 0;  // bitmap resource id
  // Before the provider is handed out at binding (the general provider
  // rebuilds its table here).
  virtual void PrepareBinding() {}

private:
  CDataProvider* m_provider = nullptr;
};

template <class Props>
class CProviderUnitOf : public CUnitWnd<CProviderUnit, Props> {
protected:
  uint32_t OwnWindowId() const override { return this->m_windowId; }
  uint32_t OwnUnitId() const override { return this->m_unitId; }
  bool InDesignMode() const override { return this->m_designFlag != 0; }

  // The window of the class at the template's place and size, with a border
  // in a design host.
  bool CreateProviderWindow(const char* className, const UnitCreateArgs& args) {
    const char* registered =
        RegisterUnitWindowClass(className, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    return this->CreateUnitWindow(registered, nullptr, args.style | (InDesignMode() ? WS_BORDER : 0), args);
  }
};
